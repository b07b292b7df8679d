#include "DevRecordsInUse.h"

#include "DevPricing.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

using Kind = DevRecordsInUse::Kind;
using Value = DevDecimal::Value;

const QString kApi = QStringLiteral("/api/v1");
const auto text = &DevFixtures::text;

// Where the records of a kind are listed with their activity, and the
// sentence that refuses one out of use.
struct KindOf
{
    QStringList lists;
    const char *sentence;
};

const KindOf &kindOf(Kind kind)
{
    static const QHash<Kind, KindOf> kinds {
        { Kind::Customer,
            { { kApi + QStringLiteral("/customers") },
                "Arşivlenen müşteri yeni işlemlerde seçilemez: %1." } },
        { Kind::Supplier,
            { { kApi + QStringLiteral("/suppliers") },
                "Arşivlenen tedarikçi yeni işlemlerde seçilemez: %1." } },
        // The field plan's people are the company's personnel.
        { Kind::Employee,
            { { kApi + QStringLiteral("/hr/employees"), kApi + QStringLiteral("/field/employees") },
                "Ayrılan personel yeni işlemlerde seçilemez: %1." } },
        { Kind::Team,
            { { kApi + QStringLiteral("/field/teams") },
                "Pasif ekip yeni işlemlerde seçilemez: %1." } },
        { Kind::Vehicle,
            { { kApi + QStringLiteral("/field/vehicles") },
                "Pasif araç yeni işlemlerde seçilemez: %1." } },
        { Kind::Warehouse,
            { { kApi + QStringLiteral("/reference-data/warehouses") },
                "Kullanımdan kaldırılan depo yeni işlemlerde seçilemez: %1." } },
        { Kind::TaxRate,
            { { kApi + QStringLiteral("/reference-data/tax-rates") },
                "Kullanımdan kaldırılan vergi oranı yeni işlemlerde seçilemez: %1." } },
        { Kind::Product,
            { { kApi + QStringLiteral("/products") },
                "Pasif ürün yeni işlemlerde seçilemez: %1." } },
    };
    return *kinds.constFind(kind);
}

// How a refusal names a record: a product by its code and name, a vehicle
// by its plate, a person by their full name, anything else by its name.
QString nameOf(const QJsonObject &record)
{
    const QString name = text(record, QStringLiteral("name"));
    if (!text(record, QStringLiteral("sku")).isEmpty())
        return text(record, QStringLiteral("sku")) + QStringLiteral(" · ") + name;
    for (const char *key : { "plate", "full_name" }) {
        if (!text(record, QLatin1String(key)).isEmpty())
            return text(record, QLatin1String(key));
    }
    return name;
}

// The record a change names by its path, as it stands: its own record, or
// its list's row.
QJsonObject stored(const DevFixtures &fixtures, const QString &path)
{
    const QJsonObject own = fixtures.object(path);
    if (!own.isEmpty())
        return own;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return fixtures.row(path.left(slash), path.mid(slash + 1));
}

// Whether `body` names the revision it expects of `record` and that is
// not the record's: its route refuses it as stale before any value.
bool stale(const QJsonObject &body, const QJsonObject &record)
{
    const QJsonValue expected = body.value(QStringLiteral("expected_revision"));
    return expected.isDouble()
        && expected.toInt() != record.value(QStringLiteral("revision")).toInt();
}

// One check of a route: the record of `kind` that the body's `key` names
// (or the path's capture `segment`, when above 0), unless `allowed` says
// the write settles or changes what exists.
using Allowed = std::function<bool(
    const DevFixtures &, const QRegularExpressionMatch &, const QJsonObject &)>;

struct Check
{
    Kind kind;
    const char *key = nullptr;
    int segment = 0;
    Allowed allowed;
};

// The record the body's `key` names.
Check byKey(Kind kind, const char *key)
{
    return { kind, key, 0, {} };
}

// The record the body's `key` names, unless `allowed`.
Check byKeyUnless(Kind kind, const char *key, Allowed allowed)
{
    return { kind, key, 0, std::move(allowed) };
}

// The record the path's capture `segment` names.
Check byPath(Kind kind, int segment)
{
    return { kind, nullptr, segment, {} };
}

struct Route
{
    QByteArray method;
    QRegularExpression path;
    QList<Check> checks;
};

Route route(const char *method, const char *pattern, QList<Check> checks)
{
    return { QByteArray(method),
        QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))),
        std::move(checks) };
}

// A change of a record that keeps the value `key` it has (or that names a
// version the record no longer has, which its route refuses): what exists
// stays as it is.
bool keeps(
    const DevFixtures &fixtures, const QString &path, const QJsonObject &body, const char *key)
{
    const QJsonObject record = stored(fixtures, path);
    return stale(body, record)
        || (!record.isEmpty()
            && record.value(QLatin1String(key)) == body.value(QLatin1String(key)));
}

const QList<Route> &routes()
{
    static const QList<Route> table {
        // A day's work or a month's pay is new work of a person.
        route("POST", "/api/v1/hr/(attendance|payroll)(/preview)?",
            { byKey(Kind::Employee, "employee_id") }),
        // An advance is new work; a payment of what the person is owed
        // settles it.
        route("POST", "/api/v1/hr/payments(/preview)?",
            { byKeyUnless(Kind::Employee, "employee_id",
                [](const DevFixtures &, const QRegularExpressionMatch &, const QJsonObject &body) {
                    return text(body, QStringLiteral("kind")) == QLatin1String("PAYMENT");
                }) }),
        route("POST", "/api/v1/hr/jobs", { byKey(Kind::Customer, "customer_id") }),
        route("PUT", "/api/v1/hr/jobs/[^/]+",
            { byKeyUnless(Kind::Customer, "customer_id",
                [](const DevFixtures &fixtures, const QRegularExpressionMatch &match,
                    const QJsonObject &body) {
                    return keeps(fixtures, match.captured(0), body, "customer_id");
                }) }),
        // An assignment that stands may be changed; a new one is new work.
        route("POST", "/api/v1/hr/jobs/([^/]+)/assignments",
            { byKeyUnless(Kind::Employee, "employee_id",
                [](const DevFixtures &fixtures, const QRegularExpressionMatch &match,
                    const QJsonObject &body) {
                    int revision = 0;
                    for (const QJsonObject &assignment :
                        fixtures.rowsWhere(kApi + QStringLiteral("/hr/assignments"),
                            QStringLiteral("job_id"), match.captured(1))) {
                        if (text(assignment, QStringLiteral("employee_id"))
                            == text(body, QStringLiteral("employee_id")))
                            revision = assignment.value(QStringLiteral("revision")).toInt();
                    }
                    return revision > 0
                        || body.value(QStringLiteral("expected_revision")).toInt() != revision;
                }) }),
        route("POST", "/api/v1/field/dispatches(/preview)?",
            { byKey(Kind::Team, "team_id"), byKey(Kind::Vehicle, "vehicle_id") }),
        // A correction of a vehicle's entry corrects what exists.
        route("POST", "/api/v1/field/vehicle-entries(/preview)?",
            { byKeyUnless(Kind::Vehicle, "vehicle_id",
                [](const DevFixtures &, const QRegularExpressionMatch &, const QJsonObject &body) {
                    return !text(body, QStringLiteral("reversal_of_id")).isEmpty();
                }) }),
        route("POST", "/api/v1/field/teams/([^/]+)/memberships",
            { byPath(Kind::Team, 1), byKey(Kind::Employee, "employee_id") }),
        route("PUT", "/api/v1/field/teams/[^/]+/memberships/[^/]+",
            { byKeyUnless(Kind::Employee, "employee_id",
                [](const DevFixtures &fixtures, const QRegularExpressionMatch &match,
                    const QJsonObject &body) {
                    return keeps(fixtures, match.captured(0), body, "employee_id");
                }) }),
    };
    return table;
}

} // namespace

QString DevRecordsInUse::nameIfOutOfUse(const DevFixtures &fixtures, Kind kind, const QString &id)
{
    if (id.isEmpty())
        return {};
    for (const QString &list : kindOf(kind).lists) {
        const QJsonObject record = fixtures.row(list, id);
        if (record.isEmpty())
            continue;
        return record.value(QStringLiteral("is_active")).toBool(true) ? QString() : nameOf(record);
    }
    return {};
}

QString DevRecordsInUse::sentence(Kind kind, const QString &name)
{
    QString said = QString::fromUtf8(kindOf(kind).sentence).arg(name);
    // A name that ends its own sentence ("… Ltd. Şti.") ends the refusal.
    if (name.endsWith(QLatin1Char('.')))
        said.chop(1);
    return said;
}

bool DevRecordsInUse::outOfUse(const DevFixtures &fixtures, Kind kind, const QJsonValue &id,
    const QString &field, FakeResponse *refusal)
{
    const QString name = id.isString() ? nameIfOutOfUse(fixtures, kind, id.toString()) : QString();
    if (name.isEmpty())
        return false;
    *refusal = field.isEmpty() ? FakeResponse::error(422, sentence(kind, name))
                               : DevFixtures::refused(sentence(kind, name), field);
    return true;
}

bool DevRecordsInUse::settles(
    Kind kind, const QString &name, Value open, Value amount, FakeResponse *refusal)
{
    if (open > 0 && amount <= open)
        return true;
    *refusal = DevFixtures::refused(sentence(kind, name)
            + QStringLiteral(" Yalnız açık bakiyesi kapatılabilir: bu yönde en fazla %1 TRY.")
                  .arg(DevPricing::turkishAmount(open > 0 ? open : 0)),
        QStringLiteral("amount"));
    return false;
}

Value DevRecordsInUse::owedTo(const DevFixtures &fixtures, const QString &employeeId)
{
    Value owed = 0;
    for (const QJsonValue &entry : fixtures.rows(
             kApi + QStringLiteral("/hr/employees/") + employeeId + QStringLiteral("/statement")))
        owed += DevDecimal::parse(text(entry.toObject(), QStringLiteral("amount_delta")));
    return owed;
}

bool DevRecordsInUse::refused(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET")
        return false;
    for (const Route &route : routes()) {
        if (route.method != request.method)
            continue;
        const QRegularExpressionMatch match = route.path.match(request.path);
        if (!match.hasMatch())
            continue;
        const QJsonObject body = request.json().toObject();
        for (const Check &check : route.checks) {
            const QString field = check.key ? QString::fromLatin1(check.key) : QString();
            const QJsonValue id
                = check.key ? body.value(field) : QJsonValue(match.captured(check.segment));
            if (check.allowed && check.allowed(fixtures, match, body))
                continue;
            if (outOfUse(fixtures, check.kind, id, field, response))
                return true;
        }
        // A person who left is paid what they are owed, and no more.
        if (request.path.startsWith(kApi + QStringLiteral("/hr/payments"))
            && text(body, QStringLiteral("kind")) == QLatin1String("PAYMENT")) {
            const QString employee = text(body, QStringLiteral("employee_id"));
            const QString name = nameIfOutOfUse(fixtures, Kind::Employee, employee);
            Value amount = 0;
            if (!name.isEmpty()
                && DevDecimal::read(
                    text(body, QStringLiteral("amount")), &amount, DevDecimal::kAmount)
                && !settles(Kind::Employee, name, owedTo(fixtures, employee), amount, response))
                return true;
        }
        return false;
    }
    return false;
}
