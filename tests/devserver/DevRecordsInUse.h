#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Records out of use, and the new work that does not take them: an archived
// customer or supplier, a person who left, a team or a vehicle taken out of
// service, a warehouse or a tax rate taken out of use, an inactive product.
// Each is refused wherever something new would be made with it (a document,
// a job, an assignment, a team membership, a visit, a load, a price rule, a
// supplier discount, an attendance, payroll or advance entry), with the one
// sentence of its kind naming it ("Arşivlenen müşteri yeni işlemlerde
// seçilemez: …"). What settles what such a record owes or is owed (a
// collection from an archived customer, a leaving person's last payment)
// and a change of what already exists with it stay allowed: a job that
// keeps its archived customer, an assignment or a membership edited.
//
// The routes of HR and of the field plan are checked here, before the
// write is carried out and inside its key (a write sent again answers as it
// did the first time); the documents, the work-order entries, the finance
// operations and the catalog's rules and discounts check their own records
// with kindOf() and refusal(), where they read them. A write that names a
// version its record no longer has is left to its route, which refuses it
// as stale before it looks at any value.
class DevRecordsInUse
{
public:
    enum class Kind {
        Customer,
        Supplier,
        Employee,
        Team,
        Vehicle,
        Warehouse,
        TaxRate,
        Product,
    };

    // Whether `id` names a record of `kind` that is out of use; when it
    // does, `refusal` is the 422 that names it, at `field` (no field for a
    // record the path names).
    static bool outOfUse(const DevFixtures &fixtures, Kind kind, const QJsonValue &id,
        const QString &field, FakeResponse *refusal);
    // The name a refusal gives the record of `kind` with `id`, or an empty
    // one when that record is in use or no record.
    static QString nameIfOutOfUse(const DevFixtures &fixtures, Kind kind, const QString &id);
    // The sentence that refuses `name`, a record of `kind` out of use.
    static QString sentence(Kind kind, const QString &name);

    // Whether a payment of `amount` to or from `name`, an archived party of
    // `kind`, settles what stands open between them in its direction
    // (`open`, above zero: what the payment may close); when it does not,
    // `refusal` says how much it may close.
    static bool settles(Kind kind, const QString &name, DevDecimal::Value open,
        DevDecimal::Value amount, FakeResponse *refusal);

    // Refuses `request` when it makes something new, on a route of HR or of
    // the field plan, with a record out of use: 422 naming it.
    static bool refused(
        const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response);

private:
    // What the person with `employeeId` is owed by the company now: the
    // sum of their statement (above zero, the company owes).
    static DevDecimal::Value owedTo(const DevFixtures &fixtures, const QString &employeeId);
};
