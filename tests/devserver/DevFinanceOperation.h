#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevLedgers.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One finance or treasury operation of the development server, as its
// preview and its save carry it: checked as a server checks it (the
// accounts, charges, cheques and sources it names exist and belong
// together, the amounts are above zero and within what they may settle,
// the days are real days), with the balances it moves worked out from the
// books as they stand, and booked into the store as entries, movements,
// allocations, cheques and notes, loans: never as balances, which the books
// derive.
//
// Finance kinds: PAYMENT (a collection or a payment on a current account,
// through a treasury account, settling the charges it allocates to),
// OPENING (an opening or correcting balance, a charge), INSTRUMENT (a
// cheque or note, which moves no balance until it is cleared),
// INSTRUMENT_EVENT (a cheque's or note's status; clearing settles the
// account through the bank, or through the supplier it was endorsed to, and
// a bounce after clearing takes that back), LOAN (a lender's account charged
// with the principal, paid into the main bank account), CLASSIFY (a legacy
// document taken into the books on its terms), MATCH and UNMATCH (a
// settlement's allocations), REVERSE (every entry of an operation taken back
// by a linked counter-entry). Treasury kinds: ACCOUNT, OPENING, INCOME,
// EXPENSE, TRANSFER, REVERSE.
class DevFinanceOperation
{
public:
    using Value = DevDecimal::Value;

    // One balance the operation moves.
    struct Effect
    {
        bool treasury = false;
        QString accountId;
        QString name;
        Value delta = 0;
    };

    DevFinanceOperation(DevFixtures &fixtures, bool treasury, const QJsonObject &body);

    // Whether the server takes the operation; false with the refusal.
    bool check(FakeResponse *refusal);
    // The preview of a checked operation: each balance before and after.
    QJsonObject preview() const;
    // Books a checked operation; the answer of its save.
    FakeResponse book();

private:
    struct Allocation
    {
        QString chargeId;
        Value amount = 0;
    };

    bool refuse(const QString &message, const QString &field);
    bool checkDay(const char *key, bool required);
    bool checkAmount(const char *key = "amount");
    bool checkAccount();
    // Whether the party of the account the body names is in use; an
    // archived customer's or supplier's account takes no new charge, and
    // only what settles its open balance (`settling`, money moving in when
    // `incoming`, else out), no more.
    bool checkPartyInUse(bool settling, bool incoming);
    bool checkAllocations(const QString &accountId, Value limit, bool incoming);
    bool checkFinance();
    bool checkTreasury();
    bool checkPayment();
    bool checkInstrument();
    bool checkInstrumentEvent();
    bool checkLoan();
    bool checkClassify();
    bool checkReverse();
    // Gathers what a reversal of `operation` takes back (`named`, when not
    // empty, must be one of its entries); false with the refusal when it
    // was taken back already or is a document's.
    bool gatherReversal(const QString &operation, const QString &named, bool *namedFound);
    bool checkMatch();
    bool checkTreasuryAccount();
    void effect(bool treasury, const QString &accountId, Value delta, const QString &name = {});

    QString day() const;
    QString description(const QString &fallback) const;
    QJsonObject financeEntry(const QString &accountId, const QString &kind, Value amount,
        const QString &description, const QJsonObject &extra = {});
    QJsonObject treasuryRow(const QString &accountId, Value amount, const QString &description,
        const QJsonObject &extra = {});
    QJsonArray allocate(const QString &settlementId, const QString &accountName);
    void bookInstrument();
    void bookInstrumentEvent();
    void bookLoan();
    void bookClassify();
    void bookReverse();
    void releaseAllocations(const QStringList &entries);

    DevFixtures m_fixtures;
    DevLedgers m_books;
    bool m_treasury = false;
    QJsonObject m_body;
    QString m_kind;
    Value m_amount = 0;
    QList<Effect> m_effects;
    QList<Allocation> m_allocations;
    // What a reversal takes back: entries of current accounts and treasury
    // movements, each with its account.
    QList<QPair<QString, QJsonObject>> m_reversedEntries;
    QList<QPair<QString, QJsonObject>> m_reversedRows;
    FakeResponse m_refusal;
    QString m_operationId;
    QJsonArray m_written;
    int m_events = 0;
};
