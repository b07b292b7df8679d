/*
 * Tables of the fields each customer, supplier, quote and purchase receipt answer may hold, with a
 * kind per field, and the list of routes those answers come from. Small builders put together the
 * parts that documents share; each public function joins them with its own fields into one list,
 * and routes() ties the lists to a method, a path and an answer shape. CommerceController checks
 * its answers against the same quote lists, so a field changed here changes what the quote page
 * accepts. The lists are function-local statics, built on first call and then shared by reference.
 * Some build on others (openedQuote() on quote(), quote() on delivery(), card() on cardRow()), and
 * those calls must never form a circle, because a static may not be entered again while it is
 * being initialised.
 */
#include "CommerceAnswers.h"

namespace CommerceAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::documentLines;
using AnswerRoutes::party;
using AnswerRoutes::under;

namespace {

// What a document shows of itself beside its lines and totals: its numbers
// and dates, its party as it stood, who wrote it and its notes.
Fields header()
{
    // Shared by quotes and receipts, calculated or recorded, which is why both the customer and
    // the supplier fields are here. A change reaches quote(), openedQuote() through it,
    // visibility(), both calculations and both receipt lists; delivery(), the rows and the cards
    // name their own fields.
    return shownTexts({ "created_at", "created_by_username", "document_no", "family", "kind",
               "status", "party_name", "note", "notes", "reference_number", "stock_effect",
               "warehouse_code", "warehouse_name", "issuer_details", "issuer_name",
               "revision_created_at" })
        + Fields { shown("document_date", Kind::Date), shown("valid_until", Kind::Date),
              { "warehouse_id", Kind::Text, true }, { "customer_id", Kind::Text, true },
              { "supplier_id", Kind::Text, true } }
    + AnswerRoutes::paymentTerms("payment_terms") + party("customer_snapshot")
        + party("supplier_snapshot");
}

// The receipt's charge on its supplier's account: the account it was
// charged to decides whether a payment is offered and where the account
// button leads, as soon as it is recorded and when it is opened again.
Fields finance()
{
    // Holds only what receipt() and openedReceipt() treat alike. They list "finance" itself and
    // its status, remaining amount and due date on their own, because the opened receipt gives the
    // last two extra values.
    return Fields { { "finance.account_id", Kind::Text, true },
        { "finance.charge_id", Kind::Text, true }, { "finance.paid", Kind::Decimal, true } }
    + shownTexts({ "finance.direction", "finance.document_no" });
}

} // namespace

// Checks the answer to a create, a save and a status change, which the controller hands to
// acceptQuote() to replace the open quote. "revision" is sent back as "expected_revision" with the
// next write, and deliverQuote() goes on only when it equals "current_revision": revision 3 of a
// quote now at 5 cannot be delivered.
const Fields &quote()
{
    // Its lines become the draft's lines: their quantities, prices and
    // discounts are within what a line may hold, never sent back out of
    // range as if typed.
    static const Fields fields = Fields { { "id", Kind::Id }, { "quote_no", Kind::Text },
        { "revision", Kind::Count }, { "status", Kind::Text }, { "grand_total", Kind::Decimal },
        { "lines", Kind::Records }, { "current_revision", Kind::Count, true },
        { "visibility_revision", Kind::Count, true }, { "is_archived", Kind::Flag, true },
        { "subtotal", Kind::Decimal, true }, { "discount_total", Kind::Decimal, true },
        { "tax_total", Kind::Decimal, true }, { "customer_snapshot", Kind::Record, true },
        { "title", Kind::Text, true },
        // A delivery that is missing or an empty record is none.
        AnswerReader::noneWhenEmpty("delivery"), { "currency", Kind::Currency, true } }
        + header() + documentLines("lines") + AnswerRoutes::fxRecord("fx_snapshot")
        + under("delivery", delivery());
    return fields;
}

// Used for a quote the person opens and also when the controller reads one again to learn what
// became of an earlier send. holdsSave() then compares "customer_id", among other values, with
// what was sent. Built from quote(), so a field added there is checked here too.
const Fields &openedQuote()
{
    // Its revision goes with the next save, its lines (with the prices in
    // the quote's own currency, or the TRY prices at the quote's rate)
    // become the draft's lines, each with the quantity and the price it
    // shows, and the visibility revision goes with an archive.
    static const Fields fields = quote()
        + Fields { { "customer_id", Kind::Text, true },
              { "customer_snapshot.name", Kind::Text, true } };
    return fields;
}

// setQuoteArchived() takes both revisions straight from the row: "current_revision" 4 and
// "visibility_revision" 2 go out as "expected_revision" 4 and "expected_visibility_revision" 2.
const Fields &quoteRow()
{
    static const Fields fields
        = Fields { { "id", Kind::Id }, { "current_revision", Kind::Count, true },
              { "visibility_revision", Kind::Count, true }, { "is_archived", Kind::Flag, true },
              { "status", Kind::Text, true }, { "grand_total", Kind::Decimal, true },
              { "customer_id", Kind::Text, true }, { "currency", Kind::Currency, true } }
        + shownTexts(
            { "created_at", "customer_name", "quote_no", "title", "document_date", "valid_until" });
    return fields;
}

// Describes one entry; routes() puts it under "*" because the answer is a bare list. The number
// matters beyond display: lookAtFollowed() searches the list for the first revision after the one
// an edit was made on. With an edit on 3 and the newest at 6, it picks 4 out of 4 and 5.
const Fields &revision()
{
    static const Fields fields { { "revision", Kind::Count }, shown("created_at"),
        shown("grand_total", Kind::Decimal), shown("status") };
    return fields;
}

// Nearly as wide as quote(), because when the archived quote is also the open one the controller
// puts this whole answer in its place. A list cut down to the archive flag would leave the page's
// lines and totals unchecked.
const Fields &visibility()
{
    static const Fields fields = Fields { { "id", Kind::Id }, { "is_archived", Kind::Flag },
        { "revision", Kind::Count, true }, { "current_revision", Kind::Count, true },
        { "visibility_revision", Kind::Count, true }, { "status", Kind::Text, true },
        { "grand_total", Kind::Decimal, true }, { "quote_no", Kind::Text, true },
        { "title", Kind::Text, true }, { "currency", Kind::Currency, true },
        { "subtotal", Kind::Decimal, true }, { "discount_total", Kind::Decimal, true },
        { "tax_total", Kind::Decimal, true } }
        + header() + documentLines("lines") + AnswerRoutes::fxRecord("fx_snapshot");
    return fields;
}

// Serves twice: as the answer to the delivery request, and inside quote() under "delivery". The
// controller stores the first at the place of the second, so both must keep the same field names.
const Fields &delivery()
{
    // The balances are decimals, not quantities like the line's own amount: the controller sends
    // "allow_negative_stock" as true, so a stock of 3 less a delivery of 5 can come back as -2.
    static const Fields fields = Fields { { "delivery_no", Kind::Id },
        { "lines", Kind::Records, true }, { "lines.*.quantity", Kind::Quantity, true },
        { "lines.*.sku", Kind::Text, true }, { "lines.*.product_id", Kind::Text, true },
        { "lines.*.balance_before", Kind::Decimal, true },
        { "lines.*.balance_after", Kind::Decimal, true }, { "revision", Kind::Count, true },
        { "warehouse_code", Kind::Text, true }, { "warehouse_name", Kind::Text, true },
        { "warehouse_id", Kind::Text, true }, { "reference_number", Kind::Text, true },
        { "note", Kind::Text, true }, { "id", Kind::Text, true }, { "quote_id", Kind::Text, true } }
        + shownTexts({ "created_at", "lines.*.unit" })
        + Fields { shown("grand_total", Kind::Decimal) }
        + AnswerRoutes::paymentTerms("payment_terms");
    return fields;
}

// Checks the calculation asked for by the person, the one made before a save with lines at shown
// prices, and the one after a save is refused over a moved price. The hash is "expected_hash" here
// but "calculation_hash" in receiptCalculation(), so the two lists are not interchangeable.
const Fields &quoteCalculation()
{
    static const Fields fields
        = Fields { { "subtotal", Kind::Decimal, true }, { "discount_total", Kind::Decimal, true },
              { "tax_total", Kind::Decimal, true }, { "grand_total", Kind::Decimal, true },
              { "currency", Kind::Currency, true }, { "expected_hash", Kind::Id, true } }
        + header() + documentLines("lines") + AnswerRoutes::fxRecord("fx_snapshot");
    return fields;
}

// Answers the recording of a receipt; reading one goes through openedReceipt(). A field meant for
// both has to be added to both, or to header() or finance().
const Fields &receipt()
{
    static const Fields fields = Fields { { "id", Kind::Id }, { "receipt_no", Kind::Text },
        { "grand_total", Kind::Decimal }, { "subtotal", Kind::Decimal, true },
        { "discount_total", Kind::Decimal, true }, { "tax_total", Kind::Decimal, true },
        { "supplier_snapshot", Kind::Record, true }, { "warehouse_name", Kind::Text, true },
        { "created_at", Kind::Text, true }, { "finance", Kind::Record, true },
        { "finance.status", Kind::Text, true }, { "finance.remaining", Kind::Price, true },
        { "finance.due_date", Kind::Date, true }, { "currency", Kind::Currency, true } }
        + header() + finance() + documentLines("lines") + AnswerRoutes::fxRecord("fx_snapshot");
    return fields;
}

// Differs from receipt() in the last value given to "finance.remaining" and "finance.due_date",
// which lets an unreadable one count as missing instead of failing the whole receipt.
const Fields &openedReceipt()
{
    // What remains to be paid and when it is due are shown as missing when
    // they are no amount or no date (or are not given).
    static const Fields fields = Fields { { "id", Kind::Id }, { "receipt_no", Kind::Text },
        { "grand_total", Kind::Decimal }, { "subtotal", Kind::Decimal, true },
        { "discount_total", Kind::Decimal, true }, { "tax_total", Kind::Decimal, true },
        { "supplier_snapshot", Kind::Record, true }, { "warehouse_name", Kind::Text, true },
        { "created_at", Kind::Text, true }, { "finance", Kind::Record, true },
        { "finance.status", Kind::Text, true },
        { "finance.remaining", Kind::Price, true, {}, true },
        { "finance.due_date", Kind::Date, true, {}, true }, { "supplier_id", Kind::Text, true },
        { "warehouse_id", Kind::Text, true }, { "currency", Kind::Currency, true } }
        + header() + finance() + documentLines("lines") + AnswerRoutes::fxRecord("fx_snapshot");
    return fields;
}

const Fields &receiptCalculation()
{
    static const Fields fields
        = Fields { { "subtotal", Kind::Decimal, true }, { "discount_total", Kind::Decimal, true },
              { "tax_total", Kind::Decimal, true }, { "grand_total", Kind::Decimal, true },
              { "calculation_hash", Kind::Id, true }, { "currency", Kind::Currency, true } }
        + header() + documentLines("lines") + AnswerRoutes::fxRecord("fx_snapshot");
    return fields;
}

// "id", "name" and "is_active" stand here and in cardRow(), so a change to their kind belongs in
// both places.
const Fields &card()
{
    static const Fields fields = Fields {
        { "id", Kind::Id }, { "name", Kind::Text, true }, { "is_active", Kind::Flag, true }
    } + cardRow();
    return fields;
}

const Fields &cardRow()
{
    static const Fields fields { { "id", Kind::Id }, { "name", Kind::Text, true },
        { "type", Kind::Text, true }, { "tax_office", Kind::Text, true },
        { "tax_number", Kind::Text, true }, { "phone", Kind::Text, true },
        { "email", Kind::Text, true }, { "address", Kind::Text, true },
        { "city", Kind::Text, true }, { "district", Kind::Text, true },
        { "country", Kind::Text, true }, { "is_active", Kind::Flag, true },
        { "updated_at", Kind::Text, true }, { "created_at", Kind::Text, true },
        { "finance_account_id", Kind::Text, true }, shown("balance", Kind::Decimal),
        shown("finance_unreviewed", Kind::Count), shown("revision", Kind::Count) };
    return fields;
}

// Builds a new list on each call, while the field lists it refers to are built once.
AnswerRoutes::Routes routes()
{
    // The document agreement goes with the routes that answer a whole quote or receipt, the
    // calculation agreement with the two calculate routes.
    const QList<AnswerRoutes::Agreement> &document = AnswerRoutes::Agree::document();
    const QList<AnswerRoutes::Agreement> &calculation = AnswerRoutes::Agree::calculation();
    // "{}" stands where the controller puts the record's id. "calculate" cannot be taken for an
    // id, since no POST route is listed on "{}" alone. The PDF has no shape because it is not
    // JSON; savePdf() looks for "%PDF-" at its start instead. Entries followed by about() spell
    // out the Route type, as a bare braced list has no members to call.
    AnswerRoutes::Routes routes {
        { "GET", "/api/v1/quotes", Shape::Envelope, AnswerRoutes::rows(quoteRow()) },
        AnswerRoutes::Route { "GET", "/api/v1/quotes/{}", Shape::Object, openedQuote(), document }
            .about("teklifte"),
        { "GET", "/api/v1/quotes/{}/revisions", Shape::List, AnswerRoutes::under("*", revision()) },
        { "GET", "/api/v1/quotes/{}/pdf", std::nullopt },
        { "POST", "/api/v1/quotes/calculate", Shape::Object, quoteCalculation(), calculation },
        { "POST", "/api/v1/quotes", Shape::Object, quote(), document },
        { "PATCH", "/api/v1/quotes/{}", Shape::Object, quote(), document },
        { "PATCH", "/api/v1/quotes/{}/status", Shape::Object, quote(), document },
        { "POST", "/api/v1/quotes/{}/delivery", Shape::Object, delivery() },
        { "PATCH", "/api/v1/quotes/{}/visibility", Shape::Object, visibility() },
        { "GET", "/api/v1/purchase-receipts", Shape::Envelope,
            AnswerRoutes::rows(
                Fields { { "id", Kind::Id }, { "grand_total", Kind::Decimal, true },
                    { "supplier_id", Kind::Text, true }, { "warehouse_id", Kind::Text, true },
                    shown("currency", Kind::Currency) }
                + shownTexts({ "created_at", "receipt_no", "reference_number", "supplier_name" })
                + Fields { shown("document_date", Kind::Date) }
                + AnswerRoutes::paymentTerms("payment_terms")) },
        AnswerRoutes::Route {
            "GET", "/api/v1/purchase-receipts/{}", Shape::Object, openedReceipt(), document }
            .about("alış belgesinde"),
        { "POST", "/api/v1/purchase-receipts/calculate", Shape::Object, receiptCalculation(),
            calculation },
        { "POST", "/api/v1/purchase-receipts", Shape::Object, receipt(), document },
    };
    // The two directories of cards answer alike.
    for (const QByteArray cards : { "/api/v1/customers", "/api/v1/suppliers" }) {
        // Adds three routes per directory, six in all. The loop variable is a QByteArray so that
        // "/{}" can be appended to it; two plain string literals cannot be added.
        routes.append({ "GET", cards, Shape::Envelope, AnswerRoutes::rows(cardRow()) });
        routes.append({ "POST", cards, Shape::Object, card() });
        routes.append({ "PATCH", cards + "/{}", Shape::Object, card() });
    }
    return routes;
}

} // namespace CommerceAnswers
