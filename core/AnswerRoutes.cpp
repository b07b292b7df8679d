#include "AnswerRoutes.h"

#include "AccountAnswers.h"
#include "CatalogAnswers.h"
#include "CommerceAnswers.h"
#include "CountAnswers.h"
#include "DocumentAnswers.h"
#include "FieldAnswers.h"
#include "FinanceAnswers.h"
#include "HrAnswers.h"
#include "InventoryAnswers.h"
#include "ProductAnswers.h"
#include "ReportAnswers.h"
#include "SalesAnswers.h"
#include "SessionAnswers.h"

#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <unordered_map>

namespace AnswerRoutes {

const Routes &all()
{
    static const Routes routes = SessionAnswers::routes() + InventoryAnswers::routes()
        + ProductAnswers::routes() + CatalogAnswers::routes() + CommerceAnswers::routes()
        + SalesAnswers::routes() + DocumentAnswers::routes() + CountAnswers::routes()
        + FinanceAnswers::routes() + HrAnswers::routes() + FieldAnswers::routes()
        + ReportAnswers::routes() + AccountAnswers::routes();
    return routes;
}

namespace {

// A route's path cut into its segments, once.
struct Pattern
{
    const Route *route;
    QStringList segments;
    bool rest = false;
    int literals = 0;
};

const QList<Pattern> &patterns()
{
    static const QList<Pattern> cut = [] {
        QList<Pattern> list;
        for (const Route &route : all()) {
            Pattern pattern { &route, QString::fromLatin1(route.path).split(QLatin1Char('/')) };
            if (pattern.segments.last() == QLatin1String("{}...")) {
                pattern.rest = true;
                pattern.segments.removeLast();
            }
            pattern.literals = int(std::count_if(pattern.segments.cbegin(), pattern.segments.cend(),
                [](const QString &s) { return s != QLatin1String("{}"); }));
            list.append(pattern);
        }
        return list;
    }();
    return cut;
}

bool matches(const Pattern &pattern, const QStringList &segments)
{
    if (pattern.rest ? segments.size() <= pattern.segments.size()
                     : segments.size() != pattern.segments.size())
        return false;
    for (qsizetype at = 0; at < pattern.segments.size(); ++at) {
        const QString &expected = pattern.segments.at(at);
        if (expected == QLatin1String("{}") ? segments.at(at).isEmpty()
                                            : expected != segments.at(at))
            return false;
    }
    return true;
}

QMutex &undeclaredLock()
{
    static QMutex lock;
    return lock;
}

QStringList &undeclared()
{
    static QStringList calls;
    return calls;
}

} // namespace

const Route *find(const QByteArray &method, const QString &path)
{
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QStringList segments = (query < 0 ? path : path.left(query)).split(QLatin1Char('/'));
    const Pattern *best = nullptr;
    for (const Pattern &pattern : patterns()) {
        if (pattern.route->method != method || !matches(pattern, segments))
            continue;
        // The most literal route wins: "products/resolve" over "products/{}".
        if (!best || pattern.literals > best->literals
            || (pattern.literals == best->literals && best->rest && !pattern.rest))
            best = &pattern;
    }
    return best ? best->route : nullptr;
}

namespace {

// The fields of each route, made ready once: an answer is walked once.
const AnswerReader::FieldTree &treeOf(const Route &route)
{
    static const std::unordered_map<const Route *, AnswerReader::FieldTree> trees = [] {
        std::unordered_map<const Route *, AnswerReader::FieldTree> made;
        for (const Route &each : all())
            made.emplace(&each, AnswerReader::FieldTree(each.fields));
        return made;
    }();
    return trees.at(&route);
}

} // namespace

bool holds(const Route &route, const QJsonValue &answer, const QJsonObject &sent)
{
    if (!route.shape)
        return true;
    if (!AnswerReader::fits(answer, *route.shape))
        return false;
    const bool declared = std::any_of(
        all().cbegin(), all().cend(), [&route](const Route &each) { return &each == &route; });
    const bool fieldsHold
        = declared ? treeOf(route).holds(answer) : AnswerReader::hasFields(answer, route.fields);
    if (!fieldsHold)
        return false;
    return std::all_of(route.agreements.cbegin(), route.agreements.cend(),
        [&](const Agreement &agreement) { return agreement.holds(answer, sent); });
}

ApiResult read(const Route *route, const ApiResult &result, const QJsonObject &sent)
{
    if (!result.ok)
        return result;
    if (!route)
        return AnswerReader::unusable(result);
    if (holds(*route, result.data, sent))
        return result;
    // What may be unknown is taken away, so that the rest can be shown.
    const bool marks = route->shape
        && std::any_of(route->fields.cbegin(), route->fields.cend(),
            [](const AnswerReader::Field &field) { return field.unknown; });
    if (marks) {
        ApiResult kept = result;
        kept.data = AnswerReader::withoutBroken(result.data, route->fields);
        if (holds(*route, kept.data, sent))
            return kept;
    }
    return AnswerReader::unusable(result);
}

QStringList undeclaredCalls()
{
    const QMutexLocker locker(&undeclaredLock());
    return undeclared();
}

void noteUndeclared(const QByteArray &method, const QString &path)
{
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QString call
        = QString::fromLatin1(method) + QLatin1Char(' ') + (query < 0 ? path : path.left(query));
    const QMutexLocker locker(&undeclaredLock());
    if (!undeclared().contains(call))
        undeclared().append(call);
}

AnswerReader::Fields under(const QByteArray &prefix, const AnswerReader::Fields &fields)
{
    AnswerReader::Fields placed = fields;
    for (AnswerReader::Field &field : placed)
        field.key = prefix + '.' + field.key;
    return placed;
}

AnswerReader::Fields documentLines(const QByteArray &prefix)
{
    using AnswerReader::Kind;
    return AnswerReader::Fields { { prefix, Kind::Records, true } }
    + under(prefix + ".*",
        { { "quantity", Kind::Quantity, true }, { "unit_price_net", Kind::Price, true },
            { "discount_rate", Kind::Percent, true }, { "tax_rate_snapshot", Kind::Percent, true },
            { "line_subtotal", Kind::Decimal, true }, { "line_discount", Kind::Decimal, true },
            { "line_tax", Kind::Decimal, true }, { "grand_total", Kind::Decimal, true },
            { "description_snapshot", Kind::Text, true }, { "unit_snapshot", Kind::Text, true },
            { "sku_snapshot", Kind::Text, true } });
}

namespace Agree {

namespace {

bool agreesWithSnapshot(const QJsonObject &record)
{
    const QJsonValue currency = record.value(QLatin1String("currency"));
    if (currency.isUndefined() || currency.isNull())
        return true;
    const QJsonValue fx = record.value(QLatin1String("fx_snapshot"));
    const QString said = fx.isObject()
        ? fx.toObject().value(QLatin1String("currency")).toString(QStringLiteral("TRY"))
        : QStringLiteral("TRY");
    return currency.isString() && currency.toString() == said;
}

} // namespace

bool currencyOfSnapshot(const QJsonValue &answer, const QJsonObject &)
{
    const QJsonObject record = answer.toObject();
    const QJsonValue snapshot = record.value(QLatin1String("snapshot"));
    return agreesWithSnapshot(record)
        && (!snapshot.isObject() || agreesWithSnapshot(snapshot.toObject()));
}

bool pricesEveryLine(const QJsonValue &answer, const QJsonObject &sent)
{
    const QJsonArray asked = sent.value(QLatin1String("lines")).toArray();
    const QJsonValue lines = answer.toObject().value(QLatin1String("lines"));
    if (asked.isEmpty())
        return lines.isUndefined() || lines.isNull() || lines.isArray();
    if (!lines.isArray() || lines.toArray().size() != asked.size())
        return false;
    const QJsonArray priced = lines.toArray();
    return std::all_of(priced.begin(), priced.end(), [](const QJsonValue &line) {
        return AnswerReader::isKind(
            line.toObject().value(QLatin1String("unit_price_net")), AnswerReader::Kind::Price);
    });
}

const QList<Agreement> &document()
{
    static const QList<Agreement> agreements { { "currency of the snapshot",
        currencyOfSnapshot } };
    return agreements;
}

const QList<Agreement> &calculation()
{
    static const QList<Agreement> agreements { { "a price for every line sent",
                                                   pricesEveryLine },
        { "currency of the snapshot", currencyOfSnapshot } };
    return agreements;
}

} // namespace Agree

} // namespace AnswerRoutes
