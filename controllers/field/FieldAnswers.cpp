#include "FieldAnswers.h"

#include "DecimalFigure.h"

#include <QJsonArray>

#include <utility>

namespace FieldAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerRoutes::rows;

namespace {

// A billing preview's lines add up to what it bills before tax, and that
// with its tax to its total.
bool billingAddsUp(const QJsonValue &answer, const QJsonObject &)
{
    const QJsonObject snapshot = answer.toObject().value(QLatin1String("snapshot")).toObject();
    const std::optional<DecimalFigure> subtotal
        = DecimalFigure::read(snapshot.value(QLatin1String("subtotal")));
    const std::optional<DecimalFigure> tax
        = DecimalFigure::read(snapshot.value(QLatin1String("tax_total")));
    const std::optional<DecimalFigure> total
        = DecimalFigure::read(snapshot.value(QLatin1String("grand_total")));
    if (!subtotal || !tax || !total || *subtotal + *tax != *total)
        return false;
    DecimalFigure lines;
    for (const QJsonValue &line : snapshot.value(QLatin1String("lines")).toArray()) {
        const std::optional<DecimalFigure> figure
            = DecimalFigure::read(line.toObject().value(QLatin1String("line_total")));
        if (!figure)
            return false;
        lines = lines + *figure;
    }
    return lines == *subtotal;
}

// A vehicle ledger entry is an entry (1) or the reversal of one (-1): an
// entry's amount and litres are not below zero, a reversal's not above, as
// the entry it takes back.
bool vehicleEntryGoesItsWay(const QJsonValue &answer, const QJsonObject &)
{
    const QJsonObject preview = answer.toObject();
    const QJsonValue direction = preview.value(QLatin1String("direction"));
    if (!direction.isDouble() || (direction.toDouble() != 1 && direction.toDouble() != -1))
        return false;
    const int way = direction.toDouble() > 0 ? 1 : -1;
    for (const char *key : { "amount_total", "liters" }) {
        const QJsonValue value = preview.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        const std::optional<DecimalFigure> figure = DecimalFigure::read(value);
        if (!figure || figure->sign() == -way)
            return false;
    }
    return true;
}

// The answers of the field routes, made once.
struct Lists
{
    // A field record as it is listed or opened: its revision goes with the
    // next change of it, and its status decides what is offered.
    Fields record { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Text, true } };
    // The statuses of a work order and of a visit (a dispatch). A status the
    // client does not know is shown as missing, and offers nothing.
    QStringList workStates { QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"),
        QStringLiteral("WAITING"), QStringLiteral("READY"), QStringLiteral("COMPLETED"),
        QStringLiteral("BILLED"), QStringLiteral("CANCELLED") };
    QStringList visitStates { QStringLiteral("PLANNED"), QStringLiteral("IN_PROGRESS"),
        QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED") };
    Fields listedWork { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Code, true, workStates, true } };
    Fields listedDispatch { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Code, true, visitStates, true } };
    // A work order as it is opened: every change of it goes with its
    // revision, and what it still has open (visits, materials on a vehicle,
    // lines to bill) decides which of its steps are offered.
    Fields openedWork { { "id", Kind::Id }, { "revision", Kind::Count },
        { "status", Kind::Code, true, workStates, true }, { "visits", Kind::Record },
        { "visits.total", Kind::Count }, { "visits.PLANNED", Kind::Count },
        { "visits.IN_PROGRESS", Kind::Count }, { "billable_lines", Kind::Count },
        { "unreturned_groups", Kind::Count } };
    // A card, a dispatch or a work order as a write answers it.
    Fields card { { "id", Kind::Id }, { "name", Kind::Text, true }, { "plate", Kind::Text, true },
        { "is_active", Kind::Flag, true }, { "revision", Kind::Count, true } };
    Fields dispatch { { "id", Kind::Id }, { "dispatch_no", Kind::Text, true },
        { "status", Kind::Text, true }, { "revision", Kind::Count, true },
        { "snapshot", Kind::Record, true } };
    Fields work { { "id", Kind::Id }, { "work_no", Kind::Text, true },
        { "title", Kind::Text, true }, { "status", Kind::Text, true },
        { "revision", Kind::Count, true } };
    // A membership as the members view lists it and its form edits and
    // sends it back: a duty the client does not know is never shown or sent
    // as another.
    Fields membership { { "id", Kind::Id }, { "employee_id", Kind::Text, true },
        { "revision", Kind::Count, true }, { "start_date", Kind::Date, true },
        { "end_date", Kind::Date, true },
        { "duty", Kind::Code, true, { QStringLiteral("MEMBER"), QStringLiteral("LEADER") } } };
    // A work order's records. An entry is reversed by its id unless it is
    // reversed or a reversal already; its quantity and amount are shown, as
    // missing when they are no figures.
    Fields entryRow { { "id", Kind::Text, true }, { "action", Kind::Text, true },
        { "quantity", Kind::Decimal, true, {}, true }, { "total", Kind::Decimal, true, {}, true },
        { "billable", Kind::Flag, true }, { "reversed", Kind::Flag, true },
        { "reversal_of_id", Kind::Text, true } };
    Fields visitRow { { "id", Kind::Text, true },
        { "status", Kind::Code, true, visitStates, true } };
    Fields eventRow { { "action", Kind::Text, true }, { "created_at", Kind::Text, true } };
    // What remains on a vehicle: a return starts from its product, vehicle
    // and remaining quantity.
    Fields allocationRow { { "product_id", Kind::Text, true }, { "vehicle_id", Kind::Text, true },
        { "warehouse_id", Kind::Text, true }, { "unit_id", Kind::Text, true },
        { "quantity", Kind::Measure } };
    // An entry: the entry written and the work order it changed.
    Fields workEntry { { "entry", Kind::Record }, { "entry.id", Kind::Id },
        { "work_order", Kind::Record }, { "work_order.id", Kind::Id },
        { "work_order.revision", Kind::Count, true } };
    Fields vehicleEntry { { "entry", Kind::Record }, { "entry.id", Kind::Id },
        { "work_order", Kind::Record, true }, { "work_order.id", Kind::Id, true },
        { "work_order.revision", Kind::Count, true } };
    // What the reviews show of each preview, and the hash a save carries.
    Fields hash { { "expected_hash", Kind::Text, true } };
    Fields dispatchPreview = hash
        + Fields { { "can_save", Kind::Flag, true }, { "period", Kind::Text, true },
              { "team_name", Kind::Text, true }, { "plate", Kind::Text, true },
              { "customer_name", Kind::Text, true }, { "job_code", Kind::Text, true },
              { "job_name", Kind::Text, true }, { "address", Kind::Text, true },
              { "note", Kind::Text, true }, { "crew", Kind::Records, true },
              { "crew.*.name", Kind::Text, true }, { "crew.*.employee_no", Kind::Text, true },
              { "crew.*.duty", Kind::Text, true }, { "conflicts", Kind::Records, true },
              { "conflicts.*.dispatch_no", Kind::Text, true },
              { "conflicts.*.period", Kind::Text, true },
              { "conflicts.*.team_name", Kind::Text, true },
              { "conflicts.*.plate", Kind::Text, true } };
    Fields entryPreview = hash
        + Fields { { "quantity", Kind::Decimal, true }, { "billable", Kind::Flag, true },
              { "snapshot", Kind::Record, true }, { "snapshot.line", Kind::Record, true },
              { "snapshot.line.grand_total", Kind::Decimal, true },
              { "snapshot.allocated_before", Kind::Decimal, true },
              { "snapshot.allocated_after", Kind::Decimal, true },
              { "snapshot.reason", Kind::Text, true } };
    // A billing's total stands under the currency the preview states it in:
    // a preview without one shows no total. Its lines are counted on the
    // review, and they add up to its total.
    Fields billingPreview = hash
        + Fields { { "snapshot", Kind::Record }, { "snapshot.currency", Kind::Currency },
              { "snapshot.subtotal", Kind::Decimal }, { "snapshot.tax_total", Kind::Decimal },
              { "snapshot.grand_total", Kind::Decimal }, { "snapshot.lines", Kind::Records },
              { "snapshot.lines.*.quantity", Kind::Quantity, true },
              { "snapshot.lines.*.unit_price_net", Kind::Price, true },
              { "snapshot.lines.*.line_total", Kind::Decimal },
              { "snapshot.payment_terms", Kind::Record, true },
              { "snapshot.payment_terms.mode", Kind::Text, true },
              { "snapshot.payment_terms.due_date", Kind::Text, true } };
    // A ledger entry's amount stands under its currency, as the billing's.
    // It is an entry (1) or the reversal of one (-1), and its amount and
    // litres go that way.
    Fields vehiclePreview = hash
        + Fields { { "kind", Kind::Text, true }, { "occurred_on", Kind::Date, true },
              { "amount_total", Kind::Decimal, true }, { "liters", Kind::Decimal, true },
              { "direction", Kind::Integer }, { "snapshot", Kind::Record },
              { "snapshot.currency", Kind::Currency }, { "snapshot.label", Kind::Text, true },
              { "snapshot.plate", Kind::Text, true }, { "snapshot.work_no", Kind::Text, true },
              { "snapshot.unit_price", Kind::Decimal, true },
              { "snapshot.correction_reason", Kind::Text, true } };
};

const Lists &lists()
{
    static const Lists made;
    return made;
}

} // namespace

const AnswerReader::Fields &preview(const QString &kind)
{
    const Lists &l = lists();
    if (kind == QLatin1String("dispatches"))
        return l.dispatchPreview;
    if (kind == QLatin1String("entries"))
        return l.entryPreview;
    if (kind == QLatin1String("billing"))
        return l.billingPreview;
    return l.vehiclePreview;
}

const AnswerReader::Fields &written(const QString &kind)
{
    const Lists &l = lists();
    if (kind == QLatin1String("dispatches"))
        return l.dispatch;
    if (kind == QLatin1String("work-orders") || kind == QLatin1String("work-status")
        || kind == QLatin1String("work-billing"))
        return l.work;
    if (kind == QLatin1String("work-entry"))
        return l.workEntry;
    if (kind == QLatin1String("vehicle-entry"))
        return l.vehicleEntry;
    return l.card;
}

const AnswerReader::Fields &record()
{
    return lists().record;
}

AnswerRoutes::Routes routes()
{
    const Lists &l = lists();
    AnswerRoutes::Routes routes {
        // The business day: the forms' dates start from it.
        { "GET", "/api/v1/field/context", Shape::Object, { { "today", Kind::Date } } },
        { "GET", "/api/v1/field/teams/{}/memberships", Shape::Envelope, rows(l.membership) },
        { "POST", "/api/v1/field/teams/{}/memberships", Shape::Object, l.card },
        { "PUT", "/api/v1/field/teams/{}/memberships/{}", Shape::Object, l.card },
        { "POST", "/api/v1/field/dispatches/preview", Shape::Object, l.dispatchPreview },
        { "POST", "/api/v1/field/dispatches", Shape::Object, l.dispatch },
        { "POST", "/api/v1/field/dispatches/{}/status", Shape::Object, l.dispatch },
        { "POST", "/api/v1/field/work-orders", Shape::Object, l.work },
        { "POST", "/api/v1/field/work-orders/{}/status", Shape::Object, l.work },
        { "POST", "/api/v1/field/work-orders/{}/entries/preview", Shape::Object, l.entryPreview },
        { "POST", "/api/v1/field/work-orders/{}/entries", Shape::Object, l.workEntry },
        { "POST", "/api/v1/field/work-orders/{}/billing/preview", Shape::Object, l.billingPreview,
            { { "a billing's lines add up to its total", billingAddsUp } } },
        { "POST", "/api/v1/field/work-orders/{}/billing", Shape::Object, l.work },
        { "GET", "/api/v1/field/work-orders/{}/report.pdf", std::nullopt },
        { "POST", "/api/v1/field/vehicle-entries/preview", Shape::Object, l.vehiclePreview,
            { { "a ledger entry goes one way", vehicleEntryGoesItsWay } } },
        { "POST", "/api/v1/field/vehicle-entries", Shape::Object, l.vehicleEntry },
        { "POST", "/api/v1/field/vehicles/{}/warehouse", Shape::Object, l.card },
    };
    const std::pair<QByteArray, const Fields &> workRecords[] = { { "entries", l.entryRow },
        { "visits", l.visitRow }, { "events", l.eventRow }, { "allocations", l.allocationRow } };
    for (const auto &[records, fields] : workRecords)
        routes.append(
            { "GET", "/api/v1/field/work-orders/{}/" + records, Shape::Envelope, rows(fields) });
    // The listings and their cards.
    for (const QByteArray kind : { "teams", "vehicles", "vehicle-entries", "employees", "jobs" }) {
        const QByteArray base = "/api/v1/field/" + kind;
        routes.append({ "GET", base, Shape::Envelope, rows(l.record) });
        routes.append({ "GET", base + "/{}", Shape::Object, l.record });
    }
    routes.append({ "GET", "/api/v1/field/dispatches", Shape::Envelope, rows(l.listedDispatch) });
    routes.append({ "GET", "/api/v1/field/dispatches/{}", Shape::Object, l.listedDispatch });
    routes.append({ "GET", "/api/v1/field/work-orders", Shape::Envelope, rows(l.listedWork) });
    routes.append({ "GET", "/api/v1/field/work-orders/{}", Shape::Object, l.openedWork });
    for (const QByteArray kind : { "teams", "vehicles" }) {
        const QByteArray base = "/api/v1/field/" + kind;
        routes.append({ "POST", base, Shape::Object, l.card });
        routes.append({ "PUT", base + "/{}", Shape::Object, l.card });
    }
    return routes;
}

} // namespace FieldAnswers
