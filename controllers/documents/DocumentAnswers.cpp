#include "DocumentAnswers.h"

#include "SalesAnswers.h"

namespace DocumentAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownTexts;
using AnswerRoutes::documentLines;

namespace {

// A document's charge on its party's account, as its card shows it.
Fields finance()
{
    return { shown("finance", Kind::Record), shown("finance.account_id"),
        shown("finance.charge_id"), shown("finance.direction"), shown("finance.document_no"),
        shown("finance.status"), shown("finance.due_date", Kind::Date),
        shown("finance.paid", Kind::Decimal), shown("finance.remaining", Kind::Decimal) };
}

// What a form keeps of what was entered on it: a dispatch note's shipment,
// a receipt's amount and payment, the reference and delivery it came from.
Fields formShown()
{
    return shownTexts({ "reference", "source_delivery_id", "shipment_at", "shipping_address",
               "plate", "driver", "receiver", "payment_method" })
        + Fields { shown("amount", Kind::Decimal) };
}

} // namespace

const Fields &calculation()
{
    // A form is calculated as a sale is; a dispatch note's lines carry no
    // prices, and a form sent with priced lines gets a price for each (the
    // agreement of calculations counts them).
    static const Fields fields = SalesAnswers::calculationOf(AnswerRoutes::Lines::Unpriced);
    return fields;
}

const Fields &document()
{
    // Its family, kind and id name it in a reversal and a PDF, and
    // "reversed_by" says whether it may still be reversed.
    // A dispatch note's lines carry no prices.
    static const Fields fields
        = Fields { { "id", Kind::Id }, { "family", Kind::Text, true }, { "kind", Kind::Text, true },
              { "reversed_by", Kind::Text, true }, { "document_no", Kind::Text, true },
              { "grand_total", Kind::Decimal, true }, { "subtotal", Kind::Decimal, true },
              { "discount_total", Kind::Decimal, true }, { "tax_total", Kind::Decimal, true },
              { "snapshot", Kind::Record, true }, { "currency", Kind::Currency, true },
              { "revision", Kind::Count, true }, { "current_revision", Kind::Count, true },
              { "visibility_revision", Kind::Count, true }, { "is_archived", Kind::Flag, true } }
        + SalesAnswers::documentShown() + formShown() + finance()
        + AnswerRoutes::fxRecord("fx_snapshot") + AnswerRoutes::fxRecord("snapshot.fx_snapshot")
        + documentLines("lines", AnswerRoutes::Lines::Unpriced)
        + documentLines("snapshot.lines", AnswerRoutes::Lines::Unpriced);
    return fields;
}

const Fields &saved()
{
    static const Fields fields = Fields { { "id", Kind::Id }, { "kind", Kind::Text },
        { "document_no", Kind::Text }, { "grand_total", Kind::Decimal },
        { "family", Kind::Text, true }, { "reversed_by", Kind::Text, true },
        { "snapshot", Kind::Record, true }, { "currency", Kind::Currency, true } }
        + SalesAnswers::documentShown() + formShown() + AnswerRoutes::fxRecord("fx_snapshot")
        + AnswerRoutes::fxRecord("snapshot.fx_snapshot")
        + documentLines("lines", AnswerRoutes::Lines::Unpriced)
        + documentLines("snapshot.lines", AnswerRoutes::Lines::Unpriced);
    return fields;
}

AnswerRoutes::Routes routes()
{
    const QList<AnswerRoutes::Agreement> &agree = AnswerRoutes::Agree::document();
    return {
        // A type's kind is the filter sent with the list and picks the form;
        // a kind only the server knows is shown by the name it gives.
        { "GET", "/api/v1/documents/types", Shape::Envelope,
            AnswerRoutes::rows({ { "kind", Kind::Id }, { "name", Kind::Text, true } }) },
        { "GET", "/api/v1/documents", Shape::Envelope,
            AnswerRoutes::rows(
                Fields { { "id", Kind::Id }, { "family", Kind::Text, true },
                    { "grand_total", Kind::Decimal, true }, { "currency", Kind::Currency, true },
                    { "kind", Kind::Text, true } }
                + shownTexts({ "created_at", "document_no", "kind_name", "party_name", "status" })
                + Fields { shown("document_date", Kind::Date) }) },
        AnswerRoutes::Route { "GET", "/api/v1/documents/{}/{}", Shape::Object, document(), agree }
            .about("belgede"),
        { "GET", "/api/v1/documents/{}/{}/pdf", std::nullopt },
        { "POST", "/api/v1/documents/forms/calculate", Shape::Object, calculation(),
            AnswerRoutes::Agree::calculation() },
        { "POST", "/api/v1/documents/forms", Shape::Object, saved(), agree },
        { "POST", "/api/v1/documents/forms/{}/reverse", Shape::Object, saved(), agree },
    };
}

} // namespace DocumentAnswers
