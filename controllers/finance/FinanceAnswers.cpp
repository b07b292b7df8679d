#include "FinanceAnswers.h"

namespace FinanceAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::mayHave;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

namespace {

// The states of a cheque or a note, and of its events.
QStringList instrumentStates()
{
    return { QStringLiteral("PORTFOLIO"), QStringLiteral("ISSUED"), QStringLiteral("DEPOSITED"),
        QStringLiteral("ENDORSED"), QStringLiteral("CLEARED"), QStringLiteral("BOUNCED"),
        QStringLiteral("RETURNED"), QStringLiteral("CANCELLED") };
}

} // namespace

AnswerRoutes::Routes routes()
{
    // A row of a finance list as an operation takes it: the record, its
    // operation and its charge are named by their ids, an instrument's event
    // goes with its revision, and a due is paid from what remains of it.
    //
    // Its amount (signed: a receivable above zero, a payable below), its due
    // date and an instrument's status are shown, and the status decides what
    // an instrument is offered: one that is no figure, no date or a status
    // the client does not know is shown as missing, and nothing is offered
    // from it.
    const Fields row
        = rows(Fields { { "id", Kind::Text, true }, { "operation_id", Kind::Text, true },
                   { "charge_id", Kind::Text, true }, { "revision", Kind::Count, true },
                   { "remaining", Kind::Decimal, true }, { "account_id", Kind::Text, true },
                   { "party_id", Kind::Text, true }, { "endorsed_account_id", Kind::Text, true },
                   { "finance_entry_id", Kind::Text, true },
                   { "party_account_id", Kind::Text, true }, { "source_id", Kind::Text, true },
                   { "reversal_of_id", Kind::Text, true }, { "is_reversed", Kind::Flag, true },
                   { "is_main", Kind::Flag, true }, { "amount", Kind::Decimal, true, {}, true },
                   { "due_date", Kind::Date, true, {}, true },
                   { "status", Kind::Code, true, instrumentStates(), true } }
              // The figures and codes the lists show beside them.
              + Fields { shown("available", Kind::Decimal), shown("balance", Kind::Decimal),
                  shown("currency", Kind::Currency), mayHave("direction", Kind::Text),
                  mayHave("kind", Kind::Text) }
              + shownTexts({ "bank", "contract_no", "document_no", "entry_kind", "family", "name",
                  "number", "party_kind", "description", "operation_kind", "source_family", "note",
                  "code", "main_for", "party_name", "reference" })
              + shownAs(Kind::Decimal, { "principal", "reserved", "unallocated" })
              + shownAs(Kind::Date, { "document_date", "entry_date", "event_date" })
              + shownAs(Kind::Count, { "unreviewed", "entry_count" })
              + Fields { shown("installments", Kind::Records) }
              + under("installments.*",
                  Fields { shown("due_date", Kind::Date) }
                      + shownAs(Kind::Decimal, { "principal", "interest", "fee" })))
        + Fields { shown("unbooked_settlements", Kind::Count), shown("summary", Kind::Record) }
        + under(
            "summary", shownAs(Kind::Decimal, { "opening", "incoming", "outgoing", "closing" }));
    const Fields account { { "id", Kind::Text, true }, { "kind", Kind::Text, true },
        shown("balance", Kind::Decimal), shown("balance_meaning"), shown("name"), shown("party_id"),
        shown("party_kind"), shown("unreviewed", Kind::Count), shown("code"), shown("main_for"),
        shown("entry_count", Kind::Count), shown("is_main", Kind::Flag) };
    // A preview writes nothing: the review shows every effect's account and
    // balances, and a save carries the hash.
    const Fields preview { { "expected_hash", Kind::Text, true },
        { "effects", Kind::Records, true }, { "effects.*.name", Kind::Text, true },
        { "effects.*.before", Kind::Decimal, true }, { "effects.*.after", Kind::Decimal, true },
        { "treasury_effects", Kind::Records, true },
        { "treasury_effects.*.name", Kind::Text, true },
        { "treasury_effects.*.before", Kind::Decimal, true },
        { "treasury_effects.*.after", Kind::Decimal, true }, shown("kind") };
    // The result shows the operation's id, kind, date, ledger records and counts.
    // A write sent again is judged by what the operation carries back.
    const Fields operation = Fields { { "id", Kind::Id }, { "kind", Kind::Text },
        // The ledger records it made: none when it names none.
        AnswerReader::emptyWhenMissing("entries", Kind::Records),
        { "entries.*.id", Kind::Text, true }, { "created_at", Kind::Text, true },
        { "amount", Kind::Decimal, true }, { "currency", Kind::Currency, true },
        { "entry_date", Kind::Date, true }, { "description", Kind::Text, true },
        { "rate", Kind::Rate, true }, AnswerReader::counted("allocation_count"),
        AnswerReader::counted("instrument_event_count"), shown("due_date", Kind::Date) }
        + shownTexts({ "account_id", "account_kind", "bank", "code", "contract_no",
            "destination_id", "direction", "drawer", "instrument_kind", "method", "name", "number",
            "payment_reference", "reference", "treasury_account_id" });
    AnswerRoutes::Routes routes {
        { "GET", "/api/v1/finance/entries/{}/allocations", Shape::Envelope, row },
        { "GET", "/api/v1/finance/instruments/{}/events", Shape::Envelope, row },
    };
    for (const QByteArray base : { "/api/v1/finance", "/api/v1/treasury" }) {
        routes.append({ "GET", base + "/{}", Shape::Envelope, row });
        routes.append({ "GET", base + "/accounts/{}", Shape::Object, account });
        routes.append({ "GET", base + "/accounts/{}/entries", Shape::Envelope, row });
        routes.append({ "POST", base + "/preview", Shape::Object, preview });
        routes.append({ "POST", base + "/operations", Shape::Object, operation });
    }
    return routes;
}

} // namespace FinanceAnswers
