#include "FinanceRequests.h"

namespace FinanceRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        keyed("finance-operation", "POST", "/api/v1/{finance,treasury}/operations")
            .sentBy("FinanceController::sendPending")
            .names("id")
            .carries({ "kind", "amount", "currency", "entry_date", "description" })
            .stamped("created_at")
            .decimal({ "amount", "rate" }),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // A posting's effect shown before it is saved.
        post("/api/v1/finance/preview", Kind::Preview),
        post("/api/v1/treasury/preview", Kind::Preview),
    };
}

} // namespace FinanceRequests
