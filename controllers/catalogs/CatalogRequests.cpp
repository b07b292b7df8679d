/*
 * Builds two tables that describe this area's server requests as data: the writes, each with its
 * route, the method that sends it and its fields, and the POST routes that only calculate or
 * preview. The two meet in the plan flow, where a preview route listed in the second table
 * produces a plan that an apply row in the first carries out. Nothing is sent from here and no
 * state is kept, so each call builds its list anew.
 */
#include "CatalogRequests.h"

namespace CatalogRequests {

// The sender names are plain strings, so the compiler won't notice when a controller method is
// renamed. Every field marked decimal is also listed as carried in the same row.
QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    // One pattern stands for six apply routes, for example `/api/v1/catalogs/stock/{id}/apply`;
    // the `imports/xlsx` alternative spans two path segments.
    const QString plans = QStringLiteral(
        "/api/v1/catalogs/{prices,manual-prices,stock,imports,imports/xlsx,packages}/{id}/apply");
    // The rows that change a standing record expect a revision, while the two apply rows name only
    // the plan's id and carry its status.
    return {
        keyed("catalog-rule", "PUT", "/api/v1/catalogs/rules/{id}/{id}")
            .sentBy("CatalogController::saveRule")
            .names("id")
            .carries({ "discount_rate", "markup_rate", "profit_basis", "cash_discount_rate",
                "purchase_tax_rate_id", "sale_tax_rate_id", "valid_from", "valid_until",
                "product_id" })
            .expects("expected_revision")
            .decimal({ "discount_rate", "markup_rate", "cash_discount_rate" }),
        keyed("supplier-discount", "POST", "/api/v1/catalogs/suppliers/{id}/discount")
            .sentBy("CatalogController::saveSupplierDiscount")
            .names("supplier_id")
            .carries({ "discount_rate" })
            .expects("expected_revision")
            .decimal({ "discount_rate" }),
        // The product's unit the link was chosen at is kept with the entry;
        // the warnings the person accepted are not.
        keyed("catalog-link", "PUT", "/api/v1/catalogs/entries/{id}/product")
            .sentBy("CatalogController::link")
            .names("id")
            .carries({ "product_id" })
            .expects("expected_revision")
            .ignores({ "acknowledged_warnings" })
            .renames({ { "unit_id", "product_unit_id" } }),
        keyed("catalog-apply", "POST", plans)
            .sentBy("CatalogController::applyPlan")
            .names("id")
            .carries({ "status" }),
        action("fx-refresh", "POST", "/api/v1/fx/rates/refresh")
            .sentBy("FxController::loadRates")
            .carries({ "rates" }),
        keyed("fx-basis", "PUT", "/api/v1/fx/products/{id}/basis")
            .sentBy("FxController::saveBasis")
            .names("product_id")
            .carries({ "purchase_currency", "purchase_price", "sale_currency", "sale_price" })
            .expects("expected_revision")
            .decimal({ "purchase_price", "sale_price" }),
        keyed("fx-price-apply", "POST", "/api/v1/fx/prices/{id}/apply")
            .sentBy("FxController::applyPrices")
            .names("id")
            .carries({ "status" }),
    };
}

// These are POSTs too, so the HTTP method alone can't tell them from the writes above.
QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    // The workbook and PDF routes preview without a `/preview` ending, so the path's last part
    // doesn't identify a preview. Paths stand here without the query that an upload appends.
    return {
        // A price example and the plans that their apply carries out.
        post("/api/v1/catalogs/prices/example", Kind::Calculation),
        post("/api/v1/catalogs/prices/preview", Kind::Preview),
        post("/api/v1/catalogs/manual-prices/preview", Kind::Preview),
        post("/api/v1/catalogs/stock/preview", Kind::Preview),
        post("/api/v1/catalogs/imports/preview", Kind::Preview),
        post("/api/v1/catalogs/imports/xlsx", Kind::Preview),
        post("/api/v1/catalogs/imports/pdf", Kind::Preview),
        post("/api/v1/catalogs/packages/preview", Kind::Preview),
        post("/api/v1/fx/prices/preview", Kind::Preview),
    };
}

} // namespace CatalogRequests
