#include "SalesAnswers.h"

#include "PosRows.h"

namespace SalesAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::party;
using AnswerRoutes::under;

namespace {

// What a document's snapshot shows as it was printed: the company, the
// party, the shipment and its notes, the totals, and the products it left
// below zero.
Fields printed()
{
    return shownTexts({ "driver", "notes", "plate", "receiver", "reference", "shipment_at",
               "shipping_address", "source_number", "stock_effect", "title", "warehouse_name",
               "company.legal_name", "reversal_of" })
        + Fields { shown("company", Kind::Record), shown("document_date", Kind::Date),
              shown("negative_stock", Kind::Records), shown("negative_stock.*.sku"),
              shown("negative_stock.*.balance", Kind::Decimal) }
    + shownAs(Kind::Decimal, { "subtotal", "discount_total", "tax_total", "grand_total" })
        + party("customer_snapshot") + AnswerRoutes::paymentTerms("payment_terms");
}

} // namespace

Fields documentShown()
{
    return shownTexts({ "created_at", "created_by_username", "party_name", "status",
               "reversed_by_id", "kind_name", "note", "notes", "reference_number", "stock_effect",
               "warehouse_code", "warehouse_name", "title", "quote_no", "receipt_no",
               "issuer_details", "issuer_name", "revision_created_at" })
        + Fields { { "customer_id", Kind::Text, true }, { "supplier_id", Kind::Text, true },
              { "warehouse_id", Kind::Text, true }, { "source_sale_id", Kind::Text, true },
              shown("document_date", Kind::Date), shown("valid_until", Kind::Date) }
    + shownAs(Kind::Decimal, { "subtotal", "discount_total", "tax_total" })
        + party("customer_snapshot") + party("supplier_snapshot")
        + AnswerRoutes::paymentTerms("payment_terms") + under("snapshot", printed());
}

const Fields &document()
{
    static const Fields fields
        = Fields { { "id", Kind::Id }, { "kind", Kind::Text }, { "grand_total", Kind::Decimal },
              { "document_no", Kind::Text }, { "family", Kind::Text, true },
              { "reversed_by", Kind::Text, true }, { "currency", Kind::Currency, true },
              { "invoice_id", Kind::Text, true }, { "invoice_no", Kind::Text, true },
              { "snapshot", Kind::Record, true }, { "snapshot.subtotal", Kind::Decimal, true },
              { "snapshot.discount_total", Kind::Decimal, true },
              { "snapshot.tax_total", Kind::Decimal, true }, { "snapshot.title", Kind::Text, true },
              { "snapshot.warehouse_name", Kind::Text, true } }
        + documentShown() + AnswerRoutes::fxRecord("fx_snapshot")
        + AnswerRoutes::fxRecord("snapshot.fx_snapshot")
        + AnswerRoutes::documentLines("snapshot.lines") + AnswerRoutes::documentLines("lines");
    return fields;
}

const Fields &calculation()
{
    // Every line sent comes back priced: "lines" is there, and so is each
    // line's price (the agreement below counts them).
    static const Fields fields = calculationOf(AnswerRoutes::Lines::Priced);
    return fields;
}

Fields calculationOf(AnswerRoutes::Lines lines)
{
    // A save goes with its hash, a text that is not empty.
    return Fields { { "expected_hash", Kind::Id, true }, { "subtotal", Kind::Decimal, true },
        { "discount_total", Kind::Decimal, true }, { "tax_total", Kind::Decimal, true },
        { "grand_total", Kind::Decimal, true }, { "currency", Kind::Currency, true },
        { "customer_snapshot", Kind::Record, true }, { "customer_snapshot.name", Kind::Text, true },
        { "warehouse_name", Kind::Text, true }, { "document_date", Kind::Text, true },
        { "stock_effect", Kind::Text, true }, { "source_number", Kind::Text, true } }
    + party("customer_snapshot") + AnswerRoutes::paymentTerms("payment_terms")
        + AnswerRoutes::fxRecord("fx_snapshot") + AnswerRoutes::documentLines("lines", lines);
}

namespace {

// The company's address and contacts, as the settings page shows and edits
// them.
Fields profileShown()
{
    return shownTexts(
        { "address", "city", "country", "district", "email", "phone", "postal_code", "website" });
}

} // namespace

const Fields &company()
{
    static const Fields fields { { "profile", Kind::Record }, { "integration", Kind::Record },
        { "credentials_configured", Kind::Flag }, { "revision", Kind::Count },
        { "profile.legal_name", Kind::Text, true }, { "profile.tax_number", Kind::Text, true },
        { "profile.tax_office", Kind::Text, true }, { "profile.is_demo", Kind::Flag, true },
        { "profile.address", Kind::Text, true }, { "profile.city", Kind::Text, true },
        { "profile.district", Kind::Text, true }, { "profile.postal_code", Kind::Text, true },
        { "profile.country", Kind::Text, true }, { "profile.phone", Kind::Text, true },
        { "profile.email", Kind::Text, true }, { "profile.website", Kind::Text, true },
        { "integration.provider", Kind::Text, true },
        { "integration.environment", Kind::Text, true },
        { "integration.efatura_enabled", Kind::Flag, true },
        { "integration.earsiv_enabled", Kind::Flag, true },
        { "integration.invoice_prefix", Kind::Text, true },
        { "integration.sender_alias", Kind::Text, true }, { "username", Kind::Text, true } };
    return fields;
}

const Fields &companyRead()
{
    // A record without some of them shows their defaults.
    static const Fields fields { { "profile", Kind::Record, true },
        { "integration", Kind::Record, true }, { "credentials_configured", Kind::Flag, true },
        { "revision", Kind::Count, true }, { "profile.legal_name", Kind::Text, true },
        { "profile.tax_number", Kind::Text, true }, { "profile.tax_office", Kind::Text, true },
        { "profile.is_demo", Kind::Flag, true }, { "integration.provider", Kind::Text, true },
        { "integration.environment", Kind::Text, true },
        { "integration.efatura_enabled", Kind::Flag, true },
        { "integration.earsiv_enabled", Kind::Flag, true },
        { "integration.invoice_prefix", Kind::Text, true },
        { "integration.sender_alias", Kind::Text, true }, { "username", Kind::Text, true },
        { "profile.address", Kind::Text, true }, { "profile.city", Kind::Text, true },
        { "profile.district", Kind::Text, true }, { "profile.postal_code", Kind::Text, true },
        { "profile.country", Kind::Text, true }, { "profile.phone", Kind::Text, true },
        { "profile.email", Kind::Text, true }, { "profile.website", Kind::Text, true } };
    return fields;
}

const Fields &eDocument()
{
    // Its kind is named on its card and its environment decides whether the
    // send is confirmed as a live one: neither is read as another. A status
    // the client does not know is shown as it comes, with only its query.
    static const QStringList kinds { QStringLiteral("EFATURA"), QStringLiteral("EARSIV") };
    static const QStringList environments { QStringLiteral("TEST"), QStringLiteral("LIVE") };
    static const Fields fields { { "id", Kind::Id }, { "status", Kind::Text },
        { "kind", Kind::Code, true, kinds }, { "environment", Kind::Code, true, environments },
        { "external_id", Kind::Text, true }, { "provider_number", Kind::Text, true },
        { "sale_id", Kind::Text, true }, shown("prepared_at"), shown("sent_at"),
        shown("receiver_alias"), shown("message"), shown("status_message") };
    return fields;
}

namespace {

// The departments of the device, each a tax rate and its section, as they
// are sent back: a key beside them is the server's own and is cut here.
Fields departments()
{
    return Fields { { "departments", Kind::Records, true } }
    + under("departments.*", PosRows::department());
}

} // namespace

const Fields &posSettings()
{
    static const Fields fields = Fields {
        { "revision", Kind::Count }, { "enabled", Kind::Flag }, { "terminal_id", Kind::Text, true }
    } + departments();
    return fields;
}

const Fields &posSettingsRead()
{
    static const Fields fields = Fields { { "revision", Kind::Count, true },
        { "enabled", Kind::Flag, true }, { "terminal_id", Kind::Text, true } }
        + departments();
    return fields;
}

const Fields &receipt()
{
    // A status the client does not know opens and is offered nothing. The
    // total and the payment are shown and confirmed before the basket goes
    // to the device: a total below zero, or a payment named as neither cash
    // nor card, is not shown as one. The basket is the server's and the
    // bridge's, handed on as it came.
    static const QStringList payments { QStringLiteral("CASH"), QStringLiteral("CARD") };
    static const Fields fields { { "id", Kind::Text, true }, { "status", Kind::Text, true },
        { "total", Kind::Price, true }, { "payment", Kind::Code, true, payments },
        { "sale_id", Kind::Text, true }, { "attempt_id", Kind::Text, true },
        { "terminal_id", Kind::Text, true }, { "basket", Kind::Record, true },
        { "basket.document_no", Kind::Text, true }, { "basket.total", Kind::Price, true },
        { "basket.lines", Kind::Records, true }, { "basket.lines.*.name", Kind::Text, true },
        { "basket.lines.*.quantity", Kind::Quantity, true },
        { "basket.lines.*.unit_price", Kind::Price, true },
        { "basket.lines.*.tax_rate", Kind::Percent, true },
        { "basket.lines.*.section_no", Kind::Count, true }, shown("result", Kind::Record),
        shown("result.receipt_no"), shown("result.z_no"), shown("result.message"),
        shown("created_at"), shown("updated_at"), shown("message") };
    return fields;
}

AnswerRoutes::Routes routes()
{
    const QList<AnswerRoutes::Agreement> &documentAgrees = AnswerRoutes::Agree::document();
    const QList<AnswerRoutes::Agreement> &calculationAgrees = AnswerRoutes::Agree::calculation();
    // A sale as the lists show it; an invoice made from a sale names that
    // sale, which its dispatch note is then made from.
    const Fields listed = AnswerRoutes::rows(
        Fields { { "id", Kind::Id }, { "document_no", Kind::Text, true },
            { "kind", Kind::Text, true }, { "grand_total", Kind::Decimal, true },
            { "currency", Kind::Currency, true }, { "customer_id", Kind::Text, true },
            { "source_sale_id", Kind::Text, true } }
        + shownTexts({ "created_at", "customer_name", "status" })
        + Fields { shown("document_date", Kind::Date) });
    return {
        { "GET", "/api/v1/sales", Shape::Envelope, listed },
        { "POST", "/api/v1/sales/calculate", Shape::Object, calculation(), calculationAgrees },
        { "POST", "/api/v1/sales", Shape::Object, document(), documentAgrees },
        { "POST", "/api/v1/sales/invoice", Shape::Object, document(), documentAgrees },
        AnswerRoutes::Route { "GET", "/api/v1/sales/{}", Shape::Object, document(), documentAgrees }
            .about("satış belgesinde"),
        { "POST", "/api/v1/sales/{}/invoice", Shape::Object, document(), documentAgrees },
        { "GET", "/api/v1/sales/{}/pdf", std::nullopt },
        AnswerRoutes::Route { "GET", "/api/v1/sales/{}/e-document", Shape::Object, eDocument() }
            .about("e-belgede"),
        { "POST", "/api/v1/sales/{}/e-document", Shape::Object, eDocument() },
        { "POST", "/api/v1/e-documents/{}/send", Shape::Object, eDocument() },
        { "POST", "/api/v1/e-documents/{}/query", Shape::Object, eDocument() },
        { "GET", "/api/v1/company/settings", Shape::Object, companyRead() },
        { "PUT", "/api/v1/company/settings", Shape::Object, company() },
        { "GET", "/api/v1/company/profile", Shape::Object,
            Fields { { "legal_name", Kind::Text, true }, { "tax_number", Kind::Text, true },
                { "tax_office", Kind::Text, true }, { "is_demo", Kind::Flag, true } }
                + profileShown() },
        // Only a "connected" that is true says the connection works.
        { "POST", "/api/v1/company/integration/test", Shape::Object,
            { { "environment", Kind::Text, true }, shown("connected", Kind::Flag), shown("message"),
                shown("provider") } },
        { "GET", "/api/v1/pos/settings", Shape::Object, posSettingsRead() },
        { "PUT", "/api/v1/pos/settings", Shape::Object, posSettings() },
        AnswerRoutes::Route { "GET", "/api/v1/sales/{}/pos-receipt", Shape::Object, receipt() }
            .about("yazarkasa fişinde"),
        { "POST", "/api/v1/sales/{}/pos-receipt", Shape::Object, receipt() },
        { "POST", "/api/v1/pos/receipts/{}/claim", Shape::Object, receipt() },
        { "POST", "/api/v1/pos/receipts/{}/report", Shape::Object, receipt() },
        { "POST", "/api/v1/pos/receipts/{}/unknown", Shape::Object, receipt() },
        { "POST", "/api/v1/pos/receipts/{}/cancel", Shape::Object, receipt() },
    };
}

} // namespace SalesAnswers
