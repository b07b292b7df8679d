/*
 * Changes JSON answers so that a client meets awkward values. Both functions that take a
 * `FakeResponse` go through `rewritten`, which parses the body, hands the outermost list or object
 * to a change function and writes the result back as compact JSON with the status and headers
 * copied. `dress` walks the whole document and picks values by their key, while `retyped` changes
 * the fields of the outermost object and goes no deeper. Nothing is remembered from one call to
 * the next but constant tables.
 */
#include "DevHostile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace DevHostile {

namespace {

bool isName(const QString &key)
{
    static const QSet<QString> keys { QStringLiteral("name"), QStringLiteral("title"),
        QStringLiteral("customer_name"), QStringLiteral("supplier_name"),
        QStringLiteral("product_name"), QStringLiteral("full_name"), QStringLiteral("party_name"),
        QStringLiteral("legal_name"), QStringLiteral("warehouse_name"),
        QStringLiteral("category_name"), QStringLiteral("team_name"), QStringLiteral("job_name"),
        QStringLiteral("manufacturer_name"), QStringLiteral("kind_name") };
    return keys.contains(key);
}

bool isFigure(const QString &key)
{
    static const QSet<QString> keys { QStringLiteral("balance"), QStringLiteral("balance_after"),
        QStringLiteral("balance_before"), QStringLiteral("quantity"), QStringLiteral("grand_total"),
        QStringLiteral("net_total"), QStringLiteral("amount"), QStringLiteral("amount_total"),
        QStringLiteral("stock_value_net"), QStringLiteral("total_stock"),
        QStringLiteral("current_quantity"), QStringLiteral("expected_quantity"),
        QStringLiteral("counted_quantity") };
    return keys.contains(key);
}

} // namespace

QString nameTail()
{
    // A right-to-left mark before and a left-to-right mark after the markup,
    // as a pasted name brings them.
    return QStringLiteral(" & Ortakları <b>Kalın</b> \u200FTicaret Sanayi ve Dış Ticaret Anonim "
                          "Şirketi İstanbul Anadolu Yakası Şubesi\u200E");
}

// Sign and fraction are captured apart from the integer part, so "1250.500" gives
// "123456789012345.500" and "-3" gives "-123456789012345". An empty text or one such as "1,5" does
// not match and comes back as it is.
QString longDecimal(const QString &decimal)
{
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = pattern.match(decimal);
    if (!match.hasMatch())
        return decimal;
    return match.captured(1) + QStringLiteral("123456789012345") + match.captured(3);
}

// Recursive: a list or object inside is rebuilt by the same function. Bare values in a list have
// no key, so they stay. Dressing a document twice adds the tail twice.
QJsonValue dress(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &entry : value.toArray())
            array.append(dress(entry));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // Values are replaced in place and no key is added or removed, so the iterator stays valid.
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const QJsonValue inner = entry.value();
        // An empty name stays empty, so the case of a missing name can still be seen. A figure
        // sent as a JSON number is left alone too, since both tests ask for a string.
        if (inner.isString() && isName(entry.key()) && !inner.toString().isEmpty())
            entry.value() = inner.toString() + nameTail();
        else if (inner.isString() && isFigure(entry.key()))
            entry.value() = longDecimal(inner.toString());
        else if (inner.isObject() || inner.isArray())
            entry.value() = dress(inner);
    }
    return object;
}

namespace {

// A successful JSON answer with its document changed by `change`; any other
// answer unchanged.
FakeResponse rewritten(const FakeResponse &response, QJsonValue (*change)(const QJsonValue &))
{
    bool json = false;
    for (const auto &header : response.headers) {
        // The prefix test lets "application/json; charset=utf-8" through.
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            json = header.second.startsWith("application/json");
    }
    if (!json || response.status < 200 || response.status >= 300)
        return response;
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // A body that does not parse is passed on byte for byte.
    if (document.isNull())
        return response;
    const QJsonValue changed
        = change(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    FakeResponse answer = response;
    answer.body = changed.isArray()
        ? QJsonDocument(changed.toArray()).toJson(QJsonDocument::Compact)
        : QJsonDocument(changed.toObject()).toJson(QJsonDocument::Compact);
    return answer;
}

QJsonValue otherType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return 12345;
    case QJsonValue::Double:
        // 17 significant digits are enough to bring back the same double from the text.
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QJsonObject();
    case QJsonValue::Object:
        return QJsonArray();
    default:
        return 0;
    }
}

} // namespace

// A list or object inside is replaced by an empty one of the other kind, so its contents are gone.
// A value that is no object, such as an outermost list, becomes an empty object.
QJsonValue retyped(const QJsonValue &value)
{
    if (!value.isObject())
        return QJsonObject();
    QJsonObject object = value.toObject();
    for (auto field = object.begin(); field != object.end(); ++field)
        field.value() = otherType(field.value());
    return object;
}

FakeResponse retype(const FakeResponse &response)
{
    return rewritten(response, retyped);
}

FakeResponse dress(const FakeResponse &response)
{
    return rewritten(response, [](const QJsonValue &value) { return dress(value); });
}

} // namespace DevHostile
