/*
 * Checks, strips and compares the line prices of a document body held as JSON. firstUnpriced finds
 * a line that cannot go out yet, and refusal words the message for its index. sent builds the
 * outgoing copy, while movedPrices needs the body that still has its ShownKey entries, since sent
 * drops them. pricesPath and priceNow fetch no data themselves: one gives the path, the other
 * reads the answer. takeShown then writes an accepted price back, either to a draft's list or to a
 * body.
 */
#include "LinePrices.h"

#include "AnswerReader.h"
#include "ApiPath.h"
#include "SentEdit.h"

#include <QJsonArray>
#include <QVariantMap>

namespace LinePrices {

int firstUnpriced(const QJsonObject &body)
{
    const QString currency
        = body.value(QLatin1String("fx")).toObject().value(QLatin1String("currency")).toString();
    // A missing "fx" or an empty currency counts as TRY, so a product line may then go without a
    // price of its own.
    const bool foreign = !currency.isEmpty() && currency != QLatin1String("TRY");
    const QJsonArray lines = body.value(QLatin1String("lines")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        const bool labour
            = line.value(QLatin1String("line_type")).toString() == QLatin1String("LABOR");
        const QJsonValue offer = line.value(OfferKey);
        // A null offer counts as no offer, the same as an absent key.
        const bool converted = !offer.isNull() && !offer.isUndefined();
        if ((foreign || labour || converted)
            && !AnswerReader::decimal(line.value(QLatin1String("unit_price_net"))))
            return int(i);
    }
    return -1;
}

QJsonObject sent(const QJsonObject &body)
{
    QJsonArray lines = body.value(QLatin1String("lines")).toArray();
    // The reference writes through to the array, but toObject() gives a copy, so the stripped line
    // has to be assigned back.
    for (QJsonValueRef line : lines) {
        QJsonObject kept = line.toObject();
        kept.remove(OfferKey);
        kept.remove(ShownKey);
        line = kept;
    }
    QJsonObject out = body;
    // Without this check a body that has no "lines" would gain an empty list.
    if (body.contains(QLatin1String("lines")))
        out.insert(QLatin1String("lines"), lines);
    return out;
}

QVariantList movedPrices(const QJsonObject &body, const QJsonObject &calculation)
{
    const QJsonArray lines = body.value(QLatin1String("lines")).toArray();
    const QJsonArray priced = calculation.value(QLatin1String("lines")).toArray();
    QVariantList moved;
    // Lines pair with calculated ones by position, so both lists must be in the same order; lines
    // past the shorter list are not compared.
    for (qsizetype i = 0; i < lines.size() && i < priced.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        const std::optional<QString> shown = AnswerReader::decimal(line.value(ShownKey));
        const std::optional<QString> price
            = AnswerReader::decimal(priced.at(i).toObject().value(QLatin1String("unit_price_net")));
        const QJsonValue own = line.value(QLatin1String("unit_price_net"));
        if (!shown || !price || !(own.isUndefined() || own.isNull()))
            continue;
        if (SentEdit::sameDecimal(*shown, *price))
            continue;
        QVariantMap entry { { QStringLiteral("index"), int(i) },
            { QStringLiteral("shown"), *shown }, { QStringLiteral("priced"), *price } };
        const QString mode = line.value(QLatin1String("price_mode")).toString();
        const QString product = line.value(QLatin1String("product_id")).toString();
        // Both values are needed to look the price up again, so an entry gets the pair or neither.
        if (!mode.isEmpty() && !product.isEmpty()) {
            entry.insert(QStringLiteral("mode"), mode);
            entry.insert(QStringLiteral("product_id"), product);
        }
        moved.append(entry);
    }
    return moved;
}

QString pricesPath(const QString &productId)
{
    const QString segment = ApiPath::segment(productId);
    return segment.isEmpty()
        ? QString()
        : QStringLiteral("/api/v1/products/") + segment + QStringLiteral("/sale-prices");
}

PriceNow priceNow(const QJsonObject &prices, const QString &mode)
{
    PriceNow now;
    // Any mode other than "CASH" reads the card price, an empty one included.
    now.price = AnswerReader::decimal(
        prices.value(mode == QLatin1String("CASH") ? QLatin1String("cash_price_net")
                                                   : QLatin1String("card_price_net")));
    const QJsonValue version = prices.value(QLatin1String("price_version"));
    // toInteger() gives 0 for a number with a fraction, so 2.5 is compared with 0 and dropped,
    // while a real 0 passes.
    if (version.isDouble() && version.toDouble() >= 0
        && version.toDouble() == double(version.toInteger()))
        now.version = version.toInteger();
    return now;
}

void takeShown(QVariantList &lines, int index, const QString &price, const QJsonValue &version)
{
    if (index < 0 || index >= lines.size())
        return;
    QVariantMap line = lines.at(index).toMap();
    line.insert(QString(ShownKey), price);
    // The default version is null, not a number, so it leaves an earlier expected version in
    // place.
    if (line.contains(QStringLiteral("price_mode")) && version.isDouble())
        line.insert(QStringLiteral("expected_price_version"), version.toVariant());
    lines[index] = line;
}

void takeShown(QJsonObject &body, int index, const QString &price, const QJsonValue &version)
{
    QJsonArray lines = body.value(QLatin1String("lines")).toArray();
    if (index < 0 || index >= lines.size())
        return;
    QJsonObject line = lines.at(index).toObject();
    line.insert(ShownKey, price);
    if (line.contains(QLatin1String("price_mode")) && version.isDouble())
        line.insert(QStringLiteral("expected_price_version"), version);
    // The line and the array are both copies, so each is put back in turn for the change to reach
    // the body.
    lines.replace(index, line);
    body.insert(QStringLiteral("lines"), lines);
}

QString refusal(int index)
{
    return QStringLiteral("%1. satırın fiyatı okunamıyor; satır fiyatı olmadan gönderilmez. "
                          "Satırı düzenleyip fiyatını girin.")
        .arg(index + 1);
}

} // namespace LinePrices
