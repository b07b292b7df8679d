#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// The finance and treasury resources of the development server. Reads
// answer the books as they stand in the store (DevLedgers): current
// accounts with their balances, entries, dues, legacy sources, cheques and
// notes, loans and allocations; treasury accounts with their balances,
// movement counts and ledgers, whose period totals come from the movements
// of the period; and the balance of each customer and supplier of the
// directory, which is that of its current account. A preview names the
// balances that the operation sent would move, before and after, with a
// token of the operation; the save of that operation (with the token) books
// it (DevFinanceOperation). A purchase receipt is answered with the state
// of the charge it booked.
class DevServerFinance
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);
    // The answer to a read of a purchase receipt, with the finance part of
    // the receipt as its books stand.
    void dress(const FakeRequest &request, FakeResponse *response) const;

private:
    bool read(const FakeRequest &request, FakeResponse *response) const;
    // The customers and suppliers of the directory, with the balance of
    // each one's current account.
    bool directory(const FakeRequest &request, FakeResponse *response) const;
    FakeResponse operation(bool treasury, bool preview, const QJsonObject &body);

    DevFixtures m_fixtures;
};
