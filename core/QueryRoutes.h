#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// Every request the client sends with a body that records nothing on the
// server: a check, a calculation, a preview, a look-up or a rendering. Its
// failure is a read's: it says that the check or preview could not be done,
// never that something may have been saved, and nothing is held for a retry
// (the person asks again). Every request of the client that is not a GET and
// not on this table is a write. The table is the one place that decides it:
// the REST client reads it for every request, whatever call sent it. Each
// area keeps the rows of its own requests and hands them in at start.
namespace QueryRoutes {

enum class Kind {
    Check, // a value checked or converted before a write (a unit conversion)
    Calculation, // a document's totals or a price worked out
    Preview, // a plan, batch or posting shown before it is applied
    LookUp, // a record found by its code, an image search, a state asked
    Rendering, // a file made from what was sent (a label sheet)
    SignIn, // a session asked for with a user name and password
};

struct Route
{
    QByteArrayView method;
    // The path under the server, a star standing for one segment (a
    // record's id); the query is not part of it.
    QString path;
    Kind kind;
};

// A row sent as "POST".
Route post(const char *path, Kind kind);

// The areas hand their rows in when the program starts, before any request
// is sent; core names no area's request.
void handIn(const QList<Route> &routes);

// The whole table, in the order the areas handed it in.
const QList<Route> &routes();

// The row of `method` `path` (its query ignored), or null for a write or a GET.
const Route *routeOf(QByteArrayView method, const QString &path);

// Whether `method` `path` records nothing although it is no GET.
inline bool isQuery(QByteArrayView method, const QString &path)
{
    return routeOf(method, path) != nullptr;
}

} // namespace QueryRoutes
