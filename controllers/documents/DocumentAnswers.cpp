#include "DocumentAnswers.h"

#include "SalesAnswers.h"

namespace DocumentAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerRoutes::documentLines;

const Fields &calculation()
{
    // A form is calculated as a sale is.
    return SalesAnswers::calculation();
}

const Fields &document()
{
    // Its family, kind and id name it in a reversal and a PDF, and
    // "reversed_by" says whether it may still be reversed.
    static const Fields fields
        = Fields { { "id", Kind::Id }, { "family", Kind::Text, true }, { "kind", Kind::Text, true },
              { "reversed_by", Kind::Text, true }, { "document_no", Kind::Text, true },
              { "grand_total", Kind::Decimal, true }, { "subtotal", Kind::Decimal, true },
              { "discount_total", Kind::Decimal, true }, { "tax_total", Kind::Decimal, true },
              { "snapshot", Kind::Record, true }, { "currency", Kind::Currency, true },
              { "fx_snapshot", Kind::Fx, true }, { "snapshot.fx_snapshot", Kind::Fx, true } }
        + documentLines("lines") + documentLines("snapshot.lines");
    return fields;
}

const Fields &saved()
{
    static const Fields fields
        = Fields { { "id", Kind::Id }, { "kind", Kind::Text }, { "document_no", Kind::Text },
              { "grand_total", Kind::Decimal }, { "family", Kind::Text, true },
              { "reversed_by", Kind::Text, true }, { "snapshot", Kind::Record, true } }
        + documentLines("lines") + documentLines("snapshot.lines");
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
            AnswerRoutes::rows({ { "id", Kind::Id }, { "family", Kind::Text, true },
                { "grand_total", Kind::Decimal, true }, { "currency", Kind::Currency, true } }) },
        { "GET", "/api/v1/documents/{}/{}", Shape::Object, document(), agree },
        { "GET", "/api/v1/documents/{}/{}/pdf", std::nullopt },
        { "POST", "/api/v1/documents/forms/calculate", Shape::Object, calculation(),
            AnswerRoutes::Agree::calculation() },
        { "POST", "/api/v1/documents/forms", Shape::Object, saved(), agree },
        { "POST", "/api/v1/documents/forms/{}/reverse", Shape::Object, saved(), agree },
    };
}

} // namespace DocumentAnswers
