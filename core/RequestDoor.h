#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one door every request of the client leaves by (ApiClient asks it):
// a request other than a GET leaves only when a row of the write table or
// of the query table names its method and path, and a write with a JSON
// body only when its row places every key of it (WriteTable::Row::unplaced).
// Anything else is not sent: a write added without its row, or a field
// added to a form without its place, is a fault of the program, which the
// first test that sends it reports.
namespace RequestDoor {

// Why a request may not leave.
struct Refusal
{
    QByteArray method;
    // Its path, without the query.
    QString path;
    // The row it takes; empty when no row of either table names it.
    QString row;
    // The keys of its body that the row does not place; without a row, all
    // the keys of its body.
    QStringList keys;

    // "POST /api/v1/…: no row" or "…: keys without a place in <row>: a, lines.b".
    QString text() const;
    // The sentence its caller reads.
    QString sentence() const;
};

// How a request's body goes.
enum class Body {
    // A JSON object: a write's keys are looked at.
    Json,
    // A JSON object sent as a request that records nothing: only a row of the
    // query table takes it.
    Query,
    // Bytes of a file, whose keys are not looked at.
    Raw,
};

// Why `method` `path` with `body` (sent as `how`) may not leave, or nothing
// when it may.
std::optional<Refusal> refusalOf(
    const QByteArray &method, const QString &path, const QJsonObject &body, Body how);

// Whether a request refused for `refusal` is held back: always, but while
// the door only logs (`setLogging`). Tells the watcher either way.
bool holdsBack(const Refusal &refusal);

// Told of every refusal (a test program fails the test that made it); by
// default, a warning. Returns the watcher it replaces.
using Watcher = std::function<void(const Refusal &)>;
Watcher setWatcher(Watcher watcher);
// While logging, a refused request is told to the watcher and sent all the
// same: how a test run finds what the tables lack before the door closes.
void setLogging(bool logging);

} // namespace RequestDoor
