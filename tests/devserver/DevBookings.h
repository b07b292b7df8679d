#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"

#include <QList>
#include <QString>

#include <functional>

// The commercial documents of the store as they book into the current
// accounts and the treasury, read when a ledger is asked for: a sale or an
// invoice of its own (not one made from a sale, which its sale booked) and
// the delivery of an accepted quote are a charge on the customer's account,
// a purchase receipt one on the supplier's; a collection or a payment
// receipt of the document centre is a settlement. A document on term stays
// open to its due day; one paid in cash is settled at once and its money
// goes through the treasury account it names, else the main account of its
// method; one whose terms are still to be reviewed books nothing yet and
// waits among the legacy sources. Proformas, quotes themselves, orders and
// dispatch notes book nothing. A receipt that was reversed stays with its
// reversal.
struct DevBooking
{
    QString id;
    QString number;
    // "sales", "purchases", "forms" or "quotes" (a quote's delivery).
    QString family;
    // SALE, INVOICE, DELIVERY, PURCHASE_RECEIPT, COLLECTION or PAYMENT.
    QString kind;
    QString accountId;
    QString partyName;
    // The day it books on, "yyyy-MM-dd".
    QString date;
    QString dueDate;
    // CASH, TERM or UNREVIEWED.
    QString mode;
    QString method;
    QString treasuryId;
    QString reference;
    // As it books on the party's account: above zero what the party owes,
    // below zero what the company owes.
    DevDecimal::Value amount = 0;
    // The reversal of a receipt: its id, number and day.
    QString reversalId;
    QString reversalNumber;
    QString reversalDate;
};

namespace DevBookings {

// The current account of a party, by its id (a customer or a supplier)
// or, for a record that names it only, by its name; empty when it has none.
using AccountOf = std::function<QString(const QString &partyId, const QString &name)>;

// The documents of `fixtures` that book, in the order of their days.
QList<DevBooking> read(const DevFixtures &fixtures, const AccountOf &accountOf);

} // namespace DevBookings
