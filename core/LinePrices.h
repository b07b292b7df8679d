#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>

#include <optional>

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
// one. A line that goes at the product's card or cash price by its price
// mode also names its "product_id" and that "mode": its confirmation reads
// the product's prices for the version it goes with. A line that carries
// its own price, or whose calculated price does not read, is never one of
// them.
QVariantList movedPrices(const QJsonObject &body, const QJsonObject &calculation);

// Where the prices of the product `productId` are read; empty for no id.
QString pricesPath(const QString &productId);

// What a product's prices (the answer of `pricesPath`) say of the price a
// line goes at by `mode` ("CARD" or "CASH"): the net price and the version
// of the prices. Either is missing when the answer does not give it as a
// decimal string, or as a whole number from 0.
struct PriceNow
{
    std::optional<QString> price;
    std::optional<qint64> version;
};
PriceNow priceNow(const QJsonObject &prices, const QString &mode);

// Line `index` of `lines` (a draft's lines as a controller keeps them) shows
// `price` from now on: the person took that price, which the server gave it.
// A line that goes by a price mode goes with `version`, the version of the
// prices that gave it, when one is given. Nothing changes for an index
// outside the lines.
void takeShown(
    QVariantList &lines, int index, const QString &price, const QJsonValue &version = {});
// The same for line `index` of the "lines" of a document body.
void takeShown(QJsonObject &body, int index, const QString &price, const QJsonValue &version = {});

// What a draft whose line `index` lacks its price is told.
QString refusal(int index);

} // namespace LinePrices
