#include "InventoryRequests.h"

namespace InventoryRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    const QStringList product { "sku", "name", "barcode", "unit_id", "category_id", "tax_rate_id",
        "purchase_tax_rate_id", "sale_tax_rate_id", "purchase_price_net", "sale_price_net",
        "cash_sale_price_net", "min_stock", "brand", "model", "description", "is_active" };
    // The calculator's inputs behind the prices, as its answer gave them:
    // no part of the product.
    const QStringList calculation { "price_calculation", "price_calculation.*" };
    return {
        // The import's id is its key: sent again, the server answers the apply it
        // carried out first ("replayed") and writes no stock twice.
        keyed("import-apply", "POST", "/api/v1/imports/{id}/apply")
            .sentBy("ImportController::apply")
            .names("id")
            .carries({ "status" })
            .fills(QJsonObject { { "status", "APPLIED" } }),
        keyed("stock-movement", "POST", "/api/v1/stock/{receipts,issues}")
            .sentBy("InventoryController::submitMovement")
            .names("id")
            .carries({ "product_id", "warehouse_id", "quantity", "packaging_id", "unit_cost_net",
                "note" })
            .stamped("created_at")
            .decimal({ "quantity", "unit_cost_net" }),
        create("product-create", "POST", "/api/v1/products")
            .sentBy("InventoryController::saveProduct InventoryController::sendProduct "
                    "InventoryController::retryProduct")
            .names("sku")
            .carries(product)
            .fills(QJsonObject { { "is_active", true } })
            .stamped("created_at")
            .decimal({ "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock" })
            .anyCase({ "sku" })
            .ignores(calculation),
        change("product-update", "PATCH", "/api/v1/products/{id}")
            .sentBy("InventoryController::saveProduct InventoryController::sendProduct")
            .names("id")
            .carries(product)
            .expects("expected_price_version")
            .decimal({ "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock" })
            .anyCase({ "sku" })
            .ignores(calculation),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // A product found by a code, and a stock workbook matched to products.
        post("/api/v1/products/resolve", Kind::LookUp),
        post("/api/v1/imports/preview", Kind::Preview),
    };
}

} // namespace InventoryRequests
