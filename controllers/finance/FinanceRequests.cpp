#include "FinanceRequests.h"

namespace FinanceRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        // An operation of any kind, with the fields its kind sends. What it
        // settles, schedules or classifies is applied to other records and
        // not read back with it; the records it acts on are named, not kept.
        keyed("finance-operation", "POST", "/api/v1/{finance,treasury}/operations")
            .sentBy("FinanceController::save")
            .names("id")
            .carries({ "kind", "amount", "currency", "entry_date", "description", "direction",
                "method", "due_date", "instrument_kind", "number", "bank", "drawer", "contract_no",
                "account_id", "treasury_account_id", "payment_reference", "code", "name",
                "account_kind", "reference", "destination_id" })
            .unread(QStringList { "allocations", "installments" }
                + under("allocations", { "charge_id", "amount" })
                + under("installments", { "due_date", "principal", "interest", "fee" })
                + paymentTerms("terms"))
            .ignores({ "source_id", "target_id", "entry_id", "transition", "endorsed_account_id" })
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
