#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

// The price each line of a document goes with. A line is sent with the
// price it shows: in a currency other than TRY, and on a labour line, that
// is its own net price, which the person typed or the document was opened
// with. Only a product line in TRY may leave its price to the product's
// card or cash price. A line whose price was converted from a figure in
// another currency keeps that figure beside it (`OfferKey`) while it is
// edited, and must carry its price in any currency: while the document's
// rate cannot carry the figure, or its currency changed, the line has no
// price and waits for one. A line that must carry its price and has none
// that reads is never sent for the server to fill in.
namespace LinePrices {

// The key of a line under which the page keeps the converted figure its
// price came from (CurrencyConversion's offer). It is never sent.
inline constexpr QLatin1String OfferKey("price_offer");

// The key under which a line that goes at the product's card or cash price
// keeps the net unit price the person saw at the line, to tell a price
// that moved before the server priced the line. It is never sent.
inline constexpr QLatin1String ShownKey("price_shown");

// The index in "lines" of the first line of `body` (a document as the page
// holds it, its currency in "fx") that lacks the price it must carry; -1
// when every line has it.
int firstUnpriced(const QJsonObject &body);

// `body` as it is sent: its lines without the figures their prices were
// converted from, and without the prices they were shown at.
QJsonObject sent(const QJsonObject &body);

// The lines of `body` that went at a price shown at the line (`ShownKey`)
// and that `calculation`, the server's answer to `body`, prices at another
// net unit price, compared as numbers: one record for each, in line order,
// with the line's "index" in "lines", the "shown" price and the "priced"
// one. A line that carries its own price, or whose calculated price does not
// read, is never one of them.
QVariantList movedPrices(const QJsonObject &body, const QJsonObject &calculation);

// Line `index` of `lines` (a draft's lines as a controller keeps them) shows
// `price` from now on: the person took that price, which the server gave it.
// Nothing changes for an index outside the lines.
void takeShown(QVariantList &lines, int index, const QString &price);

// What a draft whose line `index` lacks its price is told.
QString refusal(int index);

} // namespace LinePrices
