/*
 * Answers the field-service requests of the development server: visits, work orders with their
 * material and labour, billing, and the vehicle ledger, with the records held in m_fixtures.
 * answer() hands a GET to read() and a POST to one handler. A preview and the post that follows it
 * share one checking method (visitOf, entryOf, checkBilling, vehicleEntryOf); the preview returns
 * a token made from the body, and the post refuses a body that fails the token check, checks again
 * and only then stores. Counts are worked out on reading, by figured(). Material moves through
 * m_stock, and billing records its document through m_documents.
 */
#include "DevServerField.h"

#include "DevDocumentChecks.h"

#include "DevDocumentPrint.h"
#include "DevListQuery.h"
#include "DevPrintSheet.h"
#include "DevRecordsInUse.h"
#include "DevServerDocuments.h"
#include "DevServerKeys.h"
#include "DevServerReferences.h"
#include "DevServerStock.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

namespace {

// kApi has no slash at its end and kField has one, so what is added to kApi starts with a slash
// and what is added to kField does not: kApi + "/customers", but kField + "jobs".
const QString kApi = QStringLiteral("/api/v1");
const QString kField = QStringLiteral("/api/v1/field/");

using DevDecimal::Value;

// Both are pointers to static members of DevFixtures, so the code below calls them unqualified. A
// parameter of the same name, such as the one of periodOf, hides the alias within its function.
const auto text = &DevFixtures::text;
const auto refused = &DevFixtures::refused;

// A stable identity for a record made here, in the manner of the fixtures'.
QString uuidFor(const QString &name)
{
    // A version 5 UUID is a hash of its name within a namespace, here the null UUID, so the same
    // number gives the same id on every run. It follows that two records need different numbers to
    // have different ids.
    return QUuid::createUuidV5(QUuid(), name).toString(QUuid::WithoutBraces);
}

// "14.03.2025 08:00 – 12:00": the day and the two times of a visit.
struct Period
{
    // A default Period holds an invalid day and null times; periodOf returns that for a text it
    // can't read.
    QDate day;
    QTime start;
    QTime end;
};

// Reads back the text that visitOf builds for a snapshot's "period". The list rows of visits carry
// their time only in this form, so the overlap search depends on the two agreeing.
Period periodOf(const QString &text)
{
    // The dash is an en dash with a space on both sides, as visitOf writes it; a plain hyphen does
    // not match. The pattern is anchored at both ends, so text before or after the period fails it
    // too.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{2}\\.\\d{2}\\.\\d{4}) (\\d{2}:\\d{2}) – (\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // The pattern checks digits, not the calendar: "31.02.2025" passes it and yields an invalid
    // QDate, which equals no valid day and so takes part in no overlap.
    return { QDate::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy")),
        QTime::fromString(match.captured(2), QStringLiteral("HH:mm")),
        QTime::fromString(match.captured(3), QStringLiteral("HH:mm")) };
}

// The section a work entry is listed in: labour, or material; a reversal
// is listed with the entry it reverses.
QString categoryOf(const QJsonObject &entry)
{
    // A stored category wins over the action. A reversal needs this: its action is "REVERSE",
    // which would read as MATERIAL below even when it corrects labour.
    const QString stored = text(entry, QStringLiteral("category"));
    if (!stored.isEmpty())
        return stored;
    return text(entry, QStringLiteral("action")) == QLatin1String("LABOR")
        ? QStringLiteral("LABOR")
        : QStringLiteral("MATERIAL");
}

// A customer's address as a work order's site address reads it: the street
// lines of the card, then its district and city ("Kazımdirik Mah. 372. Sok.
// No: 4, Bornova / İzmir"); a last line that only names the district is
// left to the district.
QString siteAddressOf(const QJsonObject &customer)
{
    // For the lines "372. Sok. No: 4" and "Bornova" with district "Bornova" and city "İzmir", the
    // last line is dropped and the result is "372. Sok. No: 4, Bornova / İzmir". A card with no
    // address, district or city gives an empty string.
    const QString district = text(customer, QStringLiteral("district")).trimmed();
    const QString city = text(customer, QStringLiteral("city")).trimmed();
    QStringList parts;
    // Blank lines are left out, so they leave no empty piece between two commas, and the last part
    // is the last line that has text.
    for (const QString &line : text(customer, QStringLiteral("address")).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            parts << line.trimmed();
    }
    // Only a last line that equals the whole district, whatever its case, is removed; one that
    // merely contains it, such as "Bornova Cad. 5", stays. Without the check for an empty list,
    // last() would be called on nothing.
    if (!parts.isEmpty() && !district.isEmpty()
        && parts.last().compare(district, Qt::CaseInsensitive) == 0)
        parts.removeLast();
    QStringList place;
    // A district or city that is missing is skipped, so the slash stands only between two names.
    for (const QString &name : { district, city }) {
        if (!name.isEmpty())
            place << name;
    }
    if (!place.isEmpty())
        parts << place.join(QStringLiteral(" / "));
    return parts.join(QStringLiteral(", "));
}

// The labels of the vehicle ledger's kinds.
const QHash<QString, QString> &ledgerLabels()
{
    // The keys serve as the list of kinds too: vehicleEntryOf refuses a kind that is not among
    // them. "REVERSE" is absent because it is handled before that check, and a reversal keeps the
    // kind and label of its entry.
    static const QHash<QString, QString> labels {
        { QStringLiteral("FUEL"), QStringLiteral("Yakıt") },
        { QStringLiteral("MAINTENANCE"), QStringLiteral("Bakım / tamir") },
        { QStringLiteral("OTHER"), QStringLiteral("Diğer gider") },
        { QStringLiteral("PARKING"), QStringLiteral("Otopark") },
        { QStringLiteral("TOLL"), QStringLiteral("Otoyol / köprü") },
        { QStringLiteral("TRIP"), QStringLiteral("Kilometre") },
    };
    return labels;
}

} // namespace

// The last two arguments may be null. Without `stock`, entryOf does not compare a load with the
// warehouse's balance and moveMaterial moves nothing; without `documents`, bill() makes no call to
// recordSale. Pricing gets the same fixtures as the records.
void DevServerField::load(
    const DevFixtures &fixtures, DevServerDocuments *documents, DevServerStock *stock)
{
    m_fixtures = fixtures;
    m_pricing.setFixtures(fixtures);
    m_documents = documents;
    m_stock = stock;
}

// The result goes to m_fixtures.claim(), which completes it to a number. On a business day of 2026
// the kind "IS" gives "IS-2026-".
QString DevServerField::yearPrefix(const QString &kind)
{
    // Numbered within the year of the business day: "SG-2026-0001".
    return kind + QLatin1Char('-') + DevFixtures::today().left(4) + QLatin1Char('-');
}

// Adds counted values to a copy of the record, taken by value. Handlers keep the plain record
// first and figure only what they send back, so the counts come from the current rows at each
// reading and need no upkeep when a visit or entry changes.
QJsonObject DevServerField::figured(const QString &kind, QJsonObject record) const
{
    const QString id = text(record, QStringLiteral("id"));
    if (kind == QLatin1String("teams")) {
        // The members of today: started, and not yet left.
        int members = 0;
        // `members` grows by the truth of the condition, one or zero for a membership.
        for (const QJsonValue &value : m_fixtures.rows(
                 kField + QStringLiteral("teams/") + id + QStringLiteral("/memberships"))) {
            const QJsonObject member = value.toObject();
            const QString end = text(member, QStringLiteral("end_date"));
            // Dates in year-month-day text sort as dates, so plain string comparison is enough.
            // Both ends count: on 2026-03-14 a membership that ends on 2026-03-14 is still in, and
            // one that starts on 2026-03-15 is not.
            members += text(member, QStringLiteral("start_date")) <= DevFixtures::today()
                && (end.isEmpty() || end >= DevFixtures::today());
        }
        record.insert(QStringLiteral("member_count"), members);
    } else if (kind == QLatin1String("work-orders")) {
        const QString base = kField + QStringLiteral("work-orders/") + id;
        // The four known statuses start at zero so that their keys are in the reply even for a
        // work order without visits.
        QJsonObject visits { { QStringLiteral("total"), 0 } };
        for (const char *status : { "PLANNED", "IN_PROGRESS", "COMPLETED", "CANCELLED" })
            visits.insert(QLatin1String(status), 0);
        // Two planned visits and a completed one give total 3, PLANNED 2, COMPLETED 1 and zero for
        // the rest. A status outside the four gets a key of its own, as a missing key counts from
        // zero.
        for (const QJsonValue &visit : m_fixtures.rows(base + QStringLiteral("/visits"))) {
            const QString status = text(visit.toObject(), QStringLiteral("status"));
            visits.insert(status, visits.value(status).toInt() + 1);
            visits.insert(
                QStringLiteral("total"), visits.value(QStringLiteral("total")).toInt() + 1);
        }
        // What billing would bill: the billable entries that stand.
        int billable = 0;
        // These conditions are the ones billingOf and report() apply, and the three have to agree,
        // or the count would promise lines that billing leaves out. A corrected entry drops out by
        // its "reversed" flag and its reversal by its negative total.
        for (const QJsonValue &value : m_fixtures.rows(base + QStringLiteral("/entries"))) {
            const QJsonObject entry = value.toObject();
            billable += entry.value(QStringLiteral("billable")).toBool()
                && !entry.value(QStringLiteral("reversed")).toBool()
                && DevDecimal::parse(text(entry, QStringLiteral("total"))) > 0;
        }
        // The materials still on a vehicle for it.
        int unreturned = 0;
        // Counts allocation rows, not pieces: 5 of one product and 2 of another make 2. A row
        // whose material is used up stays in the list at zero, so the quantity has to be tested.
        for (const QJsonValue &value : m_fixtures.rows(base + QStringLiteral("/allocations")))
            unreturned += DevDecimal::parse(text(value.toObject(), QStringLiteral("quantity"))) > 0;
        record.insert(QStringLiteral("visits"), visits);
        record.insert(QStringLiteral("billable_lines"), billable);
        record.insert(QStringLiteral("unreturned_groups"), unreturned);
    }
    return record;
}

// `response` is written only when the result is true. An unknown id gives false as well, not a
// refusal made here, so the caller decides what becomes of such a request.
bool DevServerField::read(const FakeRequest &request, FakeResponse *response) const
{
    static const QRegularExpression entriesPath(
        QStringLiteral("^/api/v1/field/work-orders/([^/]+)/entries$"));
    static const QRegularExpression reportPath(
        QStringLiteral("^/api/v1/field/work-orders/([^/]+)/report\\.pdf$"));
    static const QRegularExpression recordPath(
        QStringLiteral("^/api/v1/field/(teams|work-orders)(?:/([^/]+))?$"));
    // The day is the one the membership counts and the dates of reversals here are based on, not
    // the clock of whoever asks.
    if (request.path == kField + QStringLiteral("context")) {
        *response
            = FakeResponse::json(QJsonObject { { QStringLiteral("today"), DevFixtures::today() },
                { QStringLiteral("timezone"), QStringLiteral("Europe/Istanbul") } });
        return true;
    }
    // The same match object is used again for the next two patterns, so what it captured has to be
    // read before it is assigned anew.
    QRegularExpressionMatch match = entriesPath.match(request.path);
    if (match.hasMatch()) {
        // One store of a work order's entries, listed whole or by section.
        if (record(QStringLiteral("work-orders"), match.captured(1)).isEmpty())
            return false;
        *response = entries(match.captured(1), request);
        return true;
    }
    match = reportPath.match(request.path);
    if (match.hasMatch()) {
        const QJsonObject work = record(QStringLiteral("work-orders"), match.captured(1));
        if (work.isEmpty())
            return false;
        *response = report(work);
        return true;
    }
    // Group 2 is the optional id. The pattern names teams and work orders only, so a GET for a
    // visit or a vehicle falls through to false here.
    match = recordPath.match(request.path);
    if (!match.hasMatch())
        return false;
    const QString kind = match.captured(1);
    // Without an id the group is empty and the request is for the list, handled below.
    if (!match.captured(2).isEmpty()) {
        const QJsonObject found = record(kind, match.captured(2));
        if (found.isEmpty())
            return false;
        *response = FakeResponse::json(figured(kind, found));
        return true;
    }
    // The rows are figured before DevListQuery sees them, so the query works on rows that already
    // carry their counts.
    QJsonArray rows;
    for (const QJsonValue &row : m_fixtures.rows(kField + kind))
        rows.append(figured(kind, row.toObject()));
    *response = DevListQuery::of(request.path)->respond(rows, request);
    return true;
}

// An empty category lists the entries whole. Otherwise the section is worked out by categoryOf, so
// an entry that stores no category is still found under LABOR or MATERIAL; the row itself is sent
// as it is stored.
FakeResponse DevServerField::entries(const QString &workId, const FakeRequest &request) const
{
    const QString category = request.queryValue(QStringLiteral("category"));
    QJsonArray rows;
    for (const QJsonValue &value : m_fixtures.rows(
             kField + QStringLiteral("work-orders/") + workId + QStringLiteral("/entries"))) {
        if (category.isEmpty() || categoryOf(value.toObject()) == category)
            rows.append(value);
    }
    // Paged and searched as every list.
    return DevListQuery::of(request.path)->respond(rows, request);
}

// These are the paths answer() compares literally. Paths with an id in them, such as a status
// change, can't be listed this way and are matched by its pattern.
QStringList DevServerField::fixedRoutes()
{
    return { QStringLiteral("POST /api/v1/field/dispatches/preview"),
        QStringLiteral("POST /api/v1/field/dispatches"),
        QStringLiteral("POST /api/v1/field/work-orders"),
        QStringLiteral("POST /api/v1/field/vehicle-entries/preview"),
        QStringLiteral("POST /api/v1/field/vehicle-entries") };
}

// The one answer for stale requests, used both when the expected revision is not the record's and
// when a body fails the check for its preview. `what` is the subject of the sentence.
FakeResponse DevServerField::moved(const QString &what)
{
    return FakeResponse::error(
        409, QStringLiteral("%1 başka bir işlemle değişti; yeniden açıp kontrol edin.").arg(what));
}

// An empty object means not found, and the callers test for that. The full record kept under its
// own path comes first; the list row, which may hold fewer keys, is only the fallback.
QJsonObject DevServerField::record(const QString &kind, const QString &id) const
{
    // The id becomes part of a path, so one with a slash, such as "x/visits", would reach a list
    // below the record instead of a record.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    const QJsonObject own = m_fixtures.object(kField + kind + QLatin1Char('/') + id);
    return own.isEmpty() ? m_fixtures.row(kField + kind, id) : own;
}

// Writes a record twice: whole under its own path, and as a row of its kind's list. Changing one
// without the other would make the list and the opened record disagree, so handlers go through
// here rather than through putObject.
void DevServerField::keep(const QString &kind, const QJsonObject &record)
{
    const QString id = text(record, QStringLiteral("id"));
    m_fixtures.putObject(kField + kind + QLatin1Char('/') + id, record);
    // The present row is the starting point, so keys that the table below does not name keep their
    // values. For a new record the row is empty and gets its id from the table's first key.
    QJsonObject row = m_fixtures.row(kField + kind, id);
    const QJsonObject snapshot = record.value(QStringLiteral("snapshot")).toObject();
    // The keys a list row takes over. For visits they must include period, team_name, plate and
    // status, because visitOf searches these rows for overlaps.
    static const QHash<QString, QStringList> rowKeys {
        { QStringLiteral("dispatches"),
            { "id", "dispatch_no", "period", "team_name", "plate", "customer_name", "job_name",
                "status" } },
        { QStringLiteral("work-orders"),
            { "id", "work_no", "title", "customer_name", "status", "priority", "start_date",
                "end_date" } },
        { QStringLiteral("vehicles"),
            { "id", "plate", "name", "vehicle_type", "is_active", "revision", "warehouse_id" } },
    };
    // The record comes before its snapshot. A visit has its number and status at the top level and
    // its period, team, plate and customer in the snapshot, so both are needed to fill its row. A
    // key found in neither leaves the row's value alone.
    for (const QString &key : rowKeys.value(kind)) {
        if (record.contains(key))
            row.insert(key, record.value(key));
        else if (snapshot.contains(key))
            row.insert(key, snapshot.value(key));
    }
    m_fixtures.putRow(kField + kind, row);
}

// True means that `response` has been filled, be it with a result or a refusal; false means that
// it was left alone.
bool DevServerField::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET")
        return read(request, response);
    if (request.method != "POST" || !request.path.startsWith(kField))
        return false;
    // The id is a single path segment but the action takes all the rest, so "entries/preview"
    // arrives as one action and is told apart from "entries".
    static const QRegularExpression itemPath(
        QStringLiteral("^/api/v1/field/(dispatches|work-orders|vehicles)/([^/]+)/(.+)$"));
    const QJsonObject body = request.json().toObject();
    const QString path = request.path.mid(kField.size());
    if (path == QLatin1String("dispatches/preview")) {
        *response = previewVisit(body);
    } else if (path == QLatin1String("dispatches")) {
        *response = planVisit(body);
    } else if (path == QLatin1String("work-orders")) {
        *response = openWorkOrder(body);
    } else if (path == QLatin1String("vehicle-entries/preview")) {
        *response = previewVehicleEntry(body);
    } else if (path == QLatin1String("vehicle-entries")) {
        *response = postVehicleEntry(body);
    } else {
        const QRegularExpressionMatch match = itemPath.match(request.path);
        if (!match.hasMatch())
            return false;
        const QString kind = match.captured(1);
        const QString id = match.captured(2);
        const QString action = match.captured(3);
        // Checked before a handler is chosen, so the handlers below can load their record without
        // testing it again.
        if (record(kind, id).isEmpty())
            return false;
        // A known kind with an action that is not its own, such as billing a visit, ends in false
        // like an unknown path.
        if (kind == QLatin1String("dispatches") && action == QLatin1String("status"))
            *response = visitStatus(id, body);
        else if (kind == QLatin1String("work-orders") && action == QLatin1String("status"))
            *response = workStatus(id, body);
        else if (kind == QLatin1String("work-orders") && action == QLatin1String("entries/preview"))
            *response = previewEntry(id, body);
        else if (kind == QLatin1String("work-orders") && action == QLatin1String("entries"))
            *response = postEntry(id, body);
        else if (kind == QLatin1String("work-orders") && action == QLatin1String("billing/preview"))
            *response = previewBilling(id, body);
        else if (kind == QLatin1String("work-orders") && action == QLatin1String("billing"))
            *response = bill(id, body);
        else if (kind == QLatin1String("vehicles") && action == QLatin1String("warehouse"))
            *response = bindWarehouse(id, body);
        else
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Visits

bool DevServerField::visitOf(const QJsonObject &body, QJsonObject *snapshot, QJsonArray *conflicts,
    FakeResponse *refusal) const
{
    // Checks a visit and builds its snapshot for both previewVisit and planVisit, storing nothing.
    // The checks run one after the other and the first that fails fills `refusal`, so one field is
    // reported at a time.
    const QDate day
        = QDate::fromString(text(body, QStringLiteral("work_date")), QStringLiteral("yyyy-MM-dd"));
    const QTime start
        = QTime::fromString(text(body, QStringLiteral("start_time")), QStringLiteral("HH:mm"));
    const QTime end
        = QTime::fromString(text(body, QStringLiteral("end_time")), QStringLiteral("HH:mm"));
    if (!day.isValid()) {
        *refusal = refused(QStringLiteral("Ziyaret tarihi geçersiz."), QStringLiteral("work_date"));
        return false;
    }
    // A visit has to lie within one day: 22:00 to 02:00 is refused, and so is a visit that ends
    // when it starts. The overlap test below relies on this, since it compares times of the same
    // day only.
    if (!start.isValid() || !end.isValid() || start >= end) {
        *refusal = refused(QStringLiteral("Bitiş aynı gün içinde başlangıçtan sonra olmalı."),
            QStringLiteral("end_time"));
        return false;
    }
    const QJsonObject team = record(QStringLiteral("teams"), text(body, QStringLiteral("team_id")));
    if (team.isEmpty()) {
        *refusal = refused(QStringLiteral("Ekip bulunamadı."), QStringLiteral("team_id"));
        return false;
    }
    const QJsonObject vehicle
        = record(QStringLiteral("vehicles"), text(body, QStringLiteral("vehicle_id")));
    if (vehicle.isEmpty()) {
        *refusal = refused(QStringLiteral("Araç bulunamadı."), QStringLiteral("vehicle_id"));
        return false;
    }
    // The work order is optional: an empty id passes, and only an id that finds nothing is
    // refused.
    if (!text(body, QStringLiteral("work_order_id")).isEmpty()
        && record(QStringLiteral("work-orders"), text(body, QStringLiteral("work_order_id")))
               .isEmpty()) {
        *refusal = refused(
            QStringLiteral("Bağlanacak saha işi bulunamadı."), QStringLiteral("work_order_id"));
        return false;
    }
    // The crew is copied by name, number and duty into the snapshot, so a later change of the team
    // leaves the planned visit as it was.
    QJsonArray crew;
    for (const QJsonValue &value : m_fixtures.rows(kField + QStringLiteral("teams/")
             + text(team, QStringLiteral("id")) + QStringLiteral("/memberships"))) {
        const QJsonObject member = value.toObject();
        if (member.value(QStringLiteral("end_date")).isNull()
            || text(member, QStringLiteral("end_date")).isEmpty())
            crew.append(
                QJsonObject { { QStringLiteral("name"), member.value(QStringLiteral("name")) },
                    { QStringLiteral("employee_no"), member.value(QStringLiteral("employee_no")) },
                    { QStringLiteral("duty"), member.value(QStringLiteral("duty")) } });
    }
    // Has to stay in step with the pattern of periodOf. The day 2026-03-14 from 08:00 to 12:00
    // becomes "14.03.2026 08:00 – 12:00".
    const QString period = day.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
        + start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" – ")
        + end.toString(QStringLiteral("HH:mm"));
    *snapshot = QJsonObject { { QStringLiteral("period"), period },
        { QStringLiteral("team_name"), team.value(QStringLiteral("name")) },
        { QStringLiteral("plate"), vehicle.value(QStringLiteral("plate")) },
        { QStringLiteral("note"), body.value(QStringLiteral("note")) },
        { QStringLiteral("crew"), crew } };
    // Where and for whom: the work order's, else the job's, else the customer's.
    const QJsonObject work
        = record(QStringLiteral("work-orders"), text(body, QStringLiteral("work_order_id")));
    // The job and the customer only supply names for the snapshot. If an id finds no row the
    // object is empty, and the values read from it are undefined.
    const QJsonObject job
        = m_fixtures.row(kField + QStringLiteral("jobs"), text(body, QStringLiteral("job_id")));
    const QJsonObject customer = m_fixtures.row(
        kApi + QStringLiteral("/customers"), text(body, QStringLiteral("customer_id")));
    // The work order wins because it already names its own customer; the ids in the body count
    // only where no work order is given.
    snapshot->insert(QStringLiteral("customer_name"),
        !work.isEmpty() ? work.value(QStringLiteral("customer_name"))
                        : (!job.isEmpty() ? job.value(QStringLiteral("customer_name"))
                                          : customer.value(QStringLiteral("name"))));
    // Inserting an undefined value into a QJsonObject removes the key rather than storing null, so
    // a visit without a job has no "job_code" at all.
    snapshot->insert(QStringLiteral("job_code"), job.value(QStringLiteral("code")));
    snapshot->insert(QStringLiteral("job_name"),
        !work.isEmpty() ? work.value(QStringLiteral("job_name"))
                        : job.value(QStringLiteral("name")));
    // The address comes from the work order alone; a visit planned for just a job or a customer
    // gets no address key.
    snapshot->insert(QStringLiteral("address"), work.value(QStringLiteral("address")));
    if (!work.isEmpty())
        snapshot->insert(QStringLiteral("work_no"), work.value(QStringLiteral("work_no")));
    // The planned and running visits of the same team or vehicle that overlap.
    for (const QJsonValue &value : m_fixtures.rows(kField + QStringLiteral("dispatches"))) {
        const QJsonObject other = value.toObject();
        // Completed and cancelled visits no longer hold their team or vehicle, so their time may
        // be planned again.
        const QString status = text(other, QStringLiteral("status"));
        if (status != QLatin1String("PLANNED") && status != QLatin1String("IN_PROGRESS"))
            continue;
        // A period that can't be read has an invalid day, which differs from the valid one checked
        // above, so such a row causes no conflict.
        const Period taken = periodOf(text(other, QStringLiteral("period")));
        // The team is compared by name and the vehicle by plate, as these are what the list rows
        // carry. Either one is enough: the same vehicle with another team is taken too.
        const bool sameCrew = text(other, QStringLiteral("team_name"))
                == text(*snapshot, QStringLiteral("team_name"))
            || text(other, QStringLiteral("plate")) == text(*snapshot, QStringLiteral("plate"));
        // The ends are open: a visit from 08:00 to 10:00 leaves room for one at 10:00, as 10:00 <
        // 10:00 is false. One from 09:30 to 11:00 clashes, because 08:00 < 11:00 and 09:30 <
        // 10:00.
        if (sameCrew && taken.day == day && taken.start < end && start < taken.end)
            conflicts->append(QJsonObject {
                { QStringLiteral("dispatch_no"), other.value(QStringLiteral("dispatch_no")) },
                { QStringLiteral("period"), other.value(QStringLiteral("period")) },
                { QStringLiteral("team_name"), other.value(QStringLiteral("team_name")) },
                { QStringLiteral("plate"), other.value(QStringLiteral("plate")) } });
    }
    // Conflicts do not make this false. previewVisit shows them with "can_save" off, and planVisit
    // turns them into a refusal.
    return true;
}

// Sends the snapshot itself as the preview, with the conflicts beside it, and stores nothing.
FakeResponse DevServerField::previewVisit(const QJsonObject &body) const
{
    QJsonObject preview;
    QJsonArray conflicts;
    FakeResponse refusal;
    if (!visitOf(body, &preview, &conflicts, &refusal))
        return refusal;
    preview.insert(QStringLiteral("can_save"), conflicts.isEmpty());
    preview.insert(QStringLiteral("conflicts"), conflicts);
    // The token is made from the body alone, not from the records. That is why planVisit runs the
    // checks again instead of relying on it for the state of the plan.
    preview.insert(QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body));
    return FakeResponse::json(preview);
}

// Takes the same body as the preview, now with its token. The order is token, checks, conflicts,
// number, and only then the writes, so a refused plan leaves no trace.
FakeResponse DevServerField::planVisit(const QJsonObject &body)
{
    if (!DevServerKeys::previewed(body))
        return moved(QStringLiteral("Ziyaret planı"));
    QJsonObject snapshot;
    QJsonArray conflicts;
    FakeResponse refusal;
    // Run again on the records as they are now: another visit may have taken the team or the
    // vehicle since the preview.
    if (!visitOf(body, &snapshot, &conflicts, &refusal))
        return refusal;
    if (!conflicts.isEmpty())
        return FakeResponse::error(409,
            QStringLiteral("Ekip veya araç bu saatte başka bir ziyarette; saatleri değiştirin."));
    // The number is claimed after the last refusal, so a refused plan uses none up. The id is
    // derived from it.
    const QString number = m_fixtures.claim(yearPrefix(QStringLiteral("SG")));
    const QString workId = text(body, QStringLiteral("work_order_id"));
    // The snapshot is stored with the visit, so opening it later shows the names and the address
    // of the day it was planned. A visit without a work order stores null for it, not an empty
    // string.
    const QJsonObject visit { { QStringLiteral("id"), uuidFor(number) },
        { QStringLiteral("dispatch_no"), number },
        { QStringLiteral("status"), QStringLiteral("PLANNED") }, { QStringLiteral("revision"), 1 },
        { QStringLiteral("work_order_id"), workId.isEmpty() ? QJsonValue() : QJsonValue(workId) },
        { QStringLiteral("team_id"), body.value(QStringLiteral("team_id")) },
        { QStringLiteral("vehicle_id"), body.value(QStringLiteral("vehicle_id")) },
        { QStringLiteral("snapshot"), snapshot },
        { QStringLiteral("events"),
            QJsonArray { QJsonObject { { QStringLiteral("to_status"), QStringLiteral("PLANNED") },
                { QStringLiteral("created_at"), DevFixtures::now() },
                { QStringLiteral("reason"), QStringLiteral("Planlandı.") } } } } };
    keep(QStringLiteral("dispatches"), visit);
    QJsonObject work = record(QStringLiteral("work-orders"), workId);
    // The work order keeps a list of its visits under its own path, from which figured() counts
    // and report() prints. The row has the id of the visit, by which visitStatus finds it again.
    if (!work.isEmpty()) {
        m_fixtures.putRow(
            kField + QStringLiteral("work-orders/") + workId + QStringLiteral("/visits"),
            QJsonObject { { QStringLiteral("id"), visit.value(QStringLiteral("id")) },
                { QStringLiteral("dispatch_no"), number },
                { QStringLiteral("period"), snapshot.value(QStringLiteral("period")) },
                { QStringLiteral("team_name"), snapshot.value(QStringLiteral("team_name")) },
                { QStringLiteral("plate"), snapshot.value(QStringLiteral("plate")) },
                { QStringLiteral("status"), QStringLiteral("PLANNED") } });
    }
    return FakeResponse::json(visit, 201);
}

// Moves a visit one step on and records the step in its events. The revision is checked first, so
// that a step chosen on an outdated view is refused before its status is judged.
FakeResponse DevServerField::visitStatus(const QString &id, const QJsonObject &body)
{
    QJsonObject visit = record(QStringLiteral("dispatches"), id);
    // A body without the field reads as -1, which matches no revision of zero or more, so leaving
    // it out is refused like a stale one.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != visit.value(QStringLiteral("revision")).toInt())
        return moved(QStringLiteral("Ziyaret"));
    const QString from = text(visit, QStringLiteral("status"));
    const QString to = text(body, QStringLiteral("status"));
    // COMPLETED and CANCELLED have no entry; looking them up gives an empty list, so these two are
    // final. A step to the same status is not listed either, and a planned visit can't be
    // completed without having been in progress.
    static const QHash<QString, QStringList> allowed {
        { QStringLiteral("PLANNED"),
            { QStringLiteral("IN_PROGRESS"), QStringLiteral("CANCELLED") } },
        { QStringLiteral("IN_PROGRESS"),
            { QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED") } },
    };
    if (!allowed.value(from).contains(to))
        return FakeResponse::error(409, QStringLiteral("Ziyaretin durumu bu şekilde değişemez."));
    // Required for each change, cancelled or not, since it becomes the text of the event. One made
    // of blanks counts as missing.
    const QString reason = text(body, QStringLiteral("reason")).trimmed();
    if (reason.isEmpty())
        return refused(QStringLiteral("Durum gerekçesi gerekli."), QStringLiteral("reason"));
    // toArray() gives a copy, so the longer list has to be put back into the visit before it is
    // kept.
    QJsonArray events = visit.value(QStringLiteral("events")).toArray();
    events.append(QJsonObject { { QStringLiteral("to_status"), to },
        { QStringLiteral("created_at"), DevFixtures::now() },
        { QStringLiteral("reason"), reason } });
    visit.insert(QStringLiteral("events"), events);
    visit.insert(QStringLiteral("status"), to);
    // Raised with the change, so a second request that still names the old revision is refused:
    // after a step from 1 to 2, an expected 1 no longer fits.
    visit.insert(QStringLiteral("revision"), visit.value(QStringLiteral("revision")).toInt() + 1);
    keep(QStringLiteral("dispatches"), visit);
    const QString workId = text(visit, QStringLiteral("work_order_id"));
    // The row in the work order's visits is a second copy of the status. Without this update
    // figured() would go on counting the visit under its old status.
    if (!record(QStringLiteral("work-orders"), workId).isEmpty()) {
        const QString visits
            = kField + QStringLiteral("work-orders/") + workId + QStringLiteral("/visits");
        QJsonObject row = m_fixtures.row(visits, id);
        // An existing row is updated and none is created: a row built from here would have only a
        // status and lack the number and the period.
        if (!row.isEmpty()) {
            row.insert(QStringLiteral("status"), to);
            m_fixtures.putRow(visits, row);
        }
    }
    return FakeResponse::json(visit);
}

// ---------------------------------------------------------------------------
// Work orders

FakeResponse DevServerField::openWorkOrder(const QJsonObject &body)
{
    // Checks the title, customer, records in use, job and dates in this order, then builds the
    // record from the body. A title of blanks counts as none.
    if (text(body, QStringLiteral("title")).trimmed().isEmpty())
        return refused(QStringLiteral("İş başlığı gerekli."), QStringLiteral("title"));
    const QJsonObject customer = m_fixtures.row(
        kApi + QStringLiteral("/customers"), text(body, QStringLiteral("customer_id")));
    if (customer.isEmpty())
        return refused(QStringLiteral("Müşteri bulunamadı."), QStringLiteral("customer_id"));
    FakeResponse outOfUse;
    if (!DevDocumentChecks::inUse(m_fixtures, body, &outOfUse))
        return outOfUse;
    // The job is optional; only an id that finds nothing is refused.
    const QJsonObject job
        = m_fixtures.row(kField + QStringLiteral("jobs"), text(body, QStringLiteral("job_id")));
    if (job.isEmpty() && !text(body, QStringLiteral("job_id")).isEmpty())
        return refused(QStringLiteral("Bağlanacak iş bulunamadı."), QStringLiteral("job_id"));
    // Qt's ISO parsing can accept text after the date, so the length is held to ten characters as
    // well. Otherwise a value with a time behind the day would be stored as the start date.
    const QDate start = QDate::fromString(text(body, QStringLiteral("start_date")), Qt::ISODate);
    if (!start.isValid() || text(body, QStringLiteral("start_date")).size() != 10)
        return refused(QStringLiteral("Başlangıç tarihi geçersiz; gerçek bir takvim günü girin."),
            QStringLiteral("start_date"));
    // An empty end leaves the work order open-ended. An end on the start day is allowed, an
    // earlier one is not.
    const QString endText = text(body, QStringLiteral("end_date"));
    const QDate end = QDate::fromString(endText, Qt::ISODate);
    if (!endText.isEmpty() && (!end.isValid() || endText.size() != 10 || end < start))
        return refused(QStringLiteral("Bitiş tarihi geçersiz veya başlangıçtan önce."),
            QStringLiteral("end_date"));
    const QString number = m_fixtures.claim(yearPrefix(QStringLiteral("IS")));
    QJsonObject work;
    // The body is the base of the record, so its optional fields are kept without being named
    // here. The idempotency key belongs to the request and is left out.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != QLatin1String("idempotency_key"))
            work.insert(it.key(), it.value());
    }
    // Written after the copy on purpose: these values replace whatever the body carried under the
    // same keys, so a request can't set its own id, number, status or revision.
    work.insert(QStringLiteral("id"), uuidFor(number));
    work.insert(QStringLiteral("work_no"), number);
    work.insert(QStringLiteral("status"), QStringLiteral("OPEN"));
    work.insert(QStringLiteral("revision"), 1);
    work.insert(QStringLiteral("customer_name"),
        !customer.isEmpty() ? customer.value(QStringLiteral("name"))
                            : job.value(QStringLiteral("customer_name")));
    // A work order without a site address is done at its customer's.
    if (text(body, QStringLiteral("address")).trimmed().isEmpty())
        work.insert(QStringLiteral("address"), siteAddressOf(customer));
    // toString() turns a missing name into an empty string. Without it the undefined value would
    // remove the key instead.
    work.insert(QStringLiteral("job_name"), job.value(QStringLiteral("name")).toString());
    work.insert(QStringLiteral("resolution"), QString());
    // Kept before it is figured, so the counts go into the reply only.
    keep(QStringLiteral("work-orders"), work);
    return FakeResponse::json(figured(QStringLiteral("work-orders"), work), 201);
}

// Unlike a visit, an open work order may go from one status to another in either direction, for
// instance from COMPLETED back to IN_PROGRESS. Only the two closed statuses below are final.
FakeResponse DevServerField::workStatus(const QString &id, const QJsonObject &body)
{
    QJsonObject work = record(QStringLiteral("work-orders"), id);
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != work.value(QStringLiteral("revision")).toInt())
        return moved(QStringLiteral("İş dosyası"));
    // BILLED is not among them: a work order gets there through bill(), which records the document
    // along with it, and not by a plain change of status.
    static const QStringList statuses { QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"),
        QStringLiteral("WAITING"), QStringLiteral("READY"), QStringLiteral("COMPLETED"),
        QStringLiteral("CANCELLED") };
    const QString status = text(body, QStringLiteral("status"));
    if (!statuses.contains(status))
        return refused(QStringLiteral("İş durumu geçersiz."), QStringLiteral("status"));
    const QString current = text(work, QStringLiteral("status"));
    // A billed work order has its document and a cancelled one is closed, so neither is opened
    // again. This comes after the check of the new status, so an invalid status is reported first.
    if (current == QLatin1String("BILLED") || current == QLatin1String("CANCELLED"))
        return FakeResponse::error(409, QStringLiteral("Kapanan iş dosyasının durumu değişmez."));
    work.insert(QStringLiteral("status"), status);
    work.insert(QStringLiteral("revision"), work.value(QStringLiteral("revision")).toInt() + 1);
    // The reason of a completion becomes the resolution that report() prints. One given with
    // another status is not stored, and completing without a reason leaves an earlier resolution
    // in place.
    if (status == QLatin1String("COMPLETED")
        && !text(body, QStringLiteral("reason")).trimmed().isEmpty())
        work.insert(QStringLiteral("resolution"), text(body, QStringLiteral("reason")).trimmed());
    keep(QStringLiteral("work-orders"), work);
    return FakeResponse::json(figured(QStringLiteral("work-orders"), work));
}

// Builds an entry and its preview from a body without storing either; previewEntry sends the
// preview and postEntry stores the entry. There are two ways through: a reversal is a negated copy
// of the stored entry, and everything else is built from the body and the product, vehicle and
// warehouse it names.
bool DevServerField::entryOf(const QJsonObject &work, const QJsonObject &body, QJsonObject *entry,
    QJsonObject *preview, FakeResponse *refusal) const
{
    // postEntry raises the revision with each entry, so a body written against an earlier state of
    // the material is refused here before its amounts are looked at.
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != work.value(QStringLiteral("revision")).toInt()) {
        *refusal = moved(QStringLiteral("İş dosyası"));
        return false;
    }
    const QString workId = text(work, QStringLiteral("id"));
    const QString entries
        = kField + QStringLiteral("work-orders/") + workId + QStringLiteral("/entries");
    const QString action = text(body, QStringLiteral("action"));
    const QString reason = text(body, QStringLiteral("reason"));
    // For a reversal this value is replaced by the original's quantity; what the body says about
    // it does not count.
    Value quantity = DevDecimal::parse(text(body, QStringLiteral("quantity")));
    Value total = 0;
    Value grand = 0;
    // Both stay null unless material is involved. postEntry updates the allocation only when the
    // later one is a string, so null is what keeps labour away from it.
    QJsonValue before;
    QJsonValue after;
    if (action == QLatin1String("REVERSE")) {
        // Any entry of the work order, material or labour, is reversed once;
        // a reversal itself is not.
        const QJsonObject reversed
            = m_fixtures.row(entries, text(body, QStringLiteral("reversal_of_id")));
        if (reversed.isEmpty()) {
            *refusal = refused(QStringLiteral("Ters kaydı yapılacak kalem bulunamadı."),
                QStringLiteral("reversal_of_id"));
            return false;
        }
        // Either a flag on the original or a reference to another entry blocks the reversal.
        // Reversing twice would give the material and the money back twice.
        if (reversed.value(QStringLiteral("reversed")).toBool()
            || !reversed.value(QStringLiteral("reversal_of_id")).toString().isEmpty()) {
            *refusal = FakeResponse::error(409,
                reversed.value(QStringLiteral("reversed")).toBool()
                    ? QStringLiteral("Bu kalemin ters kaydı zaten yapıldı.")
                    : QStringLiteral("Ters kaydın kendisi ters çevrilemez."));
            return false;
        }
        *entry = reversed;
        // The copy keeps label, unit, product, vehicle and tax of the original. The movement ids
        // belong to the original's own movements and must not be carried along; postEntry adds
        // those of the reversal.
        entry->remove(QStringLiteral("movement_ids"));
        // Worked out from the original, whose action still tells labour from material. The action
        // is overwritten with "REVERSE" further down, and the section would be lost then.
        entry->insert(QStringLiteral("category"), categoryOf(reversed));
        // The signs turn so that the pair adds up to nothing: a use of 2.000 for 100.00 is
        // reversed by -2.000 for -100.00.
        quantity = -DevDecimal::parse(text(reversed, QStringLiteral("quantity")));
        total = -DevDecimal::parse(text(reversed, QStringLiteral("total")));
        grand = total;
        entry->insert(QStringLiteral("reversal_of_id"), reversed.value(QStringLiteral("id")));
        // The reversal of material takes back what its entry put on the
        // vehicle or took off it; what was loaded and used since stays.
        const QString vehicleId = text(reversed, QStringLiteral("vehicle_id"));
        const QString productId = text(reversed, QStringLiteral("product_id"));
        if (!vehicleId.isEmpty() && !productId.isEmpty()) {
            // `quantity` is negative here. With 8 on the vehicle, reversing a load of 5 gives 8 +
            // (-5) = 3; with 3 on it, reversing a use of 2 gives 3 - (-2) = 5.
            const Value allocated = allocatedOn(workId, vehicleId, productId);
            const Value left = text(reversed, QStringLiteral("action")) == QLatin1String("LOAD")
                ? allocated + quantity
                : allocated - quantity;
            // Happens when part of the load has been used or returned since: with 3 left of a load
            // of 5 the result would be -2. Those later entries have to be reversed first.
            if (left < 0) {
                *refusal = FakeResponse::error(409,
                    QStringLiteral("Araçta bu iş için %1 %2 kaldı; yüklemenin ters kaydı "
                                   "yapılamaz.")
                        .arg(DevPricing::turkishQuantity(allocated),
                            text(reversed, QStringLiteral("unit"))));
                return false;
            }
            before = DevDecimal::format(allocated, 3);
            after = DevDecimal::format(left, 3);
        }
    } else {
        // Negative quantities come only from a reversal, so a correction can't be slipped in as an
        // entry with a minus sign and no reference to what it corrects.
        if (quantity <= 0) {
            *refusal = refused(
                QStringLiteral("Miktar sıfırdan büyük olmalı."), QStringLiteral("quantity"));
            return false;
        }
        // Labour takes its label and unit from the body and leaves product and plate empty.
        // Material replaces them further down with those of the product card and the vehicle.
        QJsonObject product;
        QString label = text(body, QStringLiteral("description"));
        QString unit = text(body, QStringLiteral("unit"));
        QString plate;
        if (action != QLatin1String("LABOR")) {
            product = m_fixtures.row(
                kApi + QStringLiteral("/products"), text(body, QStringLiteral("product_id")));
            if (product.isEmpty()) {
                *refusal
                    = refused(QStringLiteral("Ürün bulunamadı."), QStringLiteral("product_id"));
                return false;
            }
            // Material given back is taken whatever became of its product,
            // from a vehicle out of service too; new material only from
            // records in use, onto a vehicle in service.
            const bool giveBack = action == QLatin1String("RETURN");
            if (!giveBack && !DevDocumentChecks::inUse(m_fixtures, body, refusal))
                return false;
            // The body may name the unit it counted in. If the product is now kept in another one,
            // the same figure would mean a different amount, so the entry is refused; without the
            // field the check is skipped.
            const QString expected = text(body, QStringLiteral("expected_unit_id"));
            if (!expected.isEmpty() && expected != text(product, QStringLiteral("unit_id"))) {
                *refusal = refused(
                    QStringLiteral("Ürünün temel birimi değişti."), QStringLiteral("unit_id"));
                return false;
            }
            // A card waiting for its catalog price has no sale price to bill:
            // its use goes only at a price of its own.
            if (action == QLatin1String("USE")
                && text(body, QStringLiteral("unit_price_net")).trimmed().isEmpty()
                && product.value(QStringLiteral("catalog_pending")).toBool()) {
                *refusal = refused(
                    DevDocumentChecks::pendingCardSentence(text(product, QStringLiteral("sku"))),
                    QStringLiteral("unit_price_net"));
                return false;
            }
            const QJsonObject vehicle
                = record(QStringLiteral("vehicles"), text(body, QStringLiteral("vehicle_id")));
            if (vehicle.isEmpty()) {
                *refusal
                    = refused(QStringLiteral("Araç bulunamadı."), QStringLiteral("vehicle_id"));
                return false;
            }
            if (!giveBack
                && DevRecordsInUse::outOfUse(m_fixtures, DevRecordsInUse::Kind::Vehicle,
                    vehicle.value(QStringLiteral("id")), QStringLiteral("vehicle_id"), refusal))
                return false;
            // The vehicle carries its material in a warehouse of its own.
            const QString carried = text(vehicle, QStringLiteral("warehouse_id"));
            // moveMaterial uses this warehouse as the one end of a transfer, or as the place a use
            // is taken from, so it has to exist before material is entered. bindWarehouse creates
            // it.
            if (carried.isEmpty()) {
                *refusal = refused(QStringLiteral("Aracın deposu yok; önce araç deposunu "
                                                  "oluşturun."),
                    QStringLiteral("vehicle_id"));
                return false;
            }
            // A load leaves a warehouse, a return comes into one.
            const QString store = text(body, QStringLiteral("warehouse_id"));
            // A use names no warehouse, since it consumes what already lies in the vehicle's own.
            if (action != QLatin1String("USE")) {
                const QJsonObject warehouse
                    = m_fixtures.row(kApi + QStringLiteral("/reference-data/warehouses"), store);
                if (store.isEmpty() || warehouse.isEmpty()) {
                    *refusal = refused(giveBack ? QStringLiteral("İadenin deposunu seçin.")
                                                : QStringLiteral("Çıkış deposunu seçin."),
                        QStringLiteral("warehouse_id"));
                    return false;
                }
                // A return skipped the general check of its records above, so its destination is
                // checked here by itself: material may come from a vehicle out of service, but not
                // go into a warehouse out of use.
                if (giveBack
                    && DevRecordsInUse::outOfUse(m_fixtures, DevRecordsInUse::Kind::Warehouse,
                        warehouse.value(QStringLiteral("id")), QStringLiteral("warehouse_id"),
                        refusal))
                    return false;
                // The two ends of the transfer would be one and the same warehouse.
                if (store == carried) {
                    *refusal = refused(
                        QStringLiteral("Araç kendi deposundan yüklenmez, kendi deposuna iade "
                                       "edilmez; başka bir depo seçin."),
                        QStringLiteral("warehouse_id"));
                    return false;
                }
            }
            plate = text(vehicle, QStringLiteral("plate"));
            label = text(product, QStringLiteral("name"));
            // The name comes from the unit lookup by the product's unit id and is put in lower
            // case to stand within a sentence, such as "Adet" becoming "adet".
            unit = text(m_fixtures.row(kApi + QStringLiteral("/lookups/units"),
                            text(product, QStringLiteral("unit_id"))),
                QStringLiteral("name"))
                       .toLower();
            // A load takes what the warehouse holds, and no more.
            if (action == QLatin1String("LOAD") && m_stock) {
                // Only a load is compared with a warehouse's balance; a use or a return is limited
                // by the allocation below. Loading exactly what is held passes. The message shows
                // zero where the balance is negative.
                const Value held = m_stock->balance(text(product, QStringLiteral("id")), store);
                if (held < quantity) {
                    *refusal = FakeResponse::error(409,
                        QStringLiteral("%1 içinde bu üründen %2 %3 var.")
                            .arg(text(m_fixtures.row(
                                          kApi + QStringLiteral("/reference-data/warehouses"),
                                          store),
                                     QStringLiteral("name")),
                                DevPricing::turkishQuantity(held > 0 ? held : 0), unit));
                    return false;
                }
            }
            // The material loaded on the vehicle for this work.
            const Value allocated = allocatedOn(
                workId, text(vehicle, QStringLiteral("id")), text(product, QStringLiteral("id")));
            // With 2 on the vehicle, a load of 5 leaves 7, a use of 2 leaves 0 and a use of 3
            // would leave -1 and is refused. The count is for this work order alone, so the same
            // product loaded for another one does not help.
            const Value left
                = action == QLatin1String("LOAD") ? allocated + quantity : allocated - quantity;
            if (left < 0) {
                *refusal = FakeResponse::error(409,
                    QStringLiteral("Araçta bu iş için %1 %2 var.")
                        .arg(DevPricing::turkishQuantity(allocated), unit));
                return false;
            }
            // Text with three decimals, such as "7.000". The later value is written to the
            // allocation as it stands by postEntry.
            before = DevDecimal::format(allocated, 3);
            after = DevDecimal::format(left, 3);
        } else if (label.trimmed().isEmpty()) {
            *refusal = refused(
                QStringLiteral("İşçilik açıklaması gerekli."), QStringLiteral("description"));
            return false;
        } else if (DevRecordsInUse::outOfUse(m_fixtures, DevRecordsInUse::Kind::TaxRate,
                       body.value(QStringLiteral("tax_rate_id")), QStringLiteral("tax_rate_id"),
                       refusal)) {
            // Labour does not pass through the check of records in use that new material gets, so
            // the branch above checks its tax rate itself.
            return false;
        }
        // Loading and returning only move material. They keep a total of zero, which leaves them
        // out of billing.
        const bool priced = action == QLatin1String("USE") || action == QLatin1String("LABOR");
        if (priced) {
            Value price = 0;
            // A price in the body that can be read wins, even over a product that has its own;
            // otherwise the product card's net sale price is taken.
            if (!DevDecimal::read(text(body, QStringLiteral("unit_price_net")), &price))
                price = DevDecimal::parse(text(product, QStringLiteral("sale_price_net")));
            // A quantity of 2 at 150 makes 300; a discount of 10 percent takes off 30 and leaves
            // 270.
            total = DevDecimal::multiply(quantity, price);
            total -= DevDecimal::percentOf(
                total, DevDecimal::parse(text(body, QStringLiteral("discount_rate"))));
            const Value rate
                = DevDecimal::parse(text(m_fixtures.row(kApi + QStringLiteral("/tax-rates"),
                                             text(body, QStringLiteral("tax_rate_id"))),
                    QStringLiteral("rate_percent")));
            // With tax at 20 percent the 270 becomes 324. The entry stores only the net total, and
            // this figure goes no further than the preview; billing works out its tax from the
            // rate kept in the entry.
            grand = total + DevDecimal::percentOf(total, rate);
        }
        *entry = QJsonObject { { QStringLiteral("action"), action },
            { QStringLiteral("label"), label }, { QStringLiteral("plate"), plate },
            { QStringLiteral("unit"), unit },
            { QStringLiteral("billable"),
                priced && body.value(QStringLiteral("billable")).toBool(true) },
            { QStringLiteral("reversal_of_id"), QJsonValue::Null } };
        // Material names what it moved, so that its reversal moves it back.
        if (!product.isEmpty()) {
            entry->insert(QStringLiteral("vehicle_id"), body.value(QStringLiteral("vehicle_id")));
            entry->insert(QStringLiteral("product_id"), product.value(QStringLiteral("id")));
            entry->insert(QStringLiteral("warehouse_id"),
                action == QLatin1String("USE") ? QJsonValue()
                                               : body.value(QStringLiteral("warehouse_id")));
        }
        // Needs the action that was just put into the entry. Storing the section here lets a later
        // reversal copy it.
        entry->insert(QStringLiteral("category"), categoryOf(*entry));
        // The tax the entry is billed with: the one chosen, or none.
        if (priced)
            entry->insert(QStringLiteral("tax_rate_id"),
                text(body, QStringLiteral("tax_rate_id")).isEmpty()
                    ? QJsonValue()
                    : body.value(QStringLiteral("tax_rate_id")));
    }
    // Turns the copy of a reversal into a REVERSE entry; for the others it repeats the value
    // already set. It has to follow the working out of the category above.
    entry->insert(QStringLiteral("action"), action);
    entry->insert(QStringLiteral("quantity"), DevDecimal::format(quantity, 3));
    entry->insert(QStringLiteral("total"), DevDecimal::format(total, 2));
    // The reason is not only for display: moveMaterial reads it from this snapshot as the note of
    // the stock movements.
    entry->insert(QStringLiteral("snapshot"), QJsonObject { { QStringLiteral("reason"), reason } });
    entry->insert(QStringLiteral("reversed"), false);
    *preview = QJsonObject { { QStringLiteral("quantity"), DevDecimal::format(quantity, 3) },
        { QStringLiteral("billable"), entry->value(QStringLiteral("billable")) },
        { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
        { QStringLiteral("snapshot"),
            QJsonObject { { QStringLiteral("line"),
                              QJsonObject { { QStringLiteral("grand_total"),
                                  DevDecimal::format(grand, 2) } } },
                { QStringLiteral("allocated_before"), before },
                { QStringLiteral("allocated_after"), after },
                { QStringLiteral("reason"), reason } } } };
    return true;
}

// Only the preview is sent. The entry built beside it is dropped, as it has no id yet, and in the
// case of a reversal still carries the one of the original.
FakeResponse DevServerField::previewEntry(const QString &workId, const QJsonObject &body) const
{
    QJsonObject entry;
    QJsonObject preview;
    FakeResponse refusal;
    if (!entryOf(record(QStringLiteral("work-orders"), workId), body, &entry, &preview, &refusal))
        return refusal;
    return FakeResponse::json(preview);
}

// What one work order still has of a product on one vehicle. The allocations lie under the work
// order's path, so stock carried for other work is not in the sum. No matching row gives zero,
// which is the state before the first load.
Value DevServerField::allocatedOn(
    const QString &workId, const QString &vehicleId, const QString &productId) const
{
    Value allocated = 0;
    for (const QJsonValue &value : m_fixtures.rows(
             kField + QStringLiteral("work-orders/") + workId + QStringLiteral("/allocations"))) {
        const QJsonObject allocation = value.toObject();
        if (text(allocation, QStringLiteral("vehicle_id")) == vehicleId
            && text(allocation, QStringLiteral("product_id")) == productId)
            allocated += DevDecimal::parse(text(allocation, QStringLiteral("quantity")));
    }
    return allocated;
}

// Carries out the stock side of an entry and returns the ids of the movements it made, in the
// order they were made. Labour makes none, and without a stock service the result is empty as
// well. It relies on entryOf having checked the amounts and the warehouses.
QJsonArray DevServerField::moveMaterial(const QJsonObject &work, const QJsonObject &entry)
{
    if (!m_stock)
        return {};
    // Each movement made here refers to the work order by number and id, so it can be traced back
    // from the stock side.
    const DevServerStock::Reference reference { QStringLiteral("WORK_ORDER"),
        text(work, QStringLiteral("work_no")), text(work, QStringLiteral("id")) };
    const QJsonValue note
        = entry.value(QStringLiteral("snapshot")).toObject().value(QStringLiteral("reason"));
    QList<QJsonObject> moved;
    // A reversal is recognised by the entry it refers to. Its direction is not worked out again;
    // the recorded movements of the original are turned round one by one.
    const QString reversal = text(entry, QStringLiteral("reversal_of_id"));
    if (!reversal.isEmpty()) {
        // What the corrected entry moved goes back, the newest first.
        const QJsonArray ids
            = m_fixtures
                  .row(kField + QStringLiteral("work-orders/") + text(work, QStringLiteral("id"))
                          + QStringLiteral("/entries"),
                      reversal)
                  .value(QStringLiteral("movement_ids"))
                  .toArray();
        // For a load with the movements [a, b] this reverses b, then a. The index is signed, so an
        // empty list starts at -1 and the loop does not run; an entry that recorded no movements
        // thus moves nothing back.
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            const QJsonObject original = m_fixtures.object(
                QStringLiteral("/api/v1/stock/movements/") + ids.at(i).toString());
            if (!original.isEmpty())
                moved.append(m_stock->reverse(original, reference, note));
        }
    } else {
        const QString action = text(entry, QStringLiteral("action"));
        const QString productId = text(entry, QStringLiteral("product_id"));
        // The vehicle's warehouse is looked up afresh, because the entry stores the vehicle but
        // not the warehouse it carries its material in.
        const QString carried
            = text(record(QStringLiteral("vehicles"), text(entry, QStringLiteral("vehicle_id"))),
                QStringLiteral("warehouse_id"));
        const QString store = text(entry, QStringLiteral("warehouse_id"));
        const Value quantity = DevDecimal::parse(text(entry, QStringLiteral("quantity")));
        // A load goes from the chosen warehouse to the vehicle's and a return the other way, both
        // with a positive quantity. A use has no second warehouse, so it is a single movement with
        // the sign turned: a use of 2 moves -2.
        if (action == QLatin1String("LOAD"))
            moved = m_stock->transfer(productId, store, carried, quantity, reference, note);
        else if (action == QLatin1String("RETURN"))
            moved = m_stock->transfer(productId, carried, store, quantity, reference, note);
        else if (action == QLatin1String("USE"))
            moved.append(m_stock->move(productId, carried, -quantity, reference, note));
    }
    // postEntry stores these ids in the entry. They are the only way a later reversal finds what
    // to turn back.
    QJsonArray ids;
    for (const QJsonObject &movement : std::as_const(moved))
        ids.append(movement.value(QStringLiteral("id")));
    return ids;
}

// Writes in a fixed order: mark the original, move the stock, store the entry, set the allocation,
// raise the revision. All refusals come before the first of these steps.
FakeResponse DevServerField::postEntry(const QString &workId, const QJsonObject &body)
{
    if (!DevServerKeys::previewed(body))
        return moved(QStringLiteral("Kalem"));
    QJsonObject work = record(QStringLiteral("work-orders"), workId);
    QJsonObject entry;
    QJsonObject preview;
    FakeResponse refusal;
    // Checked again on the present records, so the amounts in `preview` are those that hold now
    // and not the ones shown earlier.
    if (!entryOf(work, body, &entry, &preview, &refusal))
        return refusal;
    const QString base = kField + QStringLiteral("work-orders/") + workId;
    const QString action = text(entry, QStringLiteral("action"));
    // Claimed once nothing can refuse the entry any more. For a reversal it also replaces the id
    // copied from the original, under which the two could not be told apart.
    entry.insert(QStringLiteral("id"), m_fixtures.claim(QStringLiteral("fe-")));
    // From here on the original counts neither for billing nor for another reversal. The row is
    // changed in place, so it keeps the movement ids that moveMaterial reads from it next.
    if (action == QLatin1String("REVERSE")) {
        QJsonObject reversed = m_fixtures.row(
            base + QStringLiteral("/entries"), text(entry, QStringLiteral("reversal_of_id")));
        reversed.insert(QStringLiteral("reversed"), true);
        m_fixtures.putRow(base + QStringLiteral("/entries"), reversed);
    }
    // The stock moves as the entry says: the material and the entry are
    // one write.
    const QJsonArray movements = moveMaterial(work, entry);
    // The entry is stored after the movements because it has to carry their ids. Where nothing was
    // moved the key is left out.
    if (!movements.isEmpty())
        entry.insert(QStringLiteral("movement_ids"), movements);
    m_fixtures.putRow(base + QStringLiteral("/entries"), entry);
    // The vehicle's allocation follows what was used, returned or loaded.
    const QJsonValue left = preview.value(QStringLiteral("snapshot"))
                                .toObject()
                                .value(QStringLiteral("allocated_after"));
    const QString vehicleId = text(entry, QStringLiteral("vehicle_id"));
    const QString productId = text(entry, QStringLiteral("product_id"));
    // A string only where entryOf worked out an allocation, that is for material. Labour and its
    // reversal leave null here and skip the whole step.
    if (left.isString()) {
        bool found = false;
        for (const QJsonValue &value : m_fixtures.rows(base + QStringLiteral("/allocations"))) {
            QJsonObject allocation = value.toObject();
            if (text(allocation, QStringLiteral("vehicle_id")) == vehicleId
                && text(allocation, QStringLiteral("product_id")) == productId) {
                // The value is the new amount on the vehicle, not a change to it, so it replaces
                // the old one: after a use of 2 out of 7 the row reads "5.000". At zero the row
                // stays, and figured() passes over it.
                allocation.insert(QStringLiteral("quantity"), left);
                m_fixtures.putRow(base + QStringLiteral("/allocations"), allocation);
                found = true;
                break;
            }
        }
        // No row yet for this vehicle and product, as with the first load for the work order. The
        // row takes along plate, warehouse, product name and unit, so it can be listed without
        // further lookups.
        if (!found) {
            const QJsonObject vehicle = record(QStringLiteral("vehicles"), vehicleId);
            const QJsonObject product
                = m_fixtures.row(kApi + QStringLiteral("/products"), productId);
            m_fixtures.putRow(base + QStringLiteral("/allocations"),
                QJsonObject { { QStringLiteral("id"), m_fixtures.claim(QStringLiteral("al-")) },
                    { QStringLiteral("vehicle_id"), vehicle.value(QStringLiteral("id")) },
                    { QStringLiteral("plate"), vehicle.value(QStringLiteral("plate")) },
                    { QStringLiteral("warehouse_id"),
                        vehicle.value(QStringLiteral("warehouse_id")) },
                    { QStringLiteral("product_id"), productId },
                    { QStringLiteral("product_name"), product.value(QStringLiteral("name")) },
                    { QStringLiteral("unit_id"), product.value(QStringLiteral("unit_id")) },
                    { QStringLiteral("quantity"), left } });
        }
    }
    // An entry changes what the next one may take, so it counts as a change of the work order. A
    // body checked against revision 4 is refused once this has made it 5.
    work.insert(QStringLiteral("revision"), work.value(QStringLiteral("revision")).toInt() + 1);
    keep(QStringLiteral("work-orders"), work);
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("entry"), entry },
            { QStringLiteral("work_order"), figured(QStringLiteral("work-orders"), work) } },
        201);
}

// Turns the entries that stand into lines that DevPricing can price. The work order is only read
// here; its customer is not part of the document and is added by bill().
QJsonObject DevServerField::billingOf(const QJsonObject &work, const QJsonObject &body) const
{
    QJsonArray lines;
    for (const QJsonValue &value : m_fixtures.rows(kField + QStringLiteral("work-orders/")
             + text(work, QStringLiteral("id")) + QStringLiteral("/entries"))) {
        const QJsonObject entry = value.toObject();
        const Value total = DevDecimal::parse(text(entry, QStringLiteral("total")));
        // The same test as in figured(). Loads and returns fail it by their zero total, a
        // corrected entry by its flag and its reversal by its negative total.
        if (!entry.value(QStringLiteral("billable")).toBool()
            || entry.value(QStringLiteral("reversed")).toBool() || total <= 0)
            continue;
        // The entry's quantity at the unit price that makes its total; an
        // entry whose total its quantity does not divide into a price of
        // four decimals is billed as one unit at its total, so that the
        // line bills exactly what was recorded.
        Value quantity = DevDecimal::parse(text(entry, QStringLiteral("quantity")));
        // A total of 270 for 2 gives 135 and multiplies back exactly. A total of 100 for 3 gives
        // 33.3333, which makes 99.9999, so that entry becomes 1 at 100. The quantity is tested
        // first to keep zero out of the division.
        Value price = quantity > 0 ? DevDecimal::divide(total, quantity) : 0;
        QString unit = text(entry, QStringLiteral("unit"));
        if (quantity <= 0 || DevDecimal::multiply(quantity, price) != total) {
            quantity = DevDecimal::units(1);
            price = total;
            // The price now stands for the whole entry, so its unit, such as hours or metres,
            // would be wrong beside a quantity of one. An empty unit becomes "Adet" in the line.
            unit.clear();
        }
        // The tax rate the entry was recorded with; none when it has none.
        const QJsonValue tax = entry.value(QStringLiteral("tax_rate_id")).isString()
            ? entry.value(QStringLiteral("tax_rate_id"))
            : QJsonValue();
        // Material is billed as a LABOR line too, described by its label and without a product id,
        // as its stock was already moved when the entry was posted. The discount is zero because
        // the entry's total already has it taken off.
        lines.append(QJsonObject { { QStringLiteral("line_type"), QStringLiteral("LABOR") },
            { QStringLiteral("description"), entry.value(QStringLiteral("label")) },
            { QStringLiteral("unit"), unit.isEmpty() ? QStringLiteral("Adet") : unit },
            { QStringLiteral("quantity"), DevDecimal::format(quantity, 3) },
            { QStringLiteral("unit_price_net"), DevDecimal::format(price, 4) },
            { QStringLiteral("discount_rate"), QStringLiteral("0") },
            { QStringLiteral("tax_rate_id"), tax } });
    }
    return QJsonObject { { QStringLiteral("title"), work.value(QStringLiteral("title")) },
        { QStringLiteral("lines"), lines },
        { QStringLiteral("payment_terms"), body.value(QStringLiteral("payment_terms")) } };
}

// Runs the checks for both the preview and the billing, and fills the document and its
// calculation. A returned status of 0 means that nothing stands in the way; anything else is the
// refusal to send.
FakeResponse DevServerField::checkBilling(const QString &workId, const QJsonObject &body,
    QJsonObject *document, QJsonObject *calculation) const
{
    const QJsonObject work = record(QStringLiteral("work-orders"), workId);
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != work.value(QStringLiteral("revision")).toInt())
        return moved(QStringLiteral("İş dosyası"));
    // Besides unfinished work this stops a second billing, as bill() moves the status on to
    // BILLED.
    if (text(work, QStringLiteral("status")) != QLatin1String("COMPLETED"))
        return FakeResponse::error(409,
            QStringLiteral("Yalnız tamamlanan ve belgelendirilmemiş iş dosyası belgelendirilir."));
    const QString kind = text(body, QStringLiteral("kind"));
    if (kind != QLatin1String("INVOICE") && kind != QLatin1String("RECEIPT"))
        return refused(QStringLiteral("Belge yolu geçersiz."), QStringLiteral("kind"));
    // Only terms of the mode "TERM" need a due date; with another mode, or none, the date is not
    // looked at.
    const QJsonObject terms = body.value(QStringLiteral("payment_terms")).toObject();
    if (text(terms, QStringLiteral("mode")) == QLatin1String("TERM")
        && !QDate::fromString(text(terms, QStringLiteral("due_date")), QStringLiteral("yyyy-MM-dd"))
                .isValid())
        return refused(
            QStringLiteral("Vade tarihi gerekli."), QStringLiteral("payment_terms.due_date"));
    *document = billingOf(work, body);
    // Possible for a completed work order whose entries were all reversed, marked as not billable
    // or mere loads and returns.
    if (document->value(QStringLiteral("lines")).toArray().isEmpty())
        return FakeResponse::error(409, QStringLiteral("Belgelendirilecek kalem yok."));
    // calculate() reports through this flag whether the document can be priced; the result in
    // `calculation` is used only while it holds. The kind "RECEIPT" is priced as a SALE.
    bool held = true;
    *calculation = m_pricing.calculate(*document,
        kind == QLatin1String("INVOICE") ? QStringLiteral("INVOICE") : QStringLiteral("SALE"),
        QJsonObject(), &held);
    if (!held)
        return DevPricing::refusal();
    FakeResponse none;
    // No real answer has the status 0, so it can stand for a pass without a second return value.
    none.status = 0;
    return none;
}

// Shows what bill() would record, priced by the same method, and leaves the work order as it is.
FakeResponse DevServerField::previewBilling(const QString &workId, const QJsonObject &body) const
{
    QJsonObject document;
    QJsonObject calculation;
    const FakeResponse refusal = checkBilling(workId, body, &document, &calculation);
    if (refusal.status != 0)
        return refusal;
    // Picks and renames the keys of the priced lines: the description comes from
    // "description_snapshot" and the line's total from "line_subtotal", with the tax shown only in
    // the sums below.
    QJsonArray lines;
    for (const QJsonValue &value : calculation.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        lines.append(QJsonObject {
            { QStringLiteral("description"), line.value(QStringLiteral("description_snapshot")) },
            { QStringLiteral("quantity"), line.value(QStringLiteral("quantity")) },
            { QStringLiteral("unit_price_net"), line.value(QStringLiteral("unit_price_net")) },
            { QStringLiteral("line_total"), line.value(QStringLiteral("line_subtotal")) } });
    }
    const QJsonObject snapshot { { QStringLiteral("currency"), QStringLiteral("TRY") },
        { QStringLiteral("kind"), body.value(QStringLiteral("kind")) },
        { QStringLiteral("subtotal"), calculation.value(QStringLiteral("subtotal")) },
        { QStringLiteral("tax_total"), calculation.value(QStringLiteral("tax_total")) },
        { QStringLiteral("grand_total"), calculation.value(QStringLiteral("grand_total")) },
        { QStringLiteral("lines"), lines },
        { QStringLiteral("payment_terms"), body.value(QStringLiteral("payment_terms")) } };
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
            { QStringLiteral("snapshot"), snapshot } });
}

// Records the document first and closes the work order after it, since the work order stores the
// id and number of what was recorded.
FakeResponse DevServerField::bill(const QString &workId, const QJsonObject &body)
{
    if (!DevServerKeys::previewed(body))
        return moved(QStringLiteral("Belgelendirme"));
    QJsonObject document;
    QJsonObject calculation;
    // Run a second time because the work order may have changed since its preview. The document
    // and calculation filled here are what is recorded, so no figure is taken from the request.
    const FakeResponse refusal = checkBilling(workId, body, &document, &calculation);
    if (refusal.status != 0)
        return refusal;
    QJsonObject work = record(QStringLiteral("work-orders"), workId);
    const bool invoice = text(body, QStringLiteral("kind")) == QLatin1String("INVOICE");
    // The commercial record: the lines at the prices and totals the preview
    // showed.
    // The customer the work order names, else the directory's card of its
    // name, so that the document books on that customer's account.
    QString customerId = text(work, QStringLiteral("customer_id"));
    // Searches only while no id is known, so the first card with the name wins and a customer
    // named by the work order is left as it is. Names have to match exactly.
    for (const QJsonValue &card : m_fixtures.rows(kApi + QStringLiteral("/customers"))) {
        if (customerId.isEmpty()
            && text(card.toObject(), QStringLiteral("name")) == text(work, "customer_name"))
            customerId = text(card.toObject(), QStringLiteral("id"));
    }
    // The extra values name the party, which the billed document itself does not. If no card was
    // found the id is null and only the name is recorded.
    QJsonObject saved;
    if (m_documents)
        saved = m_documents->recordSale(document, calculation,
            invoice ? QStringLiteral("INVOICE") : QStringLiteral("SALE"),
            QJsonObject { { QStringLiteral("customer_id"),
                              customerId.isEmpty() ? QJsonValue() : QJsonValue(customerId) },
                { QStringLiteral("customer_snapshot"),
                    QJsonObject { { QStringLiteral("name"),
                        work.value(QStringLiteral("customer_name")) } } } });
    const QString id = text(saved, QStringLiteral("id"));
    const QString number = text(saved, QStringLiteral("document_no"));
    // Both pairs are written whichever kind it is, the unused one with empty strings. For an
    // invoice the two sale keys are empty, and the other way round for a receipt.
    work.insert(QStringLiteral("billing"),
        QJsonObject { { QStringLiteral("invoice_id"), invoice ? id : QString() },
            { QStringLiteral("invoice_no"), invoice ? number : QString() },
            { QStringLiteral("sale_id"), invoice ? QString() : id },
            { QStringLiteral("sale_no"), invoice ? QString() : number } });
    // The final status: from here workStatus refuses a change and checkBilling a further document.
    work.insert(QStringLiteral("status"), QStringLiteral("BILLED"));
    work.insert(QStringLiteral("revision"), work.value(QStringLiteral("revision")).toInt() + 1);
    keep(QStringLiteral("work-orders"), work);
    return FakeResponse::json(figured(QStringLiteral("work-orders"), work));
}

// ---------------------------------------------------------------------------
// Vehicles

bool DevServerField::vehicleEntryOf(
    const QJsonObject &body, QJsonObject *entry, FakeResponse *refusal) const
{
    // Checks a ledger entry and builds it for both previewVehicleEntry and postVehicleEntry. A
    // reversal is made from the stored entry and leaves early; the other kinds are built from the
    // body, with their own figures filled in at the end. The vehicle is looked up first and is
    // required in both cases.
    const QString kind = text(body, QStringLiteral("kind"));
    const QJsonObject vehicle
        = record(QStringLiteral("vehicles"), text(body, QStringLiteral("vehicle_id")));
    if (vehicle.isEmpty()) {
        *refusal = refused(QStringLiteral("Araç bulunamadı."), QStringLiteral("vehicle_id"));
        return false;
    }
    if (kind == QLatin1String("REVERSE")) {
        QJsonObject reversed = m_fixtures.row(kField + QStringLiteral("vehicle-entries"),
            text(body, QStringLiteral("reversal_of_id")));
        // An entry that was already reversed is treated like one that does not exist, so it is
        // taken back once.
        if (reversed.isEmpty() || reversed.value(QStringLiteral("reversed")).toBool()) {
            *refusal = refused(
                QStringLiteral("Ters kaydı yapılacak kayıt bulunamadı."), QStringLiteral("reason"));
            return false;
        }
        // The reversal takes back what the entry added: its amount, litres
        // and kilometres with the opposite sign.
        *entry = reversed;
        // The copy must not keep the original's id; postVehicleEntry gives it a new one.
        entry->remove(QStringLiteral("id"));
        // The number beside each key is its count of decimals. Fuel of "850.00" for "20.000"
        // litres becomes "-850.00" and "-20.000", and a trip of "150" kilometres "-150". A null,
        // as fuel has for its distance, is not a string and stays null.
        for (const auto &[key, decimals] :
            { std::pair { "amount_total", 2 }, { "liters", 3 }, { "distance_km", 0 } }) {
            const QJsonValue value = reversed.value(QLatin1String(key));
            if (value.isString())
                entry->insert(QLatin1String(key),
                    DevDecimal::format(-DevDecimal::parse(value.toString()), decimals));
        }
        // It keeps the kind of the entry it corrects, so that a ledger
        // narrowed to that kind adds up too.
        entry->insert(QStringLiteral("reversed"), false);
        // Marks the entry as a correction, where ordinary ones carry 1. The amounts are negated
        // already, so the two must not be multiplied.
        entry->insert(QStringLiteral("direction"), -1);
        entry->insert(QStringLiteral("reversal_of_id"), reversed.value(QStringLiteral("id")));
        entry->insert(QStringLiteral("note"), body.value(QStringLiteral("note")));
        // The reversal is booked on the business day it is made, not on the day of the entry it
        // corrects, and its note is the one sent with the reversal.
        entry->insert(QStringLiteral("occurred_on"), DevFixtures::today());
        return true;
    }
    if (!ledgerLabels().contains(kind)) {
        *refusal = refused(QStringLiteral("Kayıt türü geçersiz."), QStringLiteral("kind"));
        return false;
    }
    if (!QDate::fromString(text(body, QStringLiteral("occurred_on")), QStringLiteral("yyyy-MM-dd"))
             .isValid()) {
        *refusal = refused(QStringLiteral("Kayıt tarihi geçersiz."), QStringLiteral("occurred_on"));
        return false;
    }
    const QJsonObject work
        = record(QStringLiteral("work-orders"), text(body, QStringLiteral("work_order_id")));
    // An entry need not belong to a work order. Only an id that finds nothing is refused, so that
    // a mistyped one is not silently stored as no work order.
    if (work.isEmpty() && !text(body, QStringLiteral("work_order_id")).isEmpty()) {
        *refusal = refused(
            QStringLiteral("Bağlanacak saha işi bulunamadı."), QStringLiteral("work_order_id"));
        return false;
    }
    *entry = QJsonObject { { QStringLiteral("vehicle_id"), vehicle.value(QStringLiteral("id")) },
        { QStringLiteral("plate"), vehicle.value(QStringLiteral("plate")) },
        { QStringLiteral("occurred_on"), body.value(QStringLiteral("occurred_on")) },
        { QStringLiteral("kind"), kind }, { QStringLiteral("label"), ledgerLabels().value(kind) },
        { QStringLiteral("direction"), 1 }, { QStringLiteral("reversed"), false },
        { QStringLiteral("work_no"), text(work, QStringLiteral("work_no")) },
        { QStringLiteral("work_order_id"),
            work.isEmpty() ? QJsonValue() : work.value(QStringLiteral("id")) },
        { QStringLiteral("amount_total"), QJsonValue::Null },
        { QStringLiteral("liters"), QJsonValue::Null },
        { QStringLiteral("distance_km"), QJsonValue::Null },
        { QStringLiteral("start_km"), QJsonValue::Null },
        { QStringLiteral("end_km"), QJsonValue::Null },
        { QStringLiteral("merchant"), text(body, QStringLiteral("merchant")) },
        { QStringLiteral("document_no"), text(body, QStringLiteral("document_no")) },
        { QStringLiteral("note"), text(body, QStringLiteral("note")) } };
    // The starting kilometres are optional and kept with whatever kind gives them; only a trip
    // can't do without them.
    Value start = 0;
    Value end = 0;
    const bool hasStart = DevDecimal::read(text(body, QStringLiteral("start_km")), &start);
    if (hasStart)
        entry->insert(QStringLiteral("start_km"), DevDecimal::format(start, 0));
    if (kind == QLatin1String("TRIP")) {
        // From 12000 to 12150 is a distance of 150; equal readings are refused, as a trip has to
        // cover some distance. If the start is missing the end is not read at all, and the one
        // message covers both cases.
        if (!hasStart || !DevDecimal::read(text(body, QStringLiteral("end_km")), &end)
            || end <= start) {
            *refusal = refused(QStringLiteral("Bitiş kilometresi başlangıçtan büyük olmalı."),
                QStringLiteral("end_km"));
            return false;
        }
        entry->insert(QStringLiteral("end_km"), DevDecimal::format(end, 0));
        entry->insert(QStringLiteral("distance_km"), DevDecimal::format(end - start, 0));
        // A trip ends here without an amount: its total and litres stay null, even if the body
        // names them.
        return true;
    }
    Value amount = 0;
    // Fuel, parking, tolls, maintenance and other expenses all need a total above zero. Negative
    // amounts arise only by reversal.
    if (!DevDecimal::read(text(body, QStringLiteral("amount_total")), &amount, DevDecimal::kAmount)
        || amount <= 0) {
        *refusal = refused(
            QStringLiteral("Belge toplamı sıfırdan büyük olmalı."), QStringLiteral("amount_total"));
        return false;
    }
    entry->insert(QStringLiteral("amount_total"), DevDecimal::format(amount, 2));
    // Only fuel has litres. For the other kinds they stay null and a value in the body is ignored.
    if (kind == QLatin1String("FUEL")) {
        Value liters = 0;
        if (!DevDecimal::read(text(body, QStringLiteral("liters")), &liters) || liters <= 0) {
            *refusal = refused(
                QStringLiteral("Yakıt litresi sıfırdan büyük olmalı."), QStringLiteral("liters"));
            return false;
        }
        entry->insert(QStringLiteral("liters"), DevDecimal::format(liters, 3));
    }
    return true;
}

// Sends the figures of the entry as it would be stored, with signs turned in the case of a
// reversal, and adds what is only for display in the snapshot.
FakeResponse DevServerField::previewVehicleEntry(const QJsonObject &body) const
{
    QJsonObject entry;
    FakeResponse refusal;
    if (!vehicleEntryOf(body, &entry, &refusal))
        return refusal;
    // The price of a litre is derived here and not stored: 850 for 20 litres gives "42.50". A
    // reversal has negative litres and so shows none, and the test keeps zero out of the division.
    const Value liters = DevDecimal::parse(text(entry, QStringLiteral("liters")));
    const Value amount = DevDecimal::parse(text(entry, QStringLiteral("amount_total")));
    const bool reverse = text(body, QStringLiteral("kind")) == QLatin1String("REVERSE");
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("kind"), entry.value(QStringLiteral("kind")) },
            { QStringLiteral("occurred_on"), entry.value(QStringLiteral("occurred_on")) },
            { QStringLiteral("amount_total"), entry.value(QStringLiteral("amount_total")) },
            { QStringLiteral("liters"), entry.value(QStringLiteral("liters")) },
            { QStringLiteral("distance_km"), entry.value(QStringLiteral("distance_km")) },
            { QStringLiteral("direction"), entry.value(QStringLiteral("direction")) },
            { QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body) },
            { QStringLiteral("snapshot"),
                QJsonObject { { QStringLiteral("currency"), QStringLiteral("TRY") },
                    { QStringLiteral("label"), entry.value(QStringLiteral("label")) },
                    { QStringLiteral("plate"), entry.value(QStringLiteral("plate")) },
                    { QStringLiteral("work_no"), entry.value(QStringLiteral("work_no")) },
                    { QStringLiteral("unit_price"),
                        liters > 0
                            ? QJsonValue(DevDecimal::format(DevDecimal::divide(amount, liters), 2))
                            : QJsonValue() },
                    { QStringLiteral("correction_reason"),
                        reverse ? text(body, QStringLiteral("note")) : QString() } } } });
}

// Marks the corrected entry, if there is one, and adds the new one to the ledger. Neither step
// touches the work order, whose revision therefore stays the same.
FakeResponse DevServerField::postVehicleEntry(const QJsonObject &body)
{
    if (!DevServerKeys::previewed(body))
        return moved(QStringLiteral("Araç kaydı"));
    QJsonObject entry;
    FakeResponse refusal;
    // Repeated on the ledger as it is now, so an entry that was reversed after the preview is
    // refused before something is written.
    if (!vehicleEntryOf(body, &entry, &refusal))
        return refusal;
    const QString list = kField + QStringLiteral("vehicle-entries");
    // The original stays in the ledger with its amounts and is only flagged. The two rows cancel
    // each other in a sum, and the flag stops a second reversal.
    if (text(body, QStringLiteral("kind")) == QLatin1String("REVERSE")) {
        QJsonObject reversed = m_fixtures.row(list, text(body, QStringLiteral("reversal_of_id")));
        reversed.insert(QStringLiteral("reversed"), true);
        m_fixtures.putRow(list, reversed);
    }
    entry.insert(QStringLiteral("id"), m_fixtures.claim(QStringLiteral("ve-")));
    m_fixtures.putRow(list, entry);
    // Looked up from the body for the reply alone. Without a work order the reply holds an empty
    // object under that key.
    const QJsonObject work
        = record(QStringLiteral("work-orders"), text(body, QStringLiteral("work_order_id")));
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("entry"), entry },
            { QStringLiteral("work_order"),
                work.isEmpty() ? work : figured(QStringLiteral("work-orders"), work) } },
        201);
}

// Gives a vehicle the warehouse that loads, returns and uses of material need; until then entryOf
// refuses them.
FakeResponse DevServerField::bindWarehouse(const QString &vehicleId, const QJsonObject &body)
{
    QJsonObject vehicle = record(QStringLiteral("vehicles"), vehicleId);
    if (body.value(QStringLiteral("expected_revision")).toInt(-1)
        != vehicle.value(QStringLiteral("revision")).toInt())
        return moved(QStringLiteral("Araç"));
    // A second one is refused, as replacing the id would cut the vehicle off from the stock booked
    // in the first.
    if (!text(vehicle, QStringLiteral("warehouse_id")).isEmpty())
        return FakeResponse::error(409, QStringLiteral("Aracın deposu zaten var."));
    // The vehicle's own warehouse, listed with the others.
    const QString plate = text(vehicle, QStringLiteral("plate"));
    const QString id = m_fixtures.claim(QStringLiteral("wh-"));
    // Put among the reference warehouses, where entryOf looks up the store of a load or a return.
    // A vehicle's warehouse can thus serve another vehicle as a store, while the check there bars
    // its own.
    DevServerReferences::put(m_fixtures, QStringLiteral("warehouses"),
        QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("code"), QStringLiteral("ARAC-") + plate },
            { QStringLiteral("name"), QStringLiteral("Araç deposu · ") + plate },
            { QStringLiteral("is_active"), true }, { QStringLiteral("usage_count"), 0 },
            { QStringLiteral("updated_at"), DevFixtures::now() } });
    // The warehouse exists by now, so the vehicle does not refer to something missing. keep()
    // carries the new id and revision over to the vehicle's list row.
    vehicle.insert(QStringLiteral("warehouse_id"), id);
    vehicle.insert(
        QStringLiteral("revision"), vehicle.value(QStringLiteral("revision")).toInt() + 1);
    keep(QStringLiteral("vehicles"), vehicle);
    return FakeResponse::json(vehicle);
}

// Draws the sheet from top to bottom: issuer, heading, facts, visits, entries, sum. The order of
// the calls is the order on the page, and nothing is stored.
FakeResponse DevServerField::report(const QJsonObject &work) const
{
    // The service report of a work order, from its records as they stand.
    const QJsonObject figures = figured(QStringLiteral("work-orders"), work);
    const QString base = kField + QStringLiteral("work-orders/") + text(work, QStringLiteral("id"));
    // Includes BILLED, which workStatus does not accept but a billed work order has. A status
    // missing here is printed as its code by the fallback further down.
    static const QHash<QString, QString> statuses {
        { QStringLiteral("OPEN"), QStringLiteral("Açık") },
        { QStringLiteral("IN_PROGRESS"), QStringLiteral("Çalışılıyor") },
        { QStringLiteral("WAITING"), QStringLiteral("Beklemede") },
        { QStringLiteral("READY"), QStringLiteral("Kontrolde") },
        { QStringLiteral("COMPLETED"), QStringLiteral("Tamamlandı") },
        { QStringLiteral("BILLED"), QStringLiteral("Belgelendi") },
        { QStringLiteral("CANCELLED"), QStringLiteral("İptal") },
    };
    // A missing date prints as a dash, so a work order without an end reads as its start, then " –
    // —".
    const auto day = [](const QString &iso) {
        return iso.isEmpty() ? QStringLiteral("—") : DevPrintSheet::date(iso);
    };
    const DevDocumentPrint::Issuer issuer
        = DevDocumentPrint::issuerOf(DevDocumentPrint::companyProfile(m_fixtures));
    DevPrintSheet sheet;
    sheet.title(issuer.name, 14);
    sheet.text(issuer.details, 8.5);
    sheet.space(10);
    // The two spaces set the number apart on the page; simplified() brings them down to one for
    // the title of the PDF below.
    const QString heading
        = QStringLiteral("Servis raporu  ") + text(work, QStringLiteral("work_no"));
    sheet.title(heading, 13);
    sheet.text(text(work, QStringLiteral("title")), 10);
    sheet.space(4);
    sheet.facts({ { QStringLiteral("Müşteri"), text(work, QStringLiteral("customer_name")) },
        { QStringLiteral("Adres"), text(work, QStringLiteral("address")) },
        { QStringLiteral("Durum"),
            statuses.value(text(work, QStringLiteral("status")), text(work, "status")) },
        { QStringLiteral("Dönem"),
            day(text(work, QStringLiteral("start_date"))) + QStringLiteral(" – ")
                + day(text(work, QStringLiteral("end_date"))) },
        { QStringLiteral("Cihaz"), text(work, QStringLiteral("equipment")) },
        { QStringLiteral("Talep"), text(work, QStringLiteral("description")) },
        { QStringLiteral("Çözüm"), text(work, QStringLiteral("resolution")) } });

    sheet.space(6);
    // The count comes from figured(), the rows below from the same list, so the two agree.
    sheet.text(QStringLiteral("Ziyaretler: %1")
                   .arg(figures.value(QStringLiteral("visits"))
                            .toObject()
                            .value(QStringLiteral("total"))
                            .toInt()),
        10, DevPdf::Face::Bold);
    QList<QStringList> visits;
    for (const QJsonValue &value : m_fixtures.rows(base + QStringLiteral("/visits"))) {
        const QJsonObject visit = value.toObject();
        visits << QStringList { text(visit, QStringLiteral("dispatch_no")),
            text(visit, QStringLiteral("period")), text(visit, QStringLiteral("team_name")),
            text(visit, QStringLiteral("plate")) };
    }
    // Without visits the line above with its zero stands alone and no empty table is drawn. The
    // table of entries below is drawn in either case.
    if (!visits.isEmpty())
        sheet.table({ { { QStringLiteral("Sevk no") } }, { { QStringLiteral("Zaman") } },
                        { { QStringLiteral("Ekip") }, DevPdf::Align::Left, true },
                        { { QStringLiteral("Araç") } } },
            visits);

    sheet.space(8);
    sheet.text(QStringLiteral("Malzeme ve işçilik"), 10, DevPdf::Face::Bold);
    // Sums the net totals of the entries that would be billed, by the test that figured() and
    // billingOf use, so the printed amount fits what billing puts on its lines.
    Value billable = 0;
    QList<QStringList> entries;
    for (const QJsonValue &value : m_fixtures.rows(base + QStringLiteral("/entries"))) {
        const QJsonObject entry = value.toObject();
        const Value total = DevDecimal::parse(text(entry, QStringLiteral("total")));
        if (entry.value(QStringLiteral("billable")).toBool()
            && !entry.value(QStringLiteral("reversed")).toBool() && total > 0)
            billable += total;
        // All entries are listed, also those that are not billed. The note looks at the reversal
        // first, so a corrected entry says so whether it was billable or not. The reversal of a
        // billable entry has no note but a negative amount, which the sum above leaves out.
        entries << QStringList { text(entry, QStringLiteral("label")),
            DevPrintSheet::quantity(text(entry, QStringLiteral("quantity"))),
            text(entry, QStringLiteral("unit")),
            DevPrintSheet::money(DevDecimal::format(total, 2), QStringLiteral("TRY")),
            entry.value(QStringLiteral("reversed")).toBool()
                ? QStringLiteral("ters kayıtla düzeltildi")
                : entry.value(QStringLiteral("billable")).toBool()
                ? QString()
                : QStringLiteral("faturalanmaz") };
    }
    sheet.table(
        { { { QStringLiteral("Kalem") }, DevPdf::Align::Left, true },
            { { QStringLiteral("Miktar") }, DevPdf::Align::Right }, { { QStringLiteral("Birim") } },
            { { QStringLiteral("Tutar"), QStringLiteral("KDV hariç") }, DevPdf::Align::Right },
            { { QStringLiteral("Not") } } },
        entries);
    // Net, like the entries: the tax depends on the rates and is worked out only when the work
    // order is billed.
    sheet.totals({ { QStringLiteral("Faturalanacak tutar (KDV hariç)"),
        DevPrintSheet::money(DevDecimal::format(billable, 2), QStringLiteral("TRY")) } });
    return FakeResponse::text(
        sheet.pdf(heading.simplified() + QStringLiteral(" · ") + issuer.name), "application/pdf");
}
