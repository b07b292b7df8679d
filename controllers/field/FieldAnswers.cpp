#include "FieldAnswers.h"

#include "DecimalFigure.h"

#include <QJsonArray>

#include <utility>

namespace FieldAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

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

// When a visit is planned.
Fields visitShown()
{
    return Fields { shown("work_date", Kind::Date) } + shownTexts({ "start_time", "end_time" });
}

// What the field records show of themselves beside what is decided by:
// teams, vehicles, work orders, visits, ledger entries, employees and jobs
// share one listing, and each shows its own of these. A work order's
// counts are its own (`workCounts`).
Fields recordShown()
{
    return Fields { { "team_id", Kind::Text, true }, { "vehicle_id", Kind::Text, true },
        { "work_order_id", Kind::Text, true }, { "customer_id", Kind::Text, true },
        { "job_id", Kind::Text, true }, { "warehouse_id", Kind::Text, true },
        { "employee_id", Kind::Text, true }, { "is_active", Kind::Flag, true },
        { "reversal_of_id", Kind::Text, true }, { "reversed", Kind::Flag, true },
        { "amount_total", Kind::Decimal, true }, { "liters", Kind::Decimal, true },
        { "direction", Kind::Integer, true } }
    + shownTexts({ "name", "code", "plate", "vehicle_type", "customer_name", "job_name",
        "dispatch_no", "period", "team_name", "work_no", "title", "priority", "address",
        "description", "duration_model", "equipment", "kind", "request_reference", "resolution",
        "source", "full_name", "employee_no", "phone", "document_no", "label", "merchant", "note",
        "created_at", "updated_at" })
        + shownAs(Kind::Date, { "start_date", "end_date", "occurred_on" })
        + shownAs(Kind::Decimal, { "distance_km", "start_km", "end_km" })
        + shownAs(Kind::Count, { "member_count", "billable_lines" })
        + Fields { shown("billing", Kind::Record), shown("snapshot", Kind::Record),
              shown("snapshot.crew", Kind::Records), shown("events", Kind::Records) }
    + under("billing", shownTexts({ "invoice_id", "invoice_no", "sale_id", "sale_no" }))
        + under("snapshot",
            shownTexts({ "address", "customer_name", "job_code", "job_name", "note", "period",
                "plate", "team_name", "work_no" }))
        + under("snapshot.crew.*", shownTexts({ "duty", "employee_no", "name" }))
        + under("events.*", shownTexts({ "created_at", "reason", "to_status" }));
}

// What a work order counts, listed, opened or answered by a write alike:
// its visits by their states and the product groups still on vehicles. A
// count it does not give is 0, as its pages count it; the visits it names
// none of are none.
Fields workCounts()
{
    return { AnswerReader::emptyWhenMissing("visits", Kind::Record),
        AnswerReader::counted("visits.total"), AnswerReader::counted("visits.PLANNED"),
        AnswerReader::counted("visits.IN_PROGRESS"), shown("visits.COMPLETED", Kind::Count),
        shown("visits.CANCELLED", Kind::Count), AnswerReader::counted("unreturned_groups") };
}

// The answers of the field routes, made once.
struct Lists
{
    // A field record as it is listed or opened: its revision goes with the
    // next change of it, and its status decides what is offered.
    Fields record = Fields {
        { "id", Kind::Id }, { "revision", Kind::Count, true }, { "status", Kind::Text, true }
    } + recordShown();
    // The statuses of a work order and of a visit (a dispatch). A status the
    // client does not know is shown as missing, and offers nothing.
    QStringList workStates { QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"),
        QStringLiteral("WAITING"), QStringLiteral("READY"), QStringLiteral("COMPLETED"),
        QStringLiteral("BILLED"), QStringLiteral("CANCELLED") };
    QStringList visitStates { QStringLiteral("PLANNED"), QStringLiteral("IN_PROGRESS"),
        QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED") };
    Fields listedWork = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Code, true, workStates, true } }
        + recordShown() + workCounts();
    Fields listedDispatch = Fields { { "id", Kind::Id }, { "revision", Kind::Count, true },
        { "status", Kind::Code, true, visitStates, true } }
        + recordShown() + visitShown();
    // A work order as it is opened: every change of it goes with its
    // revision, and what it still has open (visits, materials on a vehicle,
    // lines to bill) decides which of its steps are offered. Lines to bill
    // that it does not give offer no billing.
    Fields openedWork = recordShown() + workCounts()
        + Fields { { "id", Kind::Id }, { "revision", Kind::Count },
              { "status", Kind::Code, true, workStates, true },
              AnswerReader::mayHave("billable_lines", Kind::Count) };
    // A card, a dispatch or a work order as a write answers it.
    Fields card = Fields { { "id", Kind::Id }, { "name", Kind::Text, true },
        { "plate", Kind::Text, true }, { "is_active", Kind::Flag, true },
        { "revision", Kind::Count, true }, { "status", Kind::Text, true } }
        + recordShown();
    Fields dispatch = Fields { { "id", Kind::Id }, { "dispatch_no", Kind::Text, true },
        { "status", Kind::Text, true }, { "revision", Kind::Count, true },
        { "snapshot", Kind::Record, true } }
        + recordShown() + visitShown();
    Fields work = Fields { { "id", Kind::Id }, { "work_no", Kind::Text, true },
        { "title", Kind::Text, true }, { "status", Kind::Text, true },
        { "revision", Kind::Count, true } }
        + recordShown() + workCounts();
    // A membership as the members view lists it and its form edits and
    // sends it back: a duty the client does not know is never shown or sent
    // as another.
    Fields membership { { "id", Kind::Id }, { "employee_id", Kind::Text, true },
        { "revision", Kind::Count, true }, { "start_date", Kind::Date, true },
        { "end_date", Kind::Date, true },
        { "duty", Kind::Code, true, { QStringLiteral("MEMBER"), QStringLiteral("LEADER") } },
        shown("name"), shown("employee_no"), shown("full_name"), shown("is_active", Kind::Flag) };
    // A work order's records. An entry is reversed by its id unless it is
    // reversed or a reversal already; its quantity and amount are shown, as
    // missing when they are no figures.
    Fields entryRow = Fields { { "id", Kind::Text, true }, { "action", Kind::Text, true },
        { "quantity", Kind::Decimal, true, {}, true }, { "total", Kind::Decimal, true, {}, true },
        { "billable", Kind::Flag, true }, { "reversed", Kind::Flag, true },
        { "reversal_of_id", Kind::Text, true }, { "tax_rate_id", Kind::Text, true },
        { "unit", Kind::Text, true }, { "label", Kind::Text, true },
        { "description", Kind::Text, true }, { "product_id", Kind::Text, true },
        { "vehicle_id", Kind::Text, true }, { "warehouse_id", Kind::Text, true },
        { "dispatch_id", Kind::Text, true } }
        + shownTexts({ "category", "plate", "created_at", "snapshot.reason", "kind", "reason" })
        + Fields { shown("snapshot", Kind::Record), shown("unit_price", Kind::Decimal) };
    Fields visitRow
        = Fields { { "id", Kind::Text, true }, { "status", Kind::Code, true, visitStates, true } }
        + shownTexts({ "dispatch_no", "period", "plate", "team_name" });
    Fields eventRow = Fields { { "action", Kind::Text, true }, { "created_at", Kind::Text, true } }
        + shownTexts({ "id", "reason", "to_status", "from_status", "actor", "note" })
        // What the event changed: the state it went to and why.
        + Fields { shown("details", Kind::Record) }
        + under("details", shownTexts({ "reason", "to", "from", "action" }));
    // What remains on a vehicle: a return starts from its product, vehicle
    // and remaining quantity.
    Fields allocationRow { { "product_id", Kind::Text, true }, { "vehicle_id", Kind::Text, true },
        { "warehouse_id", Kind::Text, true }, { "unit_id", Kind::Text, true },
        { "quantity", Kind::Measure }, shown("id"), shown("product_name"), shown("sku"),
        shown("unit_code"), shown("plate") };
    // An entry: the entry written and the work order it changed.
    Fields workEntry = Fields { { "entry", Kind::Record }, { "entry.id", Kind::Id },
        { "work_order", Kind::Record }, { "work_order.id", Kind::Id },
        { "work_order.revision", Kind::Count, true }, { "work_order.status", Kind::Text, true } }
        + under("entry", entryRow) + under("work_order", recordShown() + workCounts());
    Fields vehicleEntry = Fields { { "entry", Kind::Record }, { "entry.id", Kind::Id },
        { "work_order", Kind::Record, true }, { "work_order.id", Kind::Id, true },
        { "work_order.revision", Kind::Count, true }, { "work_order.status", Kind::Text, true } }
        + under("entry", recordShown() + entryRow)
        + under("work_order", recordShown() + workCounts());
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
              { "conflicts.*.plate", Kind::Text, true }, shown("work_no") };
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
              { "snapshot.lines.*.description", Kind::Text, true },
              { "snapshot.lines.*.quantity", Kind::Quantity, true },
              { "snapshot.lines.*.unit_price_net", Kind::Price, true },
              { "snapshot.lines.*.line_total", Kind::Decimal },
              { "snapshot.payment_terms", Kind::Record, true },
              { "snapshot.payment_terms.mode", Kind::Text, true },
              { "snapshot.payment_terms.method", Kind::Text, true },
              { "snapshot.payment_terms.due_date", Kind::Text, true }, shown("snapshot.kind") };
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
              { "snapshot.correction_reason", Kind::Text, true },
              shown("distance_km", Kind::Decimal) };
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
        { "GET", "/api/v1/field/context", Shape::Object,
            { { "today", Kind::Date }, shown("timezone") } },
        { "GET", "/api/v1/field/teams/{}/memberships", Shape::Envelope, rows(l.membership) },
        { "POST", "/api/v1/field/teams/{}/memberships", Shape::Object, l.membership },
        { "PUT", "/api/v1/field/teams/{}/memberships/{}", Shape::Object, l.membership },
        { "POST", "/api/v1/field/dispatches/preview", Shape::Object, l.dispatchPreview },
        { "POST", "/api/v1/field/dispatches", Shape::Object, l.dispatch },
        { "POST", "/api/v1/field/dispatches/{}/status", Shape::Object, l.dispatch },
        { "POST", "/api/v1/field/work-orders", Shape::Object, l.work },
        { "POST", "/api/v1/field/work-orders/{}/status", Shape::Object, l.work },
        { "POST", "/api/v1/field/work-orders/{}/entries/preview", Shape::Object, l.entryPreview },
        { "POST", "/api/v1/field/work-orders/{}/entries", Shape::Object, l.workEntry },
        { "POST", "/api/v1/field/work-orders/{}/billing/preview", Shape::Object, l.billingPreview,
            { { "a billing's lines add up to its total", billingAddsUp,
                "Sunucunun yanıtındaki faturalama önizlemesinin satırları, vergisi ve toplamı "
                "birbirini tutmuyor." } } },
        { "POST", "/api/v1/field/work-orders/{}/billing", Shape::Object, l.work },
        { "GET", "/api/v1/field/work-orders/{}/report.pdf", std::nullopt },
        { "POST", "/api/v1/field/vehicle-entries/preview", Shape::Object, l.vehiclePreview,
            { { "a ledger entry goes one way", vehicleEntryGoesItsWay,
                "Sunucunun yanıtındaki araç kaydının yönü ile tutarı ya da litresi birbirini "
                "tutmuyor." } } },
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
        // The ledger's list says the period it covers and its totals.
        routes.append({ "GET", base, Shape::Envelope,
            rows(l.record)
                + Fields { shown("summary", Kind::Record), shown("start_date", Kind::Date),
                    shown("end_date", Kind::Date), shown("summary.active_records", Kind::Count) }
                + under("summary",
                    shownAs(Kind::Decimal, { "amount_total", "distance_km", "liters" })) });
        routes.append({ "GET", base + "/{}", Shape::Object, l.record });
    }
    routes.append(AnswerRoutes::Route {
        "GET", "/api/v1/field/dispatches", Shape::Envelope, rows(l.listedDispatch) }
                      .about("saha görevi listesinde"));
    routes.append(AnswerRoutes::Route {
        "GET", "/api/v1/field/dispatches/{}", Shape::Object, l.listedDispatch }
                      .about("saha görevinde"));
    routes.append(AnswerRoutes::Route {
        "GET", "/api/v1/field/work-orders", Shape::Envelope, rows(l.listedWork) }
                      .about("iş dosyası listesinde"));
    routes.append(
        AnswerRoutes::Route { "GET", "/api/v1/field/work-orders/{}", Shape::Object, l.openedWork }
            .about("iş dosyasında"));
    for (const QByteArray kind : { "teams", "vehicles" }) {
        const QByteArray base = "/api/v1/field/" + kind;
        routes.append({ "POST", base, Shape::Object, l.card });
        routes.append({ "PUT", base + "/{}", Shape::Object, l.card });
    }
    return routes;
}

} // namespace FieldAnswers
