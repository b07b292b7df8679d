#include "CountRequests.h"

namespace CountRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        keyed("count-start", "POST", "/api/v1/stock-counts")
            .sentBy("CountController::mutate")
            .names("id")
            .carries({ "warehouse_id", "status", "title", "scope" })
            .stamped("created_at"),
        keyed("count-entry", "POST", "/api/v1/stock-counts/{id}/entries")
            .sentBy("CountController::mutate")
            .names("id")
            .carries({ "product_id", "quantity" })
            .expects("expected_revision")
            .decimal({ "quantity" })
            .ignores({ "mode" }),
        keyed("count-apply", "POST", "/api/v1/stock-counts/{id}/apply")
            .sentBy("CountController::mutate")
            .names("id")
            .carries({ "status" })
            .expects("expected_revision"),
        // A cancel carries no key, and the count shows neither who cancelled it
        // nor when: its state alone cannot tell the person's cancel from
        // another's.
        action("count-cancel", "POST", "/api/v1/stock-counts/{id}/cancel")
            .sentBy("CountController::mutate")
            .names("id")
            .carries({ "state" })
            .fills(QJsonObject { { "state", "CANCELLED" } })
            .expects("expected_revision"),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // A count's review, and labels shown and made.
        post("/api/v1/stock-counts/*/preview", Kind::Preview),
        post("/api/v1/product-labels/preview", Kind::Preview),
        post("/api/v1/product-labels/pdf", Kind::Rendering),
    };
}

} // namespace CountRequests
