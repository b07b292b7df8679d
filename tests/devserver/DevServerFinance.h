#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// The finance and treasury operations of the development server, computed
// from each request: a preview names the current accounts and treasury
// accounts that the operation sent would change, with their balances
// before and after, and a token of the operation; the save of that
// operation (with the token) books it: the balances change, the accounts'
// entries and the treasury ledgers list the new rows, and a new treasury
// account is listed. A payment or a match settles the open dues it
// allocates to, and the settlement lists those allocations; an unmatch
// gives one back, and a reversal takes back every entry of the operation it
// names (current account and treasury alike) with what its settlements
// allocated: the dues are owed again and listed where they stood. What a
// reversal takes back is marked and refused a second reversal with 409. The
// fixtures' accounts, ledgers and allocations are the starting point; the
// changes live in the fixtures' record of the run, so the lists read
// afterwards show them.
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
    // A due that nothing remains of, with the place it had among the open
    // dues.
    struct ClosedDue
    {
        QJsonObject row;
        qsizetype index = 0;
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
    // Whether `entry`, of a current account or a treasury account, is one
    // that the reversal `body` takes back: one of the operation it names.
    static bool reverses(const QJsonObject &body, const QJsonObject &entry);
    // The effects of the reversal `body`; false with `refusal` set when it
    // names nothing (for a current-account reversal, no entry of the
    // operation), or what it names was reversed already (409).
    bool reversalEffects(bool treasury, const QJsonObject &body, QList<Effect> *effects,
        FakeResponse *refusal) const;
    // Marks what the reversal `body` takes back as reversed; the ids of the
    // current-account entries marked.
    QStringList markReversed(const QJsonObject &body);
    // The ledger `ledger` holds `entries`; one kept as a whole record keeps
    // its totals.
    void putLedger(const QString &ledger, const QJsonArray &entries);
    // The treasury account that takes a payment made by `method` when none
    // was chosen: the first of its kind.
    QString mainTreasuryAccount(const QString &method) const;
    void setBalance(bool treasury, const QString &id, DevDecimal::Value balance);
    void addEntry(const Effect &effect, const QJsonObject &body, const QString &operationId,
        const QString &entryId, const QString &party);
    FakeResponse createTreasuryAccount(const QJsonObject &body);
    // Whether the server takes the match `body`: a settlement not reversed,
    // open dues of its account, and no more than it has unallocated;
    // false with `refusal` set.
    bool matchable(const QJsonObject &body, FakeResponse *refusal) const;
    // The allocations of the settlement `entryId`.
    static QString allocationsOf(const QString &entryId);
    // The ledgers of every current account.
    QStringList ledgers() const;
    // The current-account entry `entryId` and the ledger that holds it, or
    // an empty object.
    QJsonObject findEntry(const QString &entryId, QString *ledger = nullptr) const;
    // The allocation `allocationId` and the settlement that holds it, or an
    // empty object.
    QJsonObject findAllocation(const QString &allocationId, QString *settlement = nullptr) const;
    // Answers a read of the allocations of a settlement that an account
    // lists.
    bool allocationsRead(const FakeRequest &request, FakeResponse *response) const;
    // Applies the allocations of a payment or a match to the open dues they
    // name: what each settles comes off its remaining amount. Returns the
    // allocations made, as a settlement lists them.
    QJsonArray settleDues(const QJsonObject &body);
    // Moves the remaining amount of the due `charge` by `step`: towards zero
    // when it is settled, away from it when that is given back. What is
    // available follows; a due with nothing left leaves the open dues and
    // comes back where it stood; its charge in the account's entries and
    // the purchase it was charged for show what remains.
    void moveDue(const QString &charge, DevDecimal::Value step);
    // The finance part of a purchase charged as `charge`, as `due` stands.
    void followPurchase(const QString &charge, const QJsonObject &due);
    // Gives back to their dues the allocations of the settlement `entryId`,
    // or only the allocation `allocationId` (whose settlement then has that
    // much to allocate again).
    void releaseAllocations(const QString &entryId, const QString &allocationId = QString());
    // Adds `delta` to what the settlement `entryId` has unallocated.
    void addUnallocated(const QString &entryId, DevDecimal::Value delta);
    // Puts `entry` in place of the entry with its id in `ledger`.
    void replaceEntry(const QString &ledger, const QJsonObject &entry);

    DevFixtures m_fixtures;
    int m_lastOperation = 0;
    int m_lastEntry = 0;
    int m_lastTreasuryEntry = 0;
    int m_lastAllocation = 0;
    QHash<QString, ClosedDue> m_closedDues; // charge → the due as it left
};
