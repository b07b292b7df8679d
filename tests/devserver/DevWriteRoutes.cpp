/*
 * Finds which records the path of a write names and refuses a body that points at others.
 * routeOf() matches a method and path against the table of routes() and collects the ids at the
 * braces. named() builds on it, adding the plain "id" of the record written, and for a path
 * outside the table asks the store which of its segments are records. refused() compares the body
 * with that list and then holds reversals to the ledger of their owner.
 */
#include "DevWriteRoutes.h"

#include <QJsonObject>
#include <QStringList>

namespace {

const QString kApi = QStringLiteral("/api/v1");

QStringList segments(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool brace(const QString &segment)
{
    return segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}

// The key by which a body names a record of the list `list` ("tax-rates":
// "tax_rate_id", "categories": "category_id").
QString keyOf(QString list)
{
    list.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The longer ending is tested first: "categories" becomes "category", where cutting a single
    // "s" would give "categorie" and a key that no body uses. A name without a final "s" is kept
    // whole.
    if (list.endsWith(QLatin1String("ies")))
        list = list.chopped(3) + QLatin1Char('y');
    else if (list.endsWith(QLatin1Char('s')))
        list.chop(1);
    return list + QStringLiteral("_id");
}

// A record that a body names by `key` on the write `path`, which must
// belong to the record the same body names by `owner`: a reversal names an
// entry of the ledger it is posted on.
struct Belonging
{
    const char *path;
    const char *key;
    // The list in the store where the id sent under `key` is looked up.
    const char *list;
    const char *owner;
};

// Posting and its preview are both listed, so a preview refuses the same reversal that the posting
// would.
const Belonging kBelongings[] = {
    { "/api/v1/field/vehicle-entries", "reversal_of_id", "/api/v1/field/vehicle-entries",
        "vehicle_id" },
    { "/api/v1/field/vehicle-entries/preview", "reversal_of_id", "/api/v1/field/vehicle-entries",
        "vehicle_id" },
};

} // namespace

const QList<DevWriteRoutes::Route> &DevWriteRoutes::routes()
{
    static const QList<Route> table {
        { "PATCH", QStringLiteral("/api/v1/users/{user_id}") },
        { "PATCH", QStringLiteral("/api/v1/customers/{customer_id}") },
        { "PATCH", QStringLiteral("/api/v1/suppliers/{supplier_id}") },
        { "PATCH", QStringLiteral("/api/v1/products/{product_id}") },
        { "PATCH", QStringLiteral("/api/v1/products/{product_id}/packagings/{packaging_id}") },
        { "PATCH", QStringLiteral("/api/v1/reference-data/categories/{category_id}") },
        { "PATCH", QStringLiteral("/api/v1/reference-data/units/{unit_id}") },
        { "PATCH", QStringLiteral("/api/v1/reference-data/warehouses/{warehouse_id}") },
        { "PATCH", QStringLiteral("/api/v1/reference-data/tax-rates/{tax_rate_id}") },
        { "PATCH", QStringLiteral("/api/v1/quotes/{quote_id}") },
        { "PATCH", QStringLiteral("/api/v1/quotes/{quote_id}/status") },
        { "PATCH", QStringLiteral("/api/v1/quotes/{quote_id}/visibility") },
        { "PUT", QStringLiteral("/api/v1/hr/employees/{employee_id}") },
        { "PUT", QStringLiteral("/api/v1/hr/jobs/{job_id}") },
        { "PUT", QStringLiteral("/api/v1/field/teams/{team_id}") },
        { "PUT", QStringLiteral("/api/v1/field/vehicles/{vehicle_id}") },
        { "PUT", QStringLiteral("/api/v1/field/teams/{team_id}/memberships/{membership_id}") },
        { "PUT", QStringLiteral("/api/v1/fx/products/{product_id}/basis") },
        { "PUT", QStringLiteral("/api/v1/catalogs/entries/{entry_id}/product") },
        { "PUT", QStringLiteral("/api/v1/catalogs/rules/{supplier_id}/{manufacturer_id}"), false },
        { "PUT", QStringLiteral("/api/v1/company/settings") },
        { "PUT", QStringLiteral("/api/v1/pos/settings") },
        { "PUT", QStringLiteral("/api/v1/photo-search/settings") },
    };
    return table;
}

bool DevWriteRoutes::routedOnly(const QByteArray &method)
{
    return method == "PATCH" || method == "PUT" || method == "DELETE";
}

const DevWriteRoutes::Route *DevWriteRoutes::routeOf(
    const QByteArray &method, const QString &path, QList<Named> *named)
{
    const QStringList asked = segments(path);
    for (const Route &route : routes()) {
        const QStringList parts = segments(route.path);
        // Empty segments were dropped by segments(), so a doubled or trailing slash does not
        // change the count or the match.
        if (route.method != method || parts.size() != asked.size())
            continue;
        QList<Named> found;
        bool matches = true;
        for (qsizetype i = 0; i < parts.size() && matches; ++i) {
            // A brace takes whatever id stands there; other segments must be equal. The id is not
            // looked up in the store, so a route can match a record that does not exist.
            if (brace(parts.at(i)))
                found.append({ parts.at(i).mid(1).chopped(1), asked.at(i) });
            else
                matches = parts.at(i) == asked.at(i);
        }
        if (!matches)
            continue;
        // Written only on a match, so a caller's list stays as it was when no route is found.
        if (named)
            *named = found;
        return &route;
    }
    return nullptr;
}

QList<DevWriteRoutes::Named> DevWriteRoutes::named(
    const DevFixtures &fixtures, const QByteArray &method, const QString &path)
{
    QList<Named> found;
    if (const Route *route = routeOf(method, path, &found)) {
        // PATCH on "/api/v1/products/5/packagings/7" gives product_id 5, packaging_id 7 and id 7.
        // Settings routes have no braces, and the test for an empty list keeps constLast() from
        // being called on nothing.
        if (route->writesLast && !found.isEmpty())
            found.append({ QStringLiteral("id"), found.constLast().id });
        return found;
    }
    if (!path.startsWith(kApi + QLatin1Char('/')))
        return found;
    const QStringList parts = segments(path.mid(kApi.size()));
    QString list = kApi;
    // Each segment is tried as the id in the list spelled by all segments before it. For
    // "/api/v1/field/teams/3/memberships" the store is asked for "teams" in "/field", then for "3"
    // in "/field/teams", which gives team_id 3, then for "memberships" below that.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        list += QLatin1Char('/') + parts.at(i);
        if (!fixtures.row(list, parts.at(i + 1)).isEmpty())
            found.append({ keyOf(parts.at(i)), parts.at(i + 1) });
    }
    return found;
}

bool DevWriteRoutes::refused(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    const QJsonObject body = request.json().toObject();
    if (body.isEmpty())
        return false;
    for (const Named &record : named(fixtures, request.method, request.path)) {
        // A key left out is fine, but one that is sent must be the same text as in the path: null
        // or the number 5 does not equal "5" and is refused.
        const QJsonValue sent = body.value(record.key);
        if (sent.isUndefined() || sent == QJsonValue(record.id))
            continue;
        *response = DevFixtures::refused(
            QStringLiteral("\"%1\" adresteki kayıttan başka bir kaydı gösteriyor; bir istek "
                           "yalnız adresinin gösterdiği kaydı değiştirir.")
                .arg(record.key),
            record.key);
        return true;
    }
    for (const Belonging &belonging : kBelongings) {
        const QString key = QLatin1String(belonging.key);
        if (request.method != "POST" || request.path != QLatin1String(belonging.path)
            || !body.value(key).isString())
            continue;
        const QJsonObject named
            = fixtures.row(QLatin1String(belonging.list), body.value(key).toString());
        const QString owner = QLatin1String(belonging.owner);
        // An id of no entry is passed over by this check. For an entry that exists, the owners are
        // compared as JSON values, so a body that leaves out its vehicle is refused when the entry
        // has one.
        if (named.isEmpty() || named.value(owner) == body.value(owner))
            continue;
        *response = DevFixtures::refused(
            QStringLiteral("\"%1\" başka bir kaydın hareketini gösteriyor; ters kayıt yalnız "
                           "\"%2\" kaydının kendi hareketini düzeltir.")
                .arg(key, owner),
            key);
        return true;
    }
    return false;
}
