#include "DocumentRequests.h"

namespace DocumentRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        // A form of any kind, with the fields its kind sends: a delivery or
        // order its party, warehouse and lines, a dispatch note its source and
        // shipment, a receipt its amount and payment.
        keyed("document-create", "POST", "/api/v1/documents/forms")
            .sentBy("DocumentsController::keepWrite")
            .names("id")
            .carries(
                QStringList { "kind", "customer_id", "supplier_id", "warehouse_id", "title",
                    "notes", "document_date", "reference", "lines", "source_delivery_id",
                    "source_sale_id", "shipment_at", "shipping_address", "plate", "driver",
                    "receiver", "amount", "payment_method", "document_no", "status", "reversed_by" }
                + documentLines())
            .stamped("created_at")
            .decimal({ "quantity", "unit_price_net", "discount_rate", "amount" }),
        // A receipt reversed: it shows its reversal, and not the reason given.
        keyed("document-reverse", "POST", "/api/v1/documents/forms/{id}/reverse")
            .sentBy("DocumentsController::keepWrite")
            .names("id")
            .carries({ "status", "reversed_by" })
            .unread({ "reason" }),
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
