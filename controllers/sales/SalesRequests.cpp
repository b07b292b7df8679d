#include "SalesRequests.h"

#include "PosRows.h"

namespace SalesRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    // A sale as the quick sale and the document centre send it; its currency
    // is kept as its snapshot, its payment terms are not read back.
    const auto sale = [](const QString &name, const QString &path, const QString &senders) {
        return keyed(name, "POST", path)
            .sentBy(senders)
            .names("id")
            .carries(QStringList { "kind", "customer_id", "warehouse_id", "title", "notes", "lines",
                         "document_no", "status", "reversed_by" }
                + documentLines() + documentCurrency())
            .unread(QStringList { "allow_negative_stock" } + paymentTerms())
            .stamped("created_at")
            .decimal({ "quantity", "unit_price_net", "discount_rate" })
            .renames({ { "fx", "fx_snapshot" } });
    };
    // The fiscal device a receipt is printed on goes with the receipt's
    // writes for the server to check; it is no part of the receipt.
    const QStringList device = QStringList { "device" }
        + under("device", { "terminal_id", "receipt_limit", "sections" })
        + under("device.sections", PosRows::keys(PosRows::deviceSection()));
    return {
        sale("sale-create", "/api/v1/sales",
            "BusinessController::sendPending DocumentsController::keepWrite"),
        // An invoice made in the document centre from its own lines.
        sale("document-invoice", "/api/v1/sales/invoice", "DocumentsController::keepWrite"),
        keyed("sale-invoice", "POST", "/api/v1/sales/{id}/invoice")
            .sentBy("BusinessController::sendPending DocumentsController::keepWrite")
            .names("id")
            .carries({ "kind", "source_sale_id", "document_no", "status", "reversed_by" })
            .stamped("created_at"),
        // A prepare goes once: its record is the person's when it is of the kind
        // sent, still prepared, and made after the send by the server's clock.
        keyed("e-document-prepare", "POST", "/api/v1/sales/{id}/e-document")
            .sentBy("BusinessController::prepareEDocument")
            .names("id")
            .carries({ "kind", "status", "receiver_alias" })
            .fills(QJsonObject { { "status", "PREPARED" } })
            .stamped("created_at"),
        // The confirmations the person gave go with the send only.
        keyed("e-document-send", "POST", "/api/v1/e-documents/{id}/send")
            .sentBy("BusinessController::sendEDocument")
            .names("id")
            .carries({ "status" })
            .ignores({ "confirm_send", "confirm_live" }),
        // The settings come back whole but for the service account's password.
        change("company-settings", "PUT", "/api/v1/company/settings")
            .sentBy("BusinessController::saveCompany")
            .carries(QStringList { "profile", "integration", "username", "credentials_configured" }
                + under("profile",
                    { "legal_name", "tax_number", "tax_office", "is_demo", "address", "city",
                        "district", "postal_code", "country", "phone", "email", "website" })
                + under("integration",
                    { "provider", "environment", "efatura_enabled", "earsiv_enabled",
                        "invoice_prefix", "sender_alias" }))
            .unread({ "password" })
            .expects("expected_revision")
            .ignores({ "clear_credentials" }),
        change("pos-settings", "PUT", "/api/v1/pos/settings")
            .sentBy("PosController::saveSettings")
            .carries(QStringList { "enabled", "terminal_id", "departments" }
                + under("departments", PosRows::keys(PosRows::department())))
            .expects("expected_revision")
            .decimal(PosRows::keys(PosRows::department()))
            .anyCase({ "terminal_id" }),
        // A receipt is prepared once: it is the person's when it carries the
        // payment sent, is still prepared, and was made after the send.
        keyed("pos-receipt-prepare", "POST", "/api/v1/sales/{id}/pos-receipt")
            .sentBy("PosController::prepare")
            .names("id")
            .carries({ "status", "sale_id", "payment" })
            .ignores(device)
            .fills(QJsonObject { { "status", "PREPARED" } })
            .stamped("created_at"),
        keyed("pos-receipt-claim", "POST", "/api/v1/pos/receipts/{id}/claim")
            .sentBy("PosController::send")
            .names("id")
            .carries({ "status", "attempt_id" })
            .ignores(device + QStringList { "confirm_send" }),
        // The device's answer to an attempt goes to the server as it came:
        // its keys are the device's.
        action("pos-receipt-report", "POST", "/api/v1/pos/receipts/{id}/{action}")
            .sentBy("PosController::report PosController::markUnknown PosController::cancel")
            .names("id")
            .carries({ "status", "attempt_id" })
            .ignores({ "*" }),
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
