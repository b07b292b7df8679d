#include "FieldAnswers.h"

#include <utility>

namespace FieldAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerRoutes::rows;

namespace {

// The answers of the field routes, made once.
struct Lists
{
    // A field record as it is listed or opened: its revision goes with the
    // next change of it, and its status decides what is offered.
    Fields record { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Text, true } };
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
    Fields visitRow { { "id", Kind::Text, true }, { "status", Kind::Text, true } };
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
    // a preview without one shows no total.
    Fields billingPreview = hash
        + Fields { { "snapshot", Kind::Record }, { "snapshot.currency", Kind::Currency },
              { "snapshot.subtotal", Kind::Decimal, true },
              { "snapshot.tax_total", Kind::Decimal, true },
              { "snapshot.grand_total", Kind::Decimal }, { "snapshot.lines", Kind::Records, true },
              { "snapshot.payment_terms", Kind::Record, true },
              { "snapshot.payment_terms.mode", Kind::Text, true },
              { "snapshot.payment_terms.due_date", Kind::Text, true } };
    // A ledger entry's amount stands under its currency, as the billing's.
    Fields vehiclePreview = hash
        + Fields { { "kind", Kind::Text, true }, { "occurred_on", Kind::Text, true },
              { "amount_total", Kind::Decimal, true }, { "liters", Kind::Decimal, true },
              { "direction", Kind::Integer, true }, { "snapshot", Kind::Record },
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
        { "POST", "/api/v1/field/work-orders/{}/billing/preview", Shape::Object, l.billingPreview },
        { "POST", "/api/v1/field/work-orders/{}/billing", Shape::Object, l.work },
        { "GET", "/api/v1/field/work-orders/{}/report.pdf", std::nullopt },
        { "POST", "/api/v1/field/vehicle-entries/preview", Shape::Object, l.vehiclePreview },
        { "POST", "/api/v1/field/vehicle-entries", Shape::Object, l.vehicleEntry },
        { "POST", "/api/v1/field/vehicles/{}/warehouse", Shape::Object, l.card },
    };
    const std::pair<QByteArray, const Fields &> workRecords[] = { { "entries", l.entryRow },
        { "visits", l.visitRow }, { "events", l.eventRow }, { "allocations", l.allocationRow } };
    for (const auto &[records, fields] : workRecords)
        routes.append(
            { "GET", "/api/v1/field/work-orders/{}/" + records, Shape::Envelope, rows(fields) });
    // The listings and their cards.
    for (const QByteArray kind : { "teams", "vehicles", "dispatches", "work-orders",
             "vehicle-entries", "employees", "jobs" }) {
        const QByteArray base = "/api/v1/field/" + kind;
        routes.append({ "GET", base, Shape::Envelope, rows(l.record) });
        routes.append({ "GET", base + "/{}", Shape::Object, l.record });
    }
    for (const QByteArray kind : { "teams", "vehicles" }) {
        const QByteArray base = "/api/v1/field/" + kind;
        routes.append({ "POST", base, Shape::Object, l.card });
        routes.append({ "PUT", base + "/{}", Shape::Object, l.card });
    }
    return routes;
}

} // namespace FieldAnswers
