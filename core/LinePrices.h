#pragma once

#include <QJsonObject>
#include <QString>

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

// The index in "lines" of the first line of `body` (a document as the page
// holds it, its currency in "fx") that lacks the price it must carry; -1
// when every line has it.
int firstUnpriced(const QJsonObject &body);

// `body` as it is sent: its lines without the figures their prices were
// converted from.
QJsonObject sent(const QJsonObject &body);

// What a draft whose line `index` lacks its price is told.
QString refusal(int index);

} // namespace LinePrices
