#include "AnswerReader.h"

#include <algorithm>
#include <utility>

namespace AnswerReader {

bool fits(const QJsonValue &data, Shape shape)
{
    switch (shape) {
    case Shape::Object:
        return data.isObject();
    case Shape::List:
        return data.isArray();
    case Shape::Envelope:
        return data.isObject() && data.toObject().value(QLatin1String("items")).isArray();
    }
    return false;
}

std::optional<QJsonObject> object(const QJsonValue &data)
{
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

std::optional<QJsonArray> list(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    return data.toArray();
}

QJsonArray records(const QJsonArray &values)
{
    const bool allObjects = std::all_of(
        values.begin(), values.end(), [](const QJsonValue &value) { return value.isObject(); });
    if (allObjects)
        return values;
    QJsonArray kept;
    for (const QJsonValue &value : values) {
        if (value.isObject())
            kept.append(value);
    }
    return kept;
}

std::optional<ListEnvelope> envelope(const QJsonValue &data)
{
    if (!fits(data, Shape::Envelope))
        return std::nullopt;
    ListEnvelope page = ListEnvelope::fromJson(data);
    const qsizetype received = page.items.size();
    page.items = records(page.items);
    // Rows that are no records are not shown, and not counted either.
    const qsizetype dropped = received - page.items.size();
    page.total = int(std::max<qint64>(qint64(page.total) - dropped, page.items.size()));
    return page;
}

std::optional<QJsonObject> envelopeObject(const QJsonValue &data)
{
    const std::optional<ListEnvelope> page = envelope(data);
    if (!page)
        return std::nullopt;
    QJsonObject object = data.toObject();
    object.insert(QLatin1String("items"), page->items);
    object.insert(QLatin1String("total"), page->total);
    return object;
}

std::optional<QString> decimal(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    qsizetype at = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digitsFrom = at;
    while (at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'))
        ++at;
    if (at == digitsFrom)
        return std::nullopt;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        const qsizetype fractionFrom = ++at;
        while (
            at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'))
            ++at;
        if (at == fractionFrom)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return text;
}

ApiResult checked(const ApiResult &result, Shape shape)
{
    if (!result.ok || fits(result.data, shape))
        return result;
    ApiResult failed = result;
    failed.ok = false;
    failed.uncertain = true;
    failed.message = ApiResult::defaultMessage(result.status);
    return failed;
}

std::function<void(const ApiResult &)> expecting(
    Shape shape, std::function<void(const ApiResult &)> callback)
{
    return [shape, callback = std::move(callback)](
               const ApiResult &result) { callback(checked(result, shape)); };
}

} // namespace AnswerReader
