#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The writes of the development server to a record that their path names.
//
// The table holds every route by which the server changes a record with
// PATCH, PUT or DELETE; such a request on no route of the table is answered
// as missing, so that no record changes by a route the table does not name.
// In a route's path a segment in braces stands for the id of a record and
// names the key by which a body names that record: "{customer_id}" is a
// customer. The last brace is the record the route writes, which a body
// names as "id" too, unless the route writes a record that its braces only
// find (a catalog rule, found by its supplier and its manufacturer). On any
// other route a segment names a record when the store lists a record of
// that id just above it ("/api/v1/products/<id>/packagings" names a
// product, by "product_id").
//
// A write whose body names another record than its path is refused with
// 422 naming the key, before anything is carried out: a write touches only
// the record its path names, and the rights checked by the path are those
// of the record written.
class DevWriteRoutes
{
public:
    struct Route
    {
        QByteArray method;
        // "/api/v1/products/{product_id}/packagings/{packaging_id}"
        QString path;
        // Whether the last brace is the record written (its "id").
        bool writesLast = true;
    };
    // A record a path names: the key a body names it by, and its id.
    struct Named
    {
        QString key;
        QString id;
    };

    static const QList<Route> &routes();
    // Whether a record changes by `method` only on a route of the table.
    static bool routedOnly(const QByteArray &method);
    // The route of the table that `method` `path` takes, or null; `named`
    // gets the records its braces stand for, in the order of the path.
    static const Route *routeOf(
        const QByteArray &method, const QString &path, QList<Named> *named = nullptr);
    // The records `method` `path` names, each with the keys a body names it
    // by: the braces of its route, or the records the store lists along it.
    static QList<Named> named(
        const DevFixtures &fixtures, const QByteArray &method, const QString &path);
    // Refuses a write whose body names another record than its path does,
    // or a reversal that names an entry of another record's ledger than
    // the one it is posted on (a vehicle's), with 422 naming the key.
    static bool refused(
        const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response);
};
