#include "QueryRoutes.h"

#include <QStringView>

namespace QueryRoutes {

namespace {

Route post(const char *path, Kind kind)
{
    return Route { QByteArrayView("POST"), QString::fromLatin1(path), kind };
}

// Whether `path` (without its query) is `pattern`, a star matching one
// whole, non-empty segment.
bool matches(QStringView pattern, QStringView path)
{
    while (!pattern.isEmpty() && !path.isEmpty()) {
        const qsizetype star = pattern.indexOf(QLatin1Char('*'));
        if (star < 0)
            return pattern == path;
        if (!path.startsWith(pattern.first(star)))
            return false;
        path = path.sliced(star);
        pattern = pattern.sliced(star + 1);
        const qsizetype end = path.indexOf(QLatin1Char('/'));
        const qsizetype segment = end < 0 ? path.size() : end;
        if (segment == 0)
            return false;
        path = path.sliced(segment);
    }
    return pattern.isEmpty() && path.isEmpty();
}

} // namespace

const QList<Route> &routes()
{
    // clang-format off
    static const QList<Route> table {
        // The company's electronic documents: the provider's connection
        // tried, a document's state asked.
        post("/api/v1/company/integration/test", Kind::LookUp),
        post("/api/v1/e-documents/*/query", Kind::LookUp),

        // Sales, the document centre, quotes and purchases: totals worked
        // out before a save.
        post("/api/v1/sales/calculate", Kind::Calculation),
        post("/api/v1/documents/forms/calculate", Kind::Calculation),
        post("/api/v1/quotes/calculate", Kind::Calculation),
        post("/api/v1/purchase-receipts/calculate", Kind::Calculation),

        // Products: found by a code, a quantity converted to the base unit
        // before a stock movement, pictures searched on the internet, a
        // photo archive matched to products.
        post("/api/v1/products/resolve", Kind::LookUp),
        post("/api/v1/stock/conversion", Kind::Check),
        post("/api/v1/products/*/photo-search", Kind::LookUp),
        post("/api/v1/photo-import/preview", Kind::Preview),

        // Counts, the stock workbook and labels.
        post("/api/v1/stock-counts/*/preview", Kind::Preview),
        post("/api/v1/imports/preview", Kind::Preview),
        post("/api/v1/product-labels/preview", Kind::Preview),
        post("/api/v1/product-labels/pdf", Kind::Rendering),

        // Catalogs, pricing and exchange rates: a price example and the
        // plans that their apply carries out.
        post("/api/v1/catalogs/prices/example", Kind::Calculation),
        post("/api/v1/catalogs/prices/preview", Kind::Preview),
        post("/api/v1/catalogs/manual-prices/preview", Kind::Preview),
        post("/api/v1/catalogs/stock/preview", Kind::Preview),
        post("/api/v1/catalogs/imports/preview", Kind::Preview),
        post("/api/v1/catalogs/imports/xlsx", Kind::Preview),
        post("/api/v1/catalogs/imports/pdf", Kind::Preview),
        post("/api/v1/catalogs/packages/preview", Kind::Preview),
        post("/api/v1/fx/prices/preview", Kind::Preview),

        // Finance, the treasury, personnel and field work: a posting's
        // effect shown before it is saved.
        post("/api/v1/finance/preview", Kind::Preview),
        post("/api/v1/treasury/preview", Kind::Preview),
        post("/api/v1/hr/attendance/preview", Kind::Preview),
        post("/api/v1/hr/payroll/preview", Kind::Preview),
        post("/api/v1/hr/payments/preview", Kind::Preview),
        post("/api/v1/field/dispatches/preview", Kind::Preview),
        post("/api/v1/field/work-orders/*/entries/preview", Kind::Preview),
        post("/api/v1/field/work-orders/*/billing/preview", Kind::Preview),
        post("/api/v1/field/vehicle-entries/preview", Kind::Preview),
    };
    // clang-format on
    return table;
}

const Route *routeOf(QByteArrayView method, const QString &path)
{
    if (method == QByteArrayView("GET"))
        return nullptr;
    QStringView bare(path);
    const qsizetype query = bare.indexOf(QLatin1Char('?'));
    if (query >= 0)
        bare = bare.first(query);
    for (const Route &route : routes()) {
        if (route.method == method && matches(route.path, bare))
            return &route;
    }
    return nullptr;
}

} // namespace QueryRoutes
