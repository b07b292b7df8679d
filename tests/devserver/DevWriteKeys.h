#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What a write of the development server may send: every route by which
// it writes (POST, PATCH, PUT, DELETE) with the keys of its body, which are
// the keys the client's own requests send there, and nothing else. A key
// that no request of the client sends on its route (a card's link to its
// current account, a user name after the account is made, a password
// outside the password routes) is refused with 422 naming it, before
// anything is carried out. A write on no route of the table is answered as
// missing, unless a fixture file of its own answers it (DevServer).
//
// In a route's path a star stands for one segment, a record's id
// ("/api/v1/customers/*"). A key of the table is a key of the body, or,
// with dots, a key of an object the body holds or of each object of a list
// it holds ("lines.product_id"): an object whose keys the table names may
// hold only those, one whose keys it does not name is the route's to read.
// The idempotency key ("idempotency_key") is taken by every write: it is
// the request's, never the record's.
//
// Wherever a body holds them, the flags of a record ("is_active",
// "hr_access", …) are JSON booleans, and an id of a unit, a category or a
// tax rate names a record of its definitions ("unit-yok" names none); a
// flag of another kind or an id of nothing is refused with 422 naming it.
//
// A route that takes a file takes it as its body, in the file's own
// type: only its query is read as the request's keys, by the same rules as
// the keys of a JSON body (its idempotency key, its versions).
class DevWriteKeys
{
public:
    struct Rule
    {
        QByteArray method;
        QString path;
        // The keys it takes (of its query, for a file); "*": any, for a
        // body that another program made (a catalog file a person chose, a
        // fiscal device's answer).
        QStringList keys;
        // The body is a file (a photo, a workbook, an archive, a PDF).
        bool file = false;
    };

    static const QList<Rule> &rules();
    // The rule of `method` `path`, or null.
    static const Rule *ruleOf(const QByteArray &method, const QString &path);
    // Whether `method` `path` takes a file as its body.
    static bool takesFile(const QByteArray &method, const QString &path);
    // The keys a write sends: its JSON body, or, where the body is a file,
    // its query, each value the text it spells. Every check of a request's
    // idempotency key and versions reads them here, whichever way they came.
    static QJsonObject sent(const FakeRequest &request);
    // The keys that hold a record's flag: JSON booleans wherever they stand,
    // and those of them that may also be null (not known).
    static const QStringList &flags();
    static const QStringList &unknowable();
    // Refuses a write whose body holds a key its route does not take, a
    // flag that is no JSON boolean, or an id of a unit, a category or a tax
    // rate that names no record: 422 naming the key (with its place in the
    // body: "lines.0.unit_id").
    static bool refused(
        const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response);
};
