/*
 * Answers a request for a list the way a server would, from rows held in memory. A static table
 * pairs path patterns with queries; `of` picks the query of a path, and `answer` hands it the
 * fixture rows. `respond` first runs `matching`, which refuses an impossible period before it
 * looks at a row and then keeps the rows that pass both `finds` and `passes`. The matches are
 * grouped if the query says so, cut to a page and merged into the given shape, and the totals come
 * last because they write into that finished shape.
 */
#include "DevListQuery.h"

#include "DevDecimal.h"
#include "DevFixtures.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace {

using Test = DevListQuery::Test;
using Filter = DevListQuery::Filter;
using DevDecimal::Value;

// A filter of `key` that tests the row's `field` (the key itself when none).
Filter filter(const char *key, const char *field = nullptr, Test test = Test::Equal)
{
    Filter made;
    made.key = QLatin1String(key);
    made.field = QLatin1String(field ? field : key);
    made.test = test;
    return made;
}

Filter equal(const char *key, const char *field = nullptr)
{
    return filter(key, field);
}

// With `missing` true, a row that lacks the key is kept for "true" and dropped for "false"; with
// false it is the other way round.
Filter flag(const char *key, bool missing)
{
    Filter made = filter(key, key, Test::Flag);
    made.missing = missing;
    return made;
}

Filter from(const char *key, const char *field)
{
    return filter(key, field, Test::From);
}

Filter to(const char *key, const char *field)
{
    return filter(key, field, Test::To);
}

// Booleans, nulls and absent keys all become empty text, so an Equal filter cannot match them and
// a search finds nothing in them.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Seventeen significant digits tell any two doubles apart. Whole numbers stay plain, 12 gives
    // "12", but 0.1 gives "0.10000000000000001".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

// "yyyy-MM-dd" as the query sends a day; an invalid date for anything else.
QDate isoDay(const QString &text)
{
    // The pattern fixes the shape and QDate then checks the calendar: "5.1.2024" fails the first,
    // "2024-02-30" the second, and both end as an invalid date.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    return pattern.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

// The day of a row's date, date-time (in Turkey time) or "dd.MM.yyyy …"
// period.
QDate dayOf(const QJsonValue &value)
{
    // The dotted form is tried first and needs to match only at the start, so "05.03.2024 -
    // 09.03.2024" counts as its first day, QDate(2024, 3, 5).
    const QString text = value.toString().trimmed();
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})"));
    const QRegularExpressionMatch match = dotted.match(text);
    if (match.hasMatch())
        return QDate(
            match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    // Text that gives no valid instant is cut to ten characters and read as a plain day; if that
    // fails too, the invalid date makes every From, To and Overdue test fail for the row.
    const QDateTime time = DevFixtures::instant(text);
    return time.isValid() ? time.date() : isoDay(text.left(10));
}

// The match state of a catalog entry: linked to a product, waiting for a
// look (a warning, or a price that may include tax), or neither.
QString entryStatus(const QJsonObject &entry)
{
    // The order decides: an entry with a product is MATCHED even while it still carries warnings.
    if (!DevFixtures::text(entry, QStringLiteral("product_id")).isEmpty())
        return QStringLiteral("MATCHED");
    // Any basis other than "NET" is enough for a review, so UNMATCHED is left for entries with a
    // net price, no warnings and no product.
    if (!entry.value(QStringLiteral("warnings")).toArray().isEmpty()
        || DevFixtures::text(entry, QStringLiteral("price_basis")) != QLatin1String("NET"))
        return QStringLiteral("REVIEW");
    return QStringLiteral("UNMATCHED");
}

// Each value goes through its text into a DevDecimal value, so amounts stored as strings and as
// JSON numbers add up alike. No rows give zero.
Value sum(const QJsonArray &rows, const char *key)
{
    Value total = 0;
    for (const QJsonValue &row : rows)
        total += DevDecimal::parse(textOf(row.toObject().value(QLatin1String(key))));
    return total;
}

// What came in (the amounts above zero) and what went out (those below
// it, as a positive figure) among `rows`.
void split(const QJsonArray &rows, const char *key, Value *incoming, Value *outgoing)
{
    // The amounts are added to whatever the two figures already hold, so the caller has to start
    // them at zero.
    for (const QJsonValue &row : rows) {
        const Value amount = DevDecimal::parse(textOf(row.toObject().value(QLatin1String(key))));
        // Subtracting a negative amount makes the outgoing figure positive: 100, -30 and -20 give
        // 100 in and 50 out. A zero takes the second branch and changes nothing.
        if (amount > 0)
            *incoming += amount;
        else
            *outgoing -= amount;
    }
}

// A cash book's totals: the balance before the period, what came in and
// went out in it, and the balance after it.
void bookTotals(
    QJsonObject *answer, const QJsonArray &, const QJsonArray &period, const QJsonArray &before)
{
    // The matching rows are left unnamed and unused: a search or a direction filter narrows the
    // rows on the page but leaves the balances of the book as they are.
    const Value opening = sum(before, "amount");
    Value incoming = 0;
    Value outgoing = 0;
    split(period, "amount", &incoming, &outgoing);
    // toObject returns a copy, so the summary is read, extended and put back at the end. Keys it
    // already had from the shape survive.
    QJsonObject summary = answer->value(QStringLiteral("summary")).toObject();
    summary.insert(QStringLiteral("opening"), DevDecimal::format(opening, 4));
    summary.insert(QStringLiteral("incoming"), DevDecimal::format(incoming, 4));
    summary.insert(QStringLiteral("outgoing"), DevDecimal::format(outgoing, 4));
    // An opening balance of 200 with 100 in and 50 out closes at 250. `outgoing` is positive here,
    // hence the minus.
    summary.insert(QStringLiteral("closing"), DevDecimal::format(opening + incoming - outgoing, 4));
    answer->insert(QStringLiteral("summary"), summary);
}

// A vehicle ledger's totals of the entries shown: amounts, litres and
// kilometres (a reversal takes its entry's back), and the entries that
// stand, neither reversed nor reversals.
void vehicleTotals(
    QJsonObject *answer, const QJsonArray &matches, const QJsonArray &, const QJsonArray &)
{
    // Counts what stands among the matches only, so unlike the cash book these totals follow the
    // search and all filters.
    int standing = 0;
    for (const QJsonValue &value : matches) {
        const QJsonObject entry = value.toObject();
        // An entry without a `direction` counts as 1 and can stand; one with -1 is a reversal and
        // cannot.
        if (entry.value(QStringLiteral("direction")).toInt(1) > 0
            && !entry.value(QStringLiteral("reversed")).toBool())
            ++standing;
    }
    // The sums below take in every match, reversed entries and reversals included. That is what
    // lets a pair cancel out, so neither may be left out of the sums just because the count skips
    // both.
    QJsonObject summary = answer->value(QStringLiteral("summary")).toObject();
    summary.insert(
        QStringLiteral("amount_total"), DevDecimal::format(sum(matches, "amount_total"), 2));
    summary.insert(QStringLiteral("liters"), DevDecimal::format(sum(matches, "liters"), 3));
    summary.insert(
        QStringLiteral("distance_km"), DevDecimal::format(sum(matches, "distance_km"), 0));
    summary.insert(QStringLiteral("active_records"), standing);
    answer->insert(QStringLiteral("summary"), summary);
}

// Whatever is not given here keeps its default: no id prefix, no limit on the period, no totals
// and no grouping.
DevListQuery list(QStringList searched, QList<Filter> filters = {})
{
    DevListQuery query;
    query.searched = std::move(searched);
    query.filters = std::move(filters);
    return query;
}

// Takes the query by value and returns the changed copy, so it can wrap a `list` call. Both end
// days count: 366 admits 1 January to 31 December of a leap year, and 92 admits 1 July to 30
// September (31 + 31 + 30).
DevListQuery period(DevListQuery query, int longest)
{
    query.longestPeriod = longest;
    return query;
}

struct Listed
{
    QRegularExpression path;
    DevListQuery query;
};

// Every list the client reads with a query, by its path: the fields its
// page names for the search, and the filters it sends.
const QList<Listed> &lists()
{
    // One path segment. As it cannot cross a slash, a pattern with an id in the middle does not
    // match deeper paths.
    const QString id = QStringLiteral("[^/]+");
    // The pattern must cover the whole path: "products" matches "/api/v1/products" but not
    // "/api/v1/products/prd-1". An optional group such as (/%1)? lets one entry serve a path with
    // and without an id.
    const auto at = [](const QString &pattern) {
        return QRegularExpression(
            QRegularExpression::anchoredPattern(QStringLiteral("/api/v1/") + pattern));
    };
    // Built once, on the first call. `of` hands out pointers into this list, so it must not be
    // changed or rebuilt afterwards.
    static const QList<Listed> all = [&] {
        DevListQuery products = list({ "name", "sku", "barcode" }, { flag("is_active", true) });
        products.idPrefix = QStringLiteral("yarnelit:product:");
        DevListQuery entries
            = list({ "manufacturer_code", "category", "name" }, { equal("status") });
        // The status is worked out from the entry instead of being read from a key. The function
        // goes to the first filter, so a filter placed ahead of `status` would receive it by
        // mistake.
        entries.filters.first().value = entryStatus;
        // The query's "direction" is tested on the sign of `amount`, and both ends of the period
        // on `entry_date`.
        DevListQuery book = period(list({ "description", "reference" },
                                       { from("start", "entry_date"), to("end", "entry_date"),
                                           filter("direction", "amount", Test::Direction) }),
            366);
        book.totals = bookTotals;
        DevListQuery vehicles
            = period(list({ "plate", "merchant", "document_no", "work_no", "note" },
                         { from("start_date", "occurred_on"), to("end_date", "occurred_on"),
                             equal("vehicle_id"), equal("work_order_id"), equal("kind") }),
                366);
        vehicles.totals = vehicleTotals;
        const DevListQuery contacts
            = list({ "name", "tax_number", "phone" }, { flag("is_active", true) });
        // An id in a path only helps to choose the entry; no filter reads it, so the rows passed
        // to `respond` must already belong to that parent. Where a filter has a second name, that
        // is the row's field: "kind" of finance/accounts is tested on `party_kind`.
        return QList<Listed> {
            { at(QStringLiteral("products")), products },
            { at(QStringLiteral("customers")), contacts },
            { at(QStringLiteral("suppliers")), contacts },
            { at(QStringLiteral("quotes")),
                list({ "quote_no", "title", "customer_name" },
                    { equal("status"), flag("is_archived", false) }) },
            { at(QStringLiteral("purchase-receipts")),
                list({ "receipt_no", "supplier_name", "reference_number" }) },
            { at(QStringLiteral("sales")),
                list({ "document_no", "customer_name" }, { equal("kind") }) },
            { at(QStringLiteral("documents")),
                list({ "document_no", "party_name", "kind_name" }, { equal("kind") }) },
            { at(QStringLiteral("documents/dispatch-sources")), list({ "code", "name" }) },
            { at(QStringLiteral("users")), list({ "username" }) },
            { at(QStringLiteral("stock-counts")), list({ "count_no", "title", "warehouse_code" }) },
            { at(QStringLiteral("stock/movements")),
                list({ "product_sku", "product_name", "reference_number" },
                    { equal("warehouse_id"), equal("product_id"), equal("movement_type") }) },
            { at(QStringLiteral("(lookups|reference-data)/(warehouses|tax-rates)")),
                list({ "code", "name" }, { flag("is_active", true) }) },
            { at(QStringLiteral("(lookups|reference-data)/units")), list({ "code", "name" }) },
            { at(QStringLiteral("(lookups|reference-data)/categories")),
                list({ "name", "parent_name" }) },
            { at(QStringLiteral("catalogs")),
                list({ "manufacturer_name", "filename", "categories" }) },
            { at(QStringLiteral("catalogs/manufacturers")), list({ "code", "name" }) },
            { at(QStringLiteral("catalogs(/%1)?/categories").arg(id)), list({ "name" }) },
            { at(QStringLiteral("catalogs/%1/entries").arg(id)), entries },
            { at(QStringLiteral("catalogs(/%1)?/worksheet").arg(id)),
                list({ "manufacturer_code", "name" }, { equal("category") }) },
            { at(QStringLiteral("hr/employees")), list({ "full_name", "employee_no" }) },
            { at(QStringLiteral("hr/employees/%1/statement").arg(id)),
                list({ "note", "job_code", "kind" }) },
            { at(QStringLiteral("hr/employees/%1/rates").arg(id)), list({ "note", "basis" }) },
            { at(QStringLiteral("hr/jobs")), list({ "name", "code", "customer_name" }) },
            { at(QStringLiteral("hr/customers")), list({ "name", "code", "tax_number" }) },
            { at(QStringLiteral("hr/assignments")),
                list({ "full_name", "employee_no", "duty" }, { equal("job_id") }) },
            { at(QStringLiteral("hr/(attendance|payroll)")),
                list({ "note", "job_code" }, { equal("employee_id") }) },
            { at(QStringLiteral("finance/instruments/%1/events").arg(id)),
                list({ "note", "status" }) },
            { at(QStringLiteral("field/teams/%1/memberships").arg(id)),
                list({ "name", "employee_no", "duty" }) },
            { at(QStringLiteral("field/work-orders/%1/allocations").arg(id)),
                list({ "product_name", "plate" }) },
            { at(QStringLiteral("field/work-orders/%1/events").arg(id)), list({ "action" }) },
            { at(QStringLiteral("field/work-orders/%1/entries").arg(id)),
                list({ "label", "plate", "unit" }) },
            { at(QStringLiteral("field/dispatches")),
                period(list({ "dispatch_no", "team_name", "plate", "customer_name", "job_name" },
                           { from("start_date", "period"), to("end_date", "period"),
                               equal("status") }),
                    92) },
            { at(QStringLiteral("field/work-orders")),
                list({ "work_no", "title", "customer_name", "request_reference", "equipment" },
                    { equal("status") }) },
            { at(QStringLiteral("field/work-orders/%1/visits").arg(id)),
                list({ "dispatch_no", "period", "team_name", "plate" }) },
            { at(QStringLiteral("field/vehicle-entries")), vehicles },
            { at(QStringLiteral("field/teams")),
                list({ "name", "code" }, { flag("is_active", true) }) },
            { at(QStringLiteral("field/vehicles")),
                list({ "plate", "name" }, { flag("is_active", true) }) },
            { at(QStringLiteral("field/employees")),
                list({ "name", "employee_no", "code" }, { flag("is_active", true) }) },
            { at(QStringLiteral("field/jobs")),
                list({ "code", "name", "customer_name" }, { equal("customer_id") }) },
            { at(QStringLiteral("finance/accounts")),
                list({ "name" }, { equal("kind", "party_kind") }) },
            { at(QStringLiteral("finance/accounts/%1/entries").arg(id)),
                list({ "description", "document_no" }, { equal("account_id") }) },
            { at(QStringLiteral("finance/dues")),
                list({ "name", "description" },
                    { equal("account_id"), filter("overdue", "due_date", Test::Overdue) }) },
            { at(QStringLiteral("finance/instruments")),
                list({ "number", "name" }, { equal("account_id") }) },
            { at(QStringLiteral("finance/sources")),
                list({ "document_no", "name" }, { equal("account_id") }) },
            { at(QStringLiteral("finance/loans")), list({ "contract_no", "bank" }) },
            { at(QStringLiteral("treasury/accounts")),
                list({ "name", "code" }, { equal("kind") }) },
            { at(QStringLiteral("treasury/accounts/%1/entries").arg(id)), book },
        };
    }();
    return all;
}

} // namespace

// The first pattern that matches wins, in the order of the table. The pointer stays valid while
// the program runs, since the table is static.
const DevListQuery *DevListQuery::of(const QString &path)
{
    for (const Listed &listed : lists()) {
        if (listed.path.match(path).hasMatch())
            return &listed.query;
    }
    return nullptr;
}

// False means that the request is not handled here, and `*response` is then left untouched.
bool DevListQuery::answer(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    if (request.method != "GET")
        return false;
    const DevListQuery *query = of(request.path);
    if (!query)
        return false;
    // A list that has run empty still answers, with no items, as long as its object has the
    // "items" key. Rows without any object answer too, starting from an empty shape.
    const QJsonArray rows = fixtures.rows(request.path);
    const QJsonObject shape = fixtures.object(request.path);
    // A path no list of the run has, or whose answer is no list.
    if ((rows.isEmpty() && shape.isEmpty())
        || (!shape.isEmpty() && !shape.contains(QStringLiteral("items"))))
        return false;
    *response = query->respond(rows, request, shape);
    return true;
}

QString DevListQuery::lower(const QString &text)
{
    // The dotted and dotless letters are replaced before toLower, which knows no Turkish rule and
    // would turn "I" into "i". With the replacement "ISPARTA" becomes "ısparta" and "İZMİR"
    // becomes "izmir".
    QString turkish = text;
    turkish.replace(QChar(0x0130), QLatin1Char('i'));
    turkish.replace(QLatin1Char('I'), QChar(0x0131));
    return turkish.toLower();
}

// Each word is looked for on its own, in any order and inside longer words: "20 bor" finds "PVC
// Boru 20 mm". A search without words holds for any text.
bool DevListQuery::holds(const QString &text, const QString &search)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString haystack = lower(text);
    const QStringList words = lower(search).split(space, Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

bool DevListQuery::finds(const QJsonObject &row, const QString &search) const
{
    const QString asked = search.trimmed();
    if (asked.isEmpty())
        return true;
    // With the prefix, the rest of the search must equal the row's id exactly, case included, and
    // the searched fields are not tried: "yarnelit:product:prd-7" finds only the row with the id
    // "prd-7".
    if (!idPrefix.isEmpty() && asked.startsWith(idPrefix))
        return DevFixtures::text(row, QStringLiteral("id")) == asked.mid(idPrefix.size());
    // The fields are joined by a line break, at which a search is split, so no word can match
    // across two fields: "ab" and "cd" are not found by "bc". Separate words may still match in
    // separate fields.
    QStringList texts;
    for (const QString &field : searched)
        texts << textOf(row.value(field));
    return holds(texts.join(QLatin1Char('\n')), asked);
}

// `asked` has to be trimmed by the caller. An empty one stands for a filter that was not sent and
// keeps the row.
bool DevListQuery::passes(const QJsonObject &row, const Filter &filter, const QString &asked) const
{
    if (asked.isEmpty())
        return true;
    const QJsonValue value = row.value(filter.field);
    switch (filter.test) {
    case Test::Equal:
        // `asked` is not empty at this point, so a filter whose `all` was left empty never takes
        // the first way out.
        return asked == filter.all || (filter.value ? filter.value(row) : textOf(value)) == asked;
    case Test::Flag:
        // Any other word counts as no filter and does not hide rows.
        if (asked != QLatin1String("true") && asked != QLatin1String("false"))
            return true;
        // `missing` also stands in for a value that is there but is no boolean, such as 1.
        return (value.isBool() ? value.toBool() : filter.missing)
            == (asked == QLatin1String("true"));
    case Test::From:
        // A row without a readable day fails as soon as either end is asked for. The asked day
        // itself is valid, because `matching` refuses a malformed one before it tests any row.
        return dayOf(value).isValid() && dayOf(value) >= isoDay(asked);
    case Test::To:
        return dayOf(value).isValid() && dayOf(value) <= isoDay(asked);
    case Test::Direction: {
        // An amount of zero is neither "IN" nor "OUT"; a word other than these two keeps every
        // row.
        const Value amount = DevDecimal::parse(textOf(value));
        return asked == QLatin1String("IN") ? amount > 0
            : asked == QLatin1String("OUT") ? amount < 0
                                            : true;
    }
    case Test::Overdue:
        // Only "true" filters; "false" keeps all rows and does not mean "not overdue". A row due
        // today is not overdue yet, and one that is fully paid drops out whatever its date.
        return asked != QLatin1String("true")
            || (dayOf(value).isValid()
                && dayOf(value) < QDate::fromString(DevFixtures::today(), Qt::ISODate)
                && DevDecimal::parse(textOf(row.value(QStringLiteral("remaining")))) != 0);
    }
    return true;
}

bool DevListQuery::matching(const QJsonArray &rows, const FakeRequest &request, QJsonArray *matches,
    FakeResponse *refusal) const
{
    // Both days stay invalid while their end is not asked for, and the checks below use that to
    // let an open period through.
    QDate first;
    QDate last;
    QString lastKey;
    for (const Filter &filter : filters) {
        if (filter.test != Test::From && filter.test != Test::To)
            continue;
        const QString asked = request.queryValue(filter.key).trimmed();
        if (asked.isEmpty())
            continue;
        const QDate day = isoDay(asked);
        // The refusal carries the key of the filter at fault, and no row has been looked at yet.
        if (!day.isValid()) {
            *refusal = DevFixtures::refused(
                QStringLiteral("Tarihi GG.AA.YYYY biçiminde girin."), filter.key);
            return false;
        }
        if (filter.test == Test::From) {
            first = day;
        } else {
            // The key of the end date is kept because the two refusals about the period as a whole
            // are reported against it.
            last = day;
            lastKey = filter.key;
        }
    }
    // An end equal to the start is allowed and makes a period of one day.
    if (first.isValid() && last.isValid() && last < first) {
        *refusal = DevFixtures::refused(
            QStringLiteral("Bitiş tarihi başlangıçtan önce olamaz."), lastKey);
        return false;
    }
    // daysTo leaves out one end, hence the + 1: 1 January to 31 December 2024 is 365 + 1 = 366
    // days and just passes a limit of 366. A period with an open end has no length to check.
    if (longestPeriod > 0 && first.isValid() && last.isValid()
        && first.daysTo(last) + 1 > longestPeriod) {
        *refusal = DevFixtures::refused(
            QStringLiteral("Dönem en fazla %1 gün olabilir.").arg(longestPeriod), lastKey);
        return false;
    }

    const QString search = request.queryValue(QStringLiteral("search"));
    // Matches are appended in the order of `rows`; nothing is sorted here.
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        bool shown = finds(row, search);
        for (const Filter &filter : filters)
            shown = shown && passes(row, filter, request.queryValue(filter.key).trimmed());
        if (shown)
            matches->append(row);
    }
    return true;
}

FakeResponse DevListQuery::respond(
    const QJsonArray &rows, const FakeRequest &request, QJsonObject shape) const
{
    QJsonArray matches;
    FakeResponse refusal;
    if (!matching(rows, request, &matches, &refusal))
        return refusal;
    // Grouping has to come before paging, so that the total and the pages count groups and not
    // rows. `totals` then receives the groups as its matches too.
    if (grouped)
        matches = grouped(matches, request, &shape);
    // Lists of the HR and field areas count their pages as "page_number".
    const QString page = request.query.hasQueryItem(QStringLiteral("page_number"))
        ? request.queryValue(QStringLiteral("page_number"))
        : request.queryValue(QStringLiteral("page"));
    const QJsonObject envelope
        = DevFixtures::envelope(matches, page, request.queryValue(QStringLiteral("page_size")));
    // The envelope's keys replace those of the same name in the shape, so a fixture's own items
    // and counts do not leak into the answer.
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        shape.insert(it.key(), it.value());
    const int size = envelope.value(QStringLiteral("page_size")).toInt();
    // Rounds up: 45 matches at 20 a page give (45 + 19) / 20 = 3 pages. No matches still make one
    // page. The size comes from the envelope and must be above zero.
    if (shape.contains(QStringLiteral("pages")))
        shape.insert(QStringLiteral("pages"), qMax(1, int((matches.size() + size - 1) / size)));

    // The period the answer covers, as asked.
    QString first;
    QString last;
    QJsonArray period;
    QJsonArray before;
    for (const Filter &filter : filters) {
        const QString asked = request.queryValue(filter.key).trimmed();
        if (asked.isEmpty() || (filter.test != Test::From && filter.test != Test::To))
            continue;
        (filter.test == Test::From ? first : last) = asked;
        // Only overwritten, never added: a shape without the key does not gain it.
        if (shape.contains(filter.key))
            shape.insert(filter.key, asked);
    }
    // A period with one open end keeps the label that the shape came with.
    if (shape.contains(QStringLiteral("period_label")) && !first.isEmpty() && !last.isEmpty())
        shape.insert(QStringLiteral("period_label"),
            isoDay(first).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                + isoDay(last).toString(QStringLiteral("dd.MM.yyyy")));
    if (totals) {
        // Walks all rows and not the matches, since a balance must not depend on the search. For 1
        // to 31 March, a row of 28 February goes to `before`, one of 10 March to `period`, and one
        // of 2 April to neither.
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            bool within = true;
            for (const Filter &filter : filters) {
                if (filter.test != Test::From && filter.test != Test::To)
                    continue;
                const QString asked = request.queryValue(filter.key).trimmed();
                within = within && passes(row, filter, asked);
                // Without a start nothing comes before the period, and an opening balance is then
                // zero. The list should have a single From filter, because each one appends the
                // row by itself.
                if (filter.test == Test::From && !asked.isEmpty()
                    && dayOf(row.value(filter.field)).isValid()
                    && dayOf(row.value(filter.field)) < isoDay(asked))
                    before.append(row);
            }
            if (within)
                period.append(row);
        }
        totals(&shape, matches, period, before);
    }
    return FakeResponse::json(shape);
}
