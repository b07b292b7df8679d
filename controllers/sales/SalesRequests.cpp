#include "SalesRequests.h"

namespace SalesRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    return {
        keyed("sale-create", "POST", "/api/v1/sales")
            .sentBy("BusinessController::sendPending DocumentsController::sendPending")
            .names("id")
            .carries({ "kind", "customer_id", "lines", "document_no", "status", "reversed_by" })
            .stamped("created_at")
            .decimal({ "quantity", "unit_price_net", "discount_rate" }),
        keyed("sale-invoice", "POST", "/api/v1/sales/{id}/invoice")
            .sentBy("BusinessController::sendPending DocumentsController::sendPending")
            .names("id")
            .carries({ "kind", "source_sale_id", "document_no", "status", "reversed_by" })
            .stamped("created_at"),
        // A prepare goes once: its record is the person's when it is of the kind
        // sent, still prepared, and made after the send by the server's clock.
        keyed("e-document-prepare", "POST", "/api/v1/sales/{id}/e-document")
            .sentBy("BusinessController::prepareEDocument")
            .names("id")
            .carries({ "kind", "status" })
            .fills(QJsonObject { { "status", "PREPARED" } })
            .stamped("created_at"),
        keyed("e-document-send", "POST", "/api/v1/e-documents/{id}/send")
            .sentBy("BusinessController::sendEDocument")
            .names("id")
            .carries({ "status" }),
        // The settings come back whole but for the service account's password.
        change("company-settings", "PUT", "/api/v1/company/settings")
            .sentBy("BusinessController::saveCompany")
            .carries({ "profile", "integration", "username", "credentials_configured" })
            .unread({ "password" })
            .expects("expected_revision")
            .ignores({ "clear_credentials" }),
        change("pos-settings", "PUT", "/api/v1/pos/settings")
            .sentBy("PosController::saveSettings")
            .carries({ "enabled", "terminal_id", "departments" })
            .expects("expected_revision")
            .decimal({ "tax_rate", "section_no" })
            .anyCase({ "terminal_id" }),
        // A receipt is prepared once: it is the person's when it carries the
        // payment sent, is still prepared, and was made after the send.
        keyed("pos-receipt-prepare", "POST", "/api/v1/sales/{id}/pos-receipt")
            .sentBy("PosController::prepare")
            .names("id")
            .carries({ "status", "sale_id", "payment" })
            .fills(QJsonObject { { "status", "PREPARED" } })
            .stamped("created_at"),
        keyed("pos-receipt-claim", "POST", "/api/v1/pos/receipts/{id}/claim")
            .sentBy("PosController::send")
            .names("id")
            .carries({ "status" }),
        action("pos-receipt-report", "POST", "/api/v1/pos/receipts/{id}/{action}")
            .sentBy("PosController::report PosController::markUnknown PosController::cancel")
            .names("id")
            .carries({ "status" }),
    };
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    return {
        // The provider's connection tried, a document's state asked, and a
        // sale's totals worked out before a save.
        post("/api/v1/company/integration/test", Kind::LookUp),
        post("/api/v1/e-documents/*/query", Kind::LookUp),
        post("/api/v1/sales/calculate", Kind::Calculation),
    };
}

} // namespace SalesRequests
