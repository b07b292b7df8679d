#pragma once

#include "DevBookings.h"
#include "DevDecimal.h"
#include "DevFixtures.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The books of the development server as they stand in its store, worked
// out when they are asked for: current accounts with the entries of their
// operations and of the commercial documents that book on them, the open
// dues, the legacy sources, the loans, and the treasury accounts with their
// ledgers. Every figure is derived here, none is kept: a balance is the sum
// of an account's entries; what remains of a charge is its amount less what
// settlements allocated to it; what a settlement has not allocated is its
// amount less its allocations; what is reserved of a charge is what stands
// on the cheques and notes drawn for it; a treasury account's balance and
// movement count come from its ledger, and a customer's or a supplier's
// balance is that of its current account.
//
// Amounts follow one rule: above zero the company's receivable grows (or
// money comes in, in the treasury), below zero its payable (or money goes
// out).
class DevLedgers
{
public:
    using Value = DevDecimal::Value;

    explicit DevLedgers(const DevFixtures &fixtures);

    // Where the store keeps the records of the books.
    static QString accountsPath(bool treasury);
    static QString accountPath(bool treasury, const QString &id);
    static QString ledgerPath(bool treasury, const QString &accountId);
    static QString allocationsPath(const QString &entryId);
    static QString instrumentsPath();
    static QString loansPath();
    static QString sourcesPath();
    // Opens a current account of `partyKind` ("CUSTOMER", "SUPPLIER",
    // "LENDER") in `fixtures`, for the directory record `partyId` when it
    // has one; its id.
    static QString openAccount(DevFixtures &fixtures, const QString &name, const QString &partyKind,
        const QString &partyId = QString());
    // The text of a balance as the directory shows it.
    static QString directoryAmount(Value value);

    // Current accounts: every one, with its balance and the legacy
    // documents it has to review; one (empty when there is none).
    QJsonArray accounts() const;
    QJsonObject account(const QString &id) const;
    Value balance(const QString &accountId) const;
    // The account of a directory record (by its id, else by its name).
    QString accountOfParty(const QString &partyId, const QString &name = QString()) const;
    // The entries of an account, the newest first, with what remains,
    // stands reserved and is unallocated of each.
    QJsonArray entries(const QString &accountId) const;
    // One entry, of any account; empty when there is none.
    QJsonObject entry(const QString &entryId) const;
    // The allocations of a settlement: those made by operations and, for a
    // document paid at once, the one that paid it.
    QJsonArray allocations(const QString &settlementId) const;
    // The charges with something left, the oldest due first.
    QJsonArray dues() const;
    // The legacy documents whose terms are to be reviewed.
    QJsonArray sources() const;
    QJsonObject source(const QString &id) const;
    // The loans, with the balance of each lender's account.
    QJsonArray loans() const;
    // The finance part of a purchase receipt: the charge it booked and what
    // remains of it.
    QJsonObject purchaseFinance(const QJsonObject &receipt) const;

    // Treasury accounts with their balances and movement counts; one.
    QJsonArray treasuryAccounts() const;
    QJsonObject treasuryAccount(const QString &id) const;
    Value treasuryBalance(const QString &accountId) const;
    // The movements of a treasury account, the newest first.
    QJsonArray treasuryEntries(const QString &accountId) const;
    // One movement, of any treasury account, with the account it is on.
    QJsonObject treasuryEntry(const QString &entryId, QString *accountId = nullptr) const;
    // Settlements of legacy documents that no treasury account took.
    int unbookedSettlements() const;
    // The treasury account that takes money of `method` when none is named:
    // the main account of its kind for money in (`incoming`) or out, else
    // the first of that kind. An account marked main ("is_main") is main
    // for both directions, unless it names the one it serves ("main_for":
    // "IN" or "OUT"): card money that comes in (a sale, an invoice, a
    // delivery, a collection) waits on the point-of-sale receivables, card
    // money that goes out (a purchase, a payment) is owed on the company's
    // card.
    QString mainTreasuryAccount(const QString &method, bool incoming) const;

private:
    void readAccounts();
    void readEntries();
    void readDocuments();
    void readTreasury();
    void allocate();
    void addEntry(const QString &accountId, const QJsonObject &entry);
    void addTreasury(const QString &accountId, const QJsonObject &row);
    QJsonObject described(QJsonObject entry) const;
    QJsonArray newestFirst(const QList<QJsonObject> &rows) const;

    DevFixtures m_fixtures;
    QList<QJsonObject> m_accounts;
    QHash<QString, qsizetype> m_accountAt;
    QHash<QString, QList<QJsonObject>> m_entries; // account → its entries
    QHash<QString, QString> m_entryAccount; // entry → its account
    QHash<QString, QJsonObject> m_implicit; // settlement → the allocation that paid its document
    QHash<QString, Value> m_allocatedTo; // charge → what settlements allocated to it
    QHash<QString, Value> m_allocatedFrom; // settlement → what it allocated
    QHash<QString, Value> m_reserved; // charge → what cheques and notes stand for
    QList<QJsonObject> m_documentSources;
    QList<QJsonObject> m_treasuryAccounts;
    QHash<QString, QList<QJsonObject>> m_treasury; // treasury account → its movements
    QHash<QString, QString> m_purchaseCharges; // purchase receipt → its charge
};
