#include "DocumentRequests.h"

namespace DocumentRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        keyed("document-create", "POST", "/api/v1/documents/forms")
            .sentBy("DocumentsController::sendPending")
            .names("id")
            .carries({ "kind", "customer_id", "lines", "document_no", "status", "reversed_by" })
            .stamped("created_at")
            .decimal({ "quantity", "unit_price_net", "discount_rate" }),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // Totals worked out before a save.
        post("/api/v1/documents/forms/calculate", Kind::Calculation),
    };
}

} // namespace DocumentRequests
