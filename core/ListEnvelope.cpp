/*
 * Reads a paged answer leniently: a field of the wrong type falls back to its default instead of
 * failing the whole envelope. Both numbers go through wholeNumber, and pageCount works apart from
 * any envelope.
 */
#include "ListEnvelope.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

ListEnvelope ListEnvelope::fromJson(const QJsonValue &data)
{
    ListEnvelope envelope;
    if (!data.isObject())
        return envelope;
    const QJsonObject object = data.toObject();
    envelope.items = object.value(QLatin1String("items")).toArray();
    envelope.total = wholeNumber(object.value(QLatin1String("total"))).value_or(0);
    envelope.page = wholeNumber(object.value(QLatin1String("page")));
    return envelope;
}

int ListEnvelope::pageCount(qint64 total, int pageSize)
{
    if (pageSize < 1 || total < 1)
        return 1;
    // Rounded up without adding first, so no total can overflow.
    const qint64 pages = total / pageSize + (total % pageSize != 0 ? 1 : 0);
    // Capped before narrowing, as a qint64 count may not fit an int. For example, 101 records at
    // 50 a page give 2 + 1 = 3 pages.
    return int(qMin<qint64>(pages, std::numeric_limits<int>::max()));
}

std::optional<int> ListEnvelope::wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, since converting a double outside int's range is
    // undefined.
    if (!std::isfinite(number) || number != std::floor(number)
        || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
}
