/*
 * Describes, as data, the writes that the commerce screens send and the POST requests that only
 * calculate. One function builds a table with a row for each write: its method, path, body fields
 * and, where it has one, the field that carries the expected version. The other lists the
 * calculation routes apart from those writes. Nothing is sent from here; controllers refer to a
 * row by its name, so names, paths and fields must stay in step with the bodies they build.
 */
#include "CommerceRequests.h"

namespace CommerceRequests {

QList<WriteTable::Row> writes()
{
    using namespace WriteTable;
    // A customer's card and a supplier's, alike.
    const auto cards = [](const QString &kind) {
        // `kind` is both the last path segment and the row name's prefix. ContactController
        // derives its row names from its own path the same way: "/api/v1/customers" gives
        // "customers-create" and "customers-update". Changing one side alone breaks the match.
        const QString path = QStringLiteral("/api/v1/") + kind;
        const QStringList fields { "name", "type", "phone", "email", "tax_office", "tax_number",
            "address", "city", "district", "country", "is_active" };
        // ContactController::saveCard removes "is_active" from a new card's body, so the create
        // row supplies true for it. The update row names the version field instead, because a
        // change sent again after it was carried out is refused by that version.
        return QList<Row> {
            create(kind + QStringLiteral("-create"), "POST", path)
                .sentBy("ContactController::holdCard")
                .names("name")
                .carries(fields)
                .fills(QJsonObject { { "is_active", true } })
                .stamped("created_at")
                .anyCase({ "email" }),
            change(kind + QStringLiteral("-update"), "PATCH", path + QStringLiteral("/{id}"))
                .sentBy("ContactController::holdCard")
                .names("id")
                .carries(fields)
                .expects("expected_updated_at")
                .anyCase({ "email" }),
        };
    };
    const QStringList fx = documentCurrency();
    const QStringList terms = paymentTerms();
    const QHash<QString, QString> snapshot { { "fx", "fx_snapshot" } };
    // Shared by the create and revision rows. "status" is left out here: the create row adds it,
    // while an existing quote changes it through "quote-status".
    const QStringList quote = QStringList { "title", "customer_id", "notes", "lines", "issuer_name",
        "issuer_details", "valid_until", "currency" }
        + fx + documentLines();
    QList<Row> rows = cards(QStringLiteral("customers")) + cards(QStringLiteral("suppliers"));
    // Revision, status and delivery all expect the quote's revision. Archiving expects a separate
    // visibility revision and is not marked as keeping revisions.
    rows += QList<Row> {
        keyed("quote-create", "POST", "/api/v1/quotes")
            .sentBy("CommerceController::sendQuote")
            .names("id")
            .carries(quote + QStringList { "status" })
            .stamped("created_at")
            .keepsRevisions()
            .decimal({ "quantity", "unit_price_net", "discount_rate", "rate" })
            .renames(snapshot),
        change("quote-revision", "PATCH", "/api/v1/quotes/{id}")
            .sentBy("CommerceController::sendQuote")
            .names("id")
            .carries(quote)
            .expects("expected_revision")
            .keepsRevisions()
            .decimal({ "quantity", "unit_price_net", "discount_rate", "rate" })
            .renames(snapshot),
        action("quote-status", "PATCH", "/api/v1/quotes/{id}/status")
            .sentBy("CommerceController::setStatus")
            .names("id")
            .carries({ "status" })
            .expects("expected_revision")
            .keepsRevisions(),
        // The delivery names the revision it was made on; the warehouse comes
        // back by its code and the payment terms not at all.
        action("quote-delivery", "POST", "/api/v1/quotes/{id}/delivery")
            .sentBy("CommerceController::deliverQuote")
            .names("id")
            .carries({ "reference_number", "note", "revision" })
            .unread(QStringList { "warehouse_id", "allow_negative_stock" } + terms)
            .expects("expected_revision")
            .keepsRevisions(),
        keyed("quote-visibility", "PATCH", "/api/v1/quotes/{id}/visibility")
            .sentBy("CommerceController::setQuoteArchived")
            .names("id")
            .carries({ "is_archived" })
            .expects("expected_visibility_revision"),
        keyed("purchase-receipt", "POST", "/api/v1/purchase-receipts")
            .sentBy("PurchaseController::receive")
            .names("id")
            .carries(QStringList { "supplier_id", "warehouse_id", "reference_number", "note",
                         "document_date", "lines" }
                + under("lines",
                    { "product_id", "description", "quantity", "unit_price_net", "discount_rate",
                        "tax_rate_id" })
                + fx)
            .unread(terms)
            .stamped("created_at")
            .decimal({ "quantity", "unit_cost_net" })
            .renames(snapshot),
    };
    return rows;
}

QList<QueryRoutes::Route> queries()
{
    using QueryRoutes::Kind;
    using QueryRoutes::post;
    // These use POST like the creates, and their paths extend the create paths, so only the full
    // path tells them apart.
    return {
        // Totals worked out before a save.
        post("/api/v1/quotes/calculate", Kind::Calculation),
        post("/api/v1/purchase-receipts/calculate", Kind::Calculation),
    };
}

} // namespace CommerceRequests
