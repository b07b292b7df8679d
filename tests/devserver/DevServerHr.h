#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QStringList>

// The HR writes of the development server, computed from each request: a
// preview of attendance, payroll or a payment gives the net amount (a day's
// or an hour's wage from the employee's rate in force, the salary sent, the
// payment sent) and the employee's balance before and after it; its posting
// with that token writes the record and the employee's statement entry;
// an employee's balance, and the balance after each statement entry, are
// the sums of the statement, worked out when they are read. A posted entry is reversed by a counter-entry and an
// attendance record voided; wage rates and job assignments are recorded.
// The employees' records, statements and lists read afterwards show it.
class DevServerHr
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

private:
    static QString statementPath(const QString &employeeId);
    // The statement of an employee, the newest entry first, each with the
    // balance it left; and the balance, their sum.
    QJsonArray statement(const QString &employeeId) const;
    DevDecimal::Value balanceOf(const QString &employeeId) const;
    // The reads computed from the store: the business day, the employees
    // with their balances, a statement.
    bool read(const FakeRequest &request, FakeResponse *response) const;
    // The amount a posting of `kind` adds to (or, negative, takes from) the
    // employee's balance, with the sentence its preview shows; false with
    // `refusal` set.
    bool amountOf(const QString &kind, const QJsonObject &body, DevDecimal::Value *amount,
        QString *note, FakeResponse *refusal) const;
    FakeResponse preview(const QString &kind, const QJsonObject &body) const;
    FakeResponse post(const QString &kind, const QJsonObject &body);
    FakeResponse reverse(const QString &entryId, const QJsonObject &body);
    FakeResponse voidAttendance(const QString &id, const QJsonObject &body);
    FakeResponse saveRate(const QString &employeeId, const QJsonObject &body);
    FakeResponse assign(const QString &jobId, const QJsonObject &body);

    QJsonObject employee(const QString &id) const;
    // Adds an entry to the employee's statement, moves the balance; the entry.
    QJsonObject book(const QString &employeeId, DevDecimal::Value delta, const QString &kind,
        const QString &sourceType, const QString &sourceId, const QJsonObject &body,
        const QString &note);

    DevFixtures m_fixtures;
};
