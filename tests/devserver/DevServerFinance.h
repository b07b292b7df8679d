#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QJsonObject>
#include <QStringList>

// The finance and treasury operations of the development server, computed
// from each request: a preview names the current accounts and treasury
// accounts that the operation sent would change, with their balances
// before and after, and a token of the operation; the save of that
// operation (with the token) books it: the balances change, the accounts'
// entries and the treasury ledgers list the new rows, and a new treasury
// account is listed. A reversal marks what it reverses, which is then
// refused a second reversal with 409. The fixtures' accounts and ledgers are the starting
// point; the changes live in the fixtures' record of the run, so the lists
// read afterwards show them.
class DevServerFinance
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

private:
    // One balance an operation changes.
    struct Effect
    {
        bool treasury = false;
        QString accountId;
        DevDecimal::Value delta = 0;
        QString description;
    };

    // The effects of a finance (`treasury` false) or treasury operation;
    // false with `refusal` set when the server refuses it.
    bool effectsOf(bool treasury, const QJsonObject &body, QList<Effect> *effects,
        FakeResponse *refusal) const;
    bool financeEffects(
        const QJsonObject &body, QList<Effect> *effects, FakeResponse *refusal) const;
    bool treasuryEffects(
        const QJsonObject &body, QList<Effect> *effects, FakeResponse *refusal) const;
    FakeResponse preview(bool treasury, const QJsonObject &body) const;
    FakeResponse book(bool treasury, const QJsonObject &body);

    QJsonObject account(bool treasury, const QString &id) const;
    QString listOf(bool treasury) const;
    // The entries of an account.
    QString ledgerOf(bool treasury, const QString &accountId) const;
    // Whether the reversal `body` reverses `entry`: a current-account
    // reversal names its entry, a treasury one the operation, whose every
    // entry it reverses.
    static bool reverses(bool treasury, const QJsonObject &body, const QJsonObject &entry);
    // The effects of the reversal `body`; false with `refusal` set when it
    // names nothing, or what it names was reversed already (409).
    bool reversalEffects(bool treasury, const QJsonObject &body, QList<Effect> *effects,
        FakeResponse *refusal) const;
    // Marks what the reversal `body` reverses as reversed.
    void markReversed(bool treasury, const QJsonObject &body);
    // The treasury account that takes a payment made by `method` when none
    // was chosen: the first of its kind.
    QString mainTreasuryAccount(const QString &method) const;
    void setBalance(bool treasury, const QString &id, DevDecimal::Value balance);
    void addEntry(const Effect &effect, const QJsonObject &body, const QString &operationId,
        const QString &entryId, const QString &party);
    FakeResponse createTreasuryAccount(const QJsonObject &body);
    // Applies the allocations of a payment or a match to the open dues
    // they name (and to those charges in their accounts' entries): what
    // each settles comes off its remaining amount, and a due with nothing
    // left leaves the open dues. Returns how much was settled.
    DevDecimal::Value settleDues(const QJsonObject &body);
    // Puts `entry` in place of the entry with its id in `ledger`.
    void replaceEntry(const QString &ledger, const QJsonObject &entry);

    DevFixtures m_fixtures;
    int m_lastOperation = 0;
    int m_lastEntry = 0;
    int m_lastTreasuryEntry = 0;
};
