#include "FinanceAnswers.h"

namespace FinanceAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerRoutes::rows;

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
    const Fields row = rows({ { "id", Kind::Text, true }, { "operation_id", Kind::Text, true },
        { "charge_id", Kind::Text, true }, { "revision", Kind::Count, true },
        { "remaining", Kind::Decimal, true }, { "amount", Kind::Decimal, true, {}, true },
        { "due_date", Kind::Date, true, {}, true },
        { "status", Kind::Code, true, instrumentStates(), true } });
    const Fields account { { "id", Kind::Text, true }, { "kind", Kind::Text, true } };
    // A preview writes nothing: the review shows every effect's account and
    // balances, and a save carries the hash.
    const Fields preview { { "expected_hash", Kind::Text, true },
        { "effects", Kind::Records, true }, { "effects.*.name", Kind::Text, true },
        { "effects.*.before", Kind::Decimal, true }, { "effects.*.after", Kind::Decimal, true },
        { "treasury_effects", Kind::Records, true },
        { "treasury_effects.*.name", Kind::Text, true },
        { "treasury_effects.*.before", Kind::Decimal, true },
        { "treasury_effects.*.after", Kind::Decimal, true } };
    // The result shows the operation's id, kind, date, ledger records and counts.
    const Fields operation { { "id", Kind::Id }, { "kind", Kind::Text },
        { "entries", Kind::Records }, { "created_at", Kind::Text, true },
        { "allocation_count", Kind::Count, true },
        { "instrument_event_count", Kind::Count, true } };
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
