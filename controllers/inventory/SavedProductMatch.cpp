#include "SavedProductMatch.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A value as text: strings as they are, numbers written out, null as "".
QString textOf(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() ? QString() : value.toVariant().toString();
}

bool isDecimalKey(const QString &key)
{
    static const QStringList keys { QStringLiteral("purchase_price_net"),
        QStringLiteral("sale_price_net"), QStringLiteral("cash_sale_price_net"),
        QStringLiteral("min_stock") };
    return keys.contains(key);
}

// A decimal string written one way: no leading zeros before the point, no
// trailing zeros after it, no point without a fraction, "0" for any zero.
// Anything that is not a plain decimal stays as it is.
QString canonicalDecimal(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = plain.match(text.trimmed());
    if (!match.hasMatch())
        return text;
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString number = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    return number == QLatin1String("0") || match.captured(1).isEmpty()
        ? number
        : QLatin1Char('-') + number;
}

} // namespace

namespace SavedProductMatch {

bool holds(const QString &key, const QJsonValue &sent, const QJsonValue &held)
{
    if (sent.isNull())
        return textOf(held).trimmed().isEmpty();
    if (sent.isBool())
        return held.isBool() && held.toBool() == sent.toBool();
    if (sent.isObject() || sent.isArray())
        return sent == held;
    const QString mine = textOf(sent);
    const QString theirs = textOf(held);
    if (isDecimalKey(key))
        return canonicalDecimal(mine) == canonicalDecimal(theirs);
    if (key == QLatin1String("sku"))
        return mine.compare(theirs, Qt::CaseInsensitive) == 0;
    return mine == theirs;
}

Match find(const QJsonObject &sent, const QJsonArray &listed)
{
    const QJsonValue code = sent.value(QLatin1String("sku"));
    if (textOf(code).trimmed().isEmpty())
        return {};
    for (const QJsonValue &value : listed) {
        const QJsonObject record = value.toObject();
        if (!record.contains(QLatin1String("sku"))
            || !holds(QStringLiteral("sku"), code, record.value(QLatin1String("sku"))))
            continue;
        Match match { Found::Same, record };
        for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
            // The calculation behind the prices is not part of the record,
            // and a key the list leaves out tells nothing either way.
            if (it.key() == QLatin1String("price_calculation")
                || (!record.contains(it.key()) && !it.value().isNull()))
                continue;
            if (!holds(it.key(), it.value(), record.value(it.key()))) {
                match.found = Found::Other;
                break;
            }
        }
        return match;
    }
    return {};
}

} // namespace SavedProductMatch
