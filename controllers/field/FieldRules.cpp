/*
 * Turns what the field pages supply into request paths and bodies, checks ids and visit times, and
 * reshapes list answers for display. The functions hold no changing state and can be called in any
 * order; bad input yields an empty path or false instead of an error. A listing goes out through
 * listPath and its answer comes back through bounded, and both use PageSize, so the page count
 * matches the size asked for.
 */
#include "FieldRules.h"

#include "AnswerReader.h"
#include "ApiPath.h"
#include "ListEnvelope.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace FieldRules {

namespace {

const QString kFieldBase = QStringLiteral("/api/v1/field/");

// The filters each listing passes on; every other key stays on the client.
QStringList allowedFilters(const QString &kind)
{
    if (kind == QLatin1String("dispatches"))
        return { QStringLiteral("search"), QStringLiteral("start_date"), QStringLiteral("end_date"),
            QStringLiteral("status"), QStringLiteral("team_id"), QStringLiteral("vehicle_id") };
    if (kind == QLatin1String("work-orders"))
        return { QStringLiteral("search"), QStringLiteral("status"),
            QStringLiteral("duration_model") };
    if (kind == QLatin1String("vehicle-entries"))
        return { QStringLiteral("search"), QStringLiteral("start_date"), QStringLiteral("end_date"),
            QStringLiteral("vehicle_id"), QStringLiteral("work_order_id"), QStringLiteral("kind") };
    if (kind == QLatin1String("teams") || kind == QLatin1String("vehicles"))
        return { QStringLiteral("search"), QStringLiteral("is_active") };
    // Reached only by a kind missing above. A kind added to validKind needs a branch here too, or
    // listPath silently drops all its filters.
    return {};
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// "HH:mm" of a valid time of day; an invalid time otherwise.
QTime clockTime(const QVariant &value)
{
    // Anchoring makes the whole text match, so "8:30" and "08:30:00" both fail.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{2}):([0-9]{2})")));
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return QTime();
    // The pattern checks digits only; QTime checks the range, so "24:00" matches yet gives an
    // invalid time.
    return QTime(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

bool validKind(const QString &kind)
{
    static const QStringList kinds
        = { QStringLiteral("teams"), QStringLiteral("vehicles"), QStringLiteral("dispatches"),
              QStringLiteral("work-orders"), QStringLiteral("vehicle-entries") };
    return kinds.contains(kind);
}

bool isRecordId(const QString &text)
{
    QStringView id(text);
    // Braces come off only as a pair: with just one the text has 37 characters and fails the
    // length check below.
    if (id.size() == 38 && id.front() == QLatin1Char('{') && id.back() == QLatin1Char('}'))
        id = id.mid(1, 36);
    if (id.size() != 36)
        return false;
    // Stays true until a digit other than 0 is seen, which is how the all-zero id is told apart.
    bool nil = true;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!isHexDigit(c)) {
            return false;
        } else if (c != QLatin1Char('0')) {
            nil = false;
        }
    }
    return !nil;
}

QVariantMap bounded(const QJsonObject &answer)
{
    // An answer that yields no envelope is stored with a default one instead of being refused.
    const ListEnvelope envelope
        = AnswerReader::envelope(answer, PageSize).value_or(ListEnvelope());
    QJsonObject stored = answer;
    stored.insert(QLatin1String("items"), envelope.items);
    stored.insert(QLatin1String("total"), envelope.total);
    stored.insert(AnswerReader::SentKey, envelope.sent);
    // Replaces any "pages" the server sent, while "page" below is filled in only when absent.
    stored.insert(QLatin1String("pages"), ListEnvelope::pageCount(envelope.total, PageSize));
    if (!stored.contains(QLatin1String("page")))
        stored.insert(QLatin1String("page"), 1);
    return stored.toVariantMap();
}

QString listPath(const QString &kind, const QVariantMap &filters, int page)
{
    if (!validKind(kind))
        return QString();
    const QStringList allowed = allowedFilters(kind);
    QStringList query;
    // A map walks its keys in ascending order.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        if (!allowed.contains(it.key()))
            continue;
        const QString text = it.value().toString().trimmed();
        if (!text.isEmpty())
            query << it.key() + QLatin1Char('=') + ApiPath::queryValue(text);
    }
    query << QStringLiteral("page_number=") + QString::number(page < 2 ? 1 : page);
    query << QStringLiteral("page_size=") + QString::number(PageSize);
    // The kind enters the path unescaped, which the validKind check above allows. For "teams" with
    // search " a " and page 0 the result is
    // "/api/v1/field/teams?search=a&page_number=1&page_size=20".
    return kFieldBase + kind + QLatin1Char('?') + query.join(QLatin1Char('&'));
}

QJsonObject fields(const QVariantMap &values)
{
    QJsonObject body = QJsonObject::fromVariantMap(values);
    for (auto it = body.begin(); it != body.end(); ++it) {
        // Only top-level values are looked at; an empty text inside a nested map or list stays.
        // The key is kept with null, not removed.
        if (it.value().isString() && it.value().toString().isEmpty())
            it.value() = QJsonValue(QJsonValue::Null);
    }
    return body;
}

bool visitTimesValid(const QVariantMap &values)
{
    static const QRegularExpression isoDate(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    const QString dateText = values.value(QStringLiteral("work_date")).toString();
    if (!isoDate.match(dateText).hasMatch())
        return false;
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    // The pattern accepts "2023-02-30"; the calendar check here rejects it.
    if (!date.isValid() || date.year() < 2000 || date.year() > 2100)
        return false;
    const QTime start = clockTime(values.value(QStringLiteral("start_time")));
    const QTime end = clockTime(values.value(QStringLiteral("end_time")));
    // Validity is tested first because an invalid QTime can compare as earlier than a valid one. A
    // visit from 22:00 to 02:00 is refused, as is one with equal times.
    return start.isValid() && end.isValid() && start < end;
}

} // namespace FieldRules
