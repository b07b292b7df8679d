#include "SavedProductMatch.h"

#include "SentEdit.h"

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

// The calculation behind the prices is not part of the record, nor is the
// version a change was made on.
bool isRecordValue(const QString &key)
{
    return key != QLatin1String("price_calculation")
        && key != QLatin1String("expected_price_version");
}

} // namespace

namespace SavedProductMatch {

bool holds(const QString &key, const QJsonValue &sent, const QJsonValue &held)
{
    if (key == QLatin1String("sku") && sent.isString())
        return textOf(sent).trimmed().compare(textOf(held).trimmed(), Qt::CaseInsensitive) == 0;
    return SentEdit::holds(sent, held, isDecimalKey(key));
}

bool shows(const QJsonObject &sent, const QJsonObject &record)
{
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (!isRecordValue(it.key()))
            continue;
        if (!record.contains(it.key()) && !it.value().isNull())
            return false;
    }
    return true;
}

bool carries(const QJsonObject &sent, const QJsonObject &record)
{
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        // A key the list leaves out tells nothing either way.
        if (!isRecordValue(it.key()) || (!record.contains(it.key()) && !it.value().isNull()))
            continue;
        if (!holds(it.key(), it.value(), record.value(it.key())))
            return false;
    }
    return true;
}

} // namespace SavedProductMatch
