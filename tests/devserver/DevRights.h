#pragma once

#include "FakeServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Who may do what on the development server: the right each route asks
// for, by method and path, and what each account's role and HR flag grant.
// The rights are the client's own session rights, so that the server
// refuses exactly what the client does not offer:
//   write     "MASTER", "ADMIN" or "MANAGER" (the role gate)
//   commerce  the role gate, "SELLER" or "SALES"
//   hr        "MASTER", or the account's HR flag
//   users     the role gate
//   master    "MASTER"
// Reads of records that every screen needs (products, stock, reference
// lookups, labels, the exchange rates, the company's name) ask only for a
// session. A form of the document centre asks also for the right of its
// kind, and the kinds offered for creation are those the account makes.
// Roles are compared whole and case-sensitively.
class DevRights
{
public:
    enum class Right {
        Session,
        Commerce,
        Write,
        Hr,
        // HR, or the role gate: the job list that the reports filter by.
        HrOrWrite,
        Users,
        Master,
    };

    // The right `method` `path` asks for; `known` tells whether a rule of
    // the table names the path's resource (a path of no resource asks only
    // for a session, and is answered as missing).
    static Right required(const QByteArray &method, const QString &path, bool *known = nullptr);
    // Whether the account (its user record: "role", "hr_access") has `right`.
    static bool grants(const QJsonObject &account, Right right);
    // The sentence of a refusal for want of `right`.
    static QString refusal(Right right);

    // The right that making a commercial document of `kind` asks for: what
    // the company buys and pays out (a purchase order, a payment receipt, a
    // purchase receipt) is the role gate's, every other kind (a sale, an
    // invoice, a proforma, a dispatch note, a sales order, a collection
    // receipt, a quote) commerce's. A seller makes what it sells and
    // collects.
    static Right documentRight(const QString &kind);
    // The right `request` asks for beyond its path's: a form of the
    // document centre asks for its kind's. Only such a body is read.
    static Right bodyRight(const FakeRequest &request);
    // `answer` (the document types offered for creation, a list in
    // "items") with only the kinds `account` may make.
    static FakeResponse typesFor(const QJsonObject &account, const FakeResponse &answer);

    // What an account without the master role may not do to the accounts:
    // give a role above "SELLER" or the HR flag, or change or reset an
    // account it may not manage (a master, an administrator, one with the
    // HR flag). `target` is the record of the account written to (empty
    // for a new one). Returns the sentence of the refusal, or an empty one.
    static QString accountWriteRefusal(const QJsonObject &account, const QByteArray &method,
        const QString &path, const QJsonObject &target, const QJsonObject &body);
};
