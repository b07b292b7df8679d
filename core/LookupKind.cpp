/*
 * Describes in one table how each kind of record is searched, and turns an entry into a request
 * path, display texts and the fields its rows are checked for. The small builder functions take an
 * entry by value, set one aspect of it and return it, so they can be nested in buildTable().
 * find() hands out pointers into that table, which does not change once it is built. A search uses
 * requestPath() before sending; for the answer, rowFields() comes first and compose() then works
 * on the checked rows.
 */
#include "LookupKind.h"

#include "ApiPath.h"
#include "ProductRecord.h"

#include <QHash>

namespace {

const QString kSeparator = QStringLiteral(" · ");

LookupKind kind(const char *name, const char *path)
{
    LookupKind k;
    k.name = QLatin1String(name);
    k.path = QLatin1String(path);
    return k;
}

LookupKind activeOnly(LookupKind k)
{
    k.activeOnly = true;
    return k;
}

// The fixed filter goes with every search of the kind: financeSuppliers reads the same resource as
// financeAccounts, narrowed by "kind=SUPPLIER".
LookupKind withFilter(LookupKind k, const char *key, const char *value)
{
    k.filterKey = QLatin1String(key);
    k.filterValue = QLatin1String(value);
    return k;
}

LookupKind scopedByQuery(LookupKind k, const char *parameter)
{
    k.scope = LookupKind::Scope::Query;
    k.scopeParameter = QLatin1String(parameter);
    return k;
}

// The suffix follows the scope segment: fieldWorkVisits with scope "7" reads
// "/field/work-orders/7/visits". Without its optional scope, catalogCategories reads
// "/catalogs/categories".
LookupKind scopedByPath(LookupKind k, LookupKind::Scope scope, const char *suffix)
{
    k.scope = scope;
    k.pathSuffix = QLatin1String(suffix);
    return k;
}

LookupKind displayed(LookupKind k, LookupKind::Display display)
{
    k.display = display;
    return k;
}

QHash<QString, LookupKind> buildTable()
{
    using Scope = LookupKind::Scope;
    using Display = LookupKind::Display;
    // The name is the key for find(), but pageParameter() and rowFields() also decide by it, so
    // renaming an entry can change its request and its checks. Names must be unique: of two equal
    // ones the table would keep only the later.
    const LookupKind kinds[] = {
        activeOnly(kind("products", "/products")),
        activeOnly(kind("customers", "/customers")),
        activeOnly(kind("suppliers", "/suppliers")),
        kind("catalogs", "/catalogs"),
        kind("manufacturers", "/catalogs/manufacturers"),
        scopedByPath(kind("catalogCategories", "/catalogs"), Scope::OptionalSegment, "/categories"),
        activeOnly(kind("warehouses", "/lookups/warehouses")),
        kind("categories", "/lookups/categories"),
        kind("units", "/lookups/units"),
        activeOnly(kind("tax-rates", "/lookups/tax-rates")),
        kind("counts", "/stock-counts"),
        kind("dispatchSources", "/documents/dispatch-sources"),
        kind("employees", "/hr/employees"),
        kind("jobs", "/hr/jobs"),
        kind("hrCustomers", "/hr/customers"),
        kind("financeAccounts", "/finance/accounts"),
        withFilter(kind("financeSuppliers", "/finance/accounts"), "kind", "SUPPLIER"),
        displayed(scopedByQuery(kind("financeDues", "/finance/dues"), "account_id"), Display::Due),
        scopedByQuery(kind("treasuryAccounts", "/treasury/accounts"), "kind"),
        activeOnly(kind("fieldTeams", "/field/teams")),
        displayed(activeOnly(kind("fieldVehicles", "/field/vehicles")), Display::Vehicle),
        activeOnly(kind("fieldEmployees", "/field/employees")),
        displayed(scopedByQuery(kind("fieldJobs", "/field/jobs"), "customer_id"), Display::Job),
        displayed(kind("fieldWorkOrders", "/field/work-orders"), Display::WorkOrder),
        displayed(scopedByPath(kind("fieldWorkVisits", "/field/work-orders"),
                      Scope::RequiredSegment, "/visits"),
            Display::WorkVisit),
    };
    QHash<QString, LookupKind> table;
    for (const LookupKind &k : kinds)
        table.insert(k.name, k);
    return table;
}

QString text(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

} // namespace

const LookupKind *LookupKind::find(const QString &name)
{
    // Thread-safe initialization of a function-local static.
    static const QHash<QString, LookupKind> table = buildTable();
    const auto it = table.constFind(name);
    return it == table.constEnd() ? nullptr : &it.value();
}

// The name decides here, not the path. The prefix takes in each kind that starts with "field",
// while "financeAccounts" keeps "page"; a new kind whose name starts with "field" gets
// "page_number" without further code.
QString LookupKind::pageParameter() const
{
    if (name == QLatin1String("employees") || name == QLatin1String("jobs")
        || name == QLatin1String("hrCustomers") || name.startsWith(QLatin1String("field")))
        return QStringLiteral("page_number");
    return QStringLiteral("page");
}

QString LookupKind::requestPath(int page, const QString &text, const QString &scopeId) const
{
    QString resource = path;
    if (scope == Scope::RequiredSegment || scope == Scope::OptionalSegment) {
        const QString segment = ApiPath::segment(scopeId);
        // An empty required scope, or one that cannot be a segment, sends nothing.
        if (segment.isEmpty() && (scope == Scope::RequiredSegment || !scopeId.isEmpty()))
            return QString();
        if (!segment.isEmpty())
            resource += QLatin1Char('/') + segment;
        resource += pathSuffix;
    }

    // Page 2 of "products" with the text "kablo" gives
    // "/api/v1/products?page=2&page_size=20&search=kablo&is_active=true". A page below 1 is sent
    // as 1.
    QByteArray query = pageParameter().toLatin1() + '=' + QByteArray::number(qMax(page, 1));
    query += "&page_size=" + QByteArray::number(PageSize);
    // Values pass through ApiPath::queryValue() before toLatin1(), which cannot carry letters
    // outside Latin-1 such as "ş".
    if (scope == Scope::Query && !scopeId.isEmpty())
        query += '&' + scopeParameter.toLatin1() + '=' + ApiPath::queryValue(scopeId).toLatin1();
    if (!filterKey.isEmpty())
        query += '&' + filterKey.toLatin1() + '=' + ApiPath::queryValue(filterValue).toLatin1();
    // The parameter is sent even when the text is empty.
    query += "&search=" + ApiPath::queryValue(searchText(text)).toLatin1();
    if (activeOnly)
        query += "&is_active=true";

    return QStringLiteral("/api/v1") + resource + QLatin1Char('?') + QString::fromLatin1(query);
}

void LookupKind::compose(QVariantMap &row) const
{
    // Reads the row at the moment of the call and writes the separator even when one of the two
    // texts is missing.
    const auto join = [&row](const char *first, const char *second) {
        return text(row, first) + kSeparator + text(row, second);
    };
    // Vehicle, Job and Due build the new "name" from the row's own "name", so a row must be
    // composed only once: a second pass would turn "P1 · Van" into "P1 · P1 · Van".
    switch (display) {
    case Display::Record:
        break;
    case Display::Vehicle:
        row.insert(QStringLiteral("name"), join("plate", "name"));
        row.insert(QStringLiteral("code"), text(row, "plate"));
        break;
    case Display::WorkOrder:
        row.insert(QStringLiteral("name"), join("work_no", "title"));
        row.insert(QStringLiteral("code"), text(row, "work_no"));
        break;
    case Display::Job:
        row.insert(QStringLiteral("name"), join("name", "customer_name"));
        break;
    case Display::WorkVisit:
        row.insert(QStringLiteral("name"), join("period", "team_name"));
        row.insert(QStringLiteral("code"), text(row, "dispatch_no"));
        break;
    case Display::Due:
        row.insert(QStringLiteral("name"), join("description", "name"));
        row.insert(QStringLiteral("code"), text(row, "remaining") + QStringLiteral(" TRY"));
        break;
    }
}

// The sets are static, so the returned reference stays valid after the call. Products and tax
// rates are chosen by name but dues by their display, so another kind displayed as Due would be
// checked as one too.
const AnswerReader::Fields &LookupKind::rowFields() const
{
    using AnswerReader::Kind;
    // Every pick takes the row's id: a row without one is never offered.
    static const AnswerReader::Fields record { { "id", Kind::Id } };
    static const AnswerReader::Fields product = record + ProductRecord::values();
    static const AnswerReader::Fields taxRate
        = record + AnswerReader::Fields { { "rate_percent", Kind::Decimal, true } };
    static const AnswerReader::Fields due = record
        + AnswerReader::Fields { { "remaining", Kind::Decimal, true },
              { "charge_id", Kind::Text, true } };
    if (name == QLatin1String("products"))
        return product;
    if (name == QLatin1String("tax-rates"))
        return taxRate;
    if (display == Display::Due)
        return due;
    return record;
}

QString LookupKind::searchText(const QString &text)
{
    QString cut = text.trimmed();
    if (cut.size() > MaxSearchLength) {
        // With 127 plain letters followed by an emoji the text has 129 units, and a cut at 128
        // would keep half of the pair; the length drops to 127 and the emoji goes whole. Reading
        // at(length) is in range because the text is longer than the limit.
        qsizetype length = MaxSearchLength;
        if (cut.at(length - 1).isHighSurrogate() && cut.at(length).isLowSurrogate())
            --length;
        cut.truncate(length);
    }
    return cut;
}
