/*
 * Decides whether a request may leave. refusalOf asks the query table first and the write table
 * second, and describes what does not fit in a Refusal. holdsBack then reports that refusal and
 * answers whether the request stops. The watcher and the logging flag are one state for the whole
 * process.
 */
#include "RequestDoor.h"

#include "QueryRoutes.h"
#include "WriteTable.h"

#include <utility>

namespace RequestDoor {

namespace {

struct State
{
    Watcher watcher;
    bool logging = false;
};

State &state()
{
    static State door;
    return door;
}

} // namespace

QString Refusal::text() const
{
    const QString request = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    const QString listed = keys.join(QStringLiteral(", "));
    // An empty row name is what marks a request that no table row took.
    if (!row.isEmpty())
        return request + QStringLiteral(": keys without a place in ") + row + QStringLiteral(": ")
            + listed;
    return request + QStringLiteral(": no row")
        + (listed.isEmpty() ? QString() : QStringLiteral(" (keys ") + listed + QLatin1Char(')'));
}

QString Refusal::sentence() const
{
    if (row.isEmpty())
        return QStringLiteral("İstek gönderilmedi: istemci bu işlemi tanımıyor.");
    return QStringLiteral("İstek gönderilmedi: istemci gönderilecek bilgilerin bir kısmını "
                          "tanımıyor.");
}

std::optional<Refusal> refusalOf(
    const QByteArray &method, const QString &path, const QJsonObject &body, Body how)
{
    if (method == QByteArrayView("GET") || QueryRoutes::isQuery(method, path))
        return std::nullopt;
    Refusal refusal;
    refusal.method = method;
    refusal.path = path.section(QLatin1Char('?'), 0, 0);
    // A request sent as Body::Query that gets this far has no query row, so it is refused even if
    // a write row would fit.
    const WriteTable::Row *row
        = how == Body::Query ? nullptr : WriteTable::rowFor(method, path, body);
    if (!row) {
        if (how != Body::Raw)
            refusal.keys = WriteTable::keysOf(body);
        return refusal;
    }
    // For raw bytes the row alone is enough, as there are no keys to place.
    if (how == Body::Raw)
        return std::nullopt;
    refusal.keys = row->unplaced(body);
    if (refusal.keys.isEmpty())
        return std::nullopt;
    refusal.row = row->name;
    return refusal;
}

bool holdsBack(const Refusal &refusal)
{
    if (state().watcher)
        state().watcher(refusal);
    else
        qWarning("Not sent: %s", qUtf8Printable(refusal.text()));
    return !state().logging;
}

Watcher setWatcher(Watcher watcher)
{
    // Setting an empty watcher brings the default warning back.
    return std::exchange(state().watcher, std::move(watcher));
}

void setLogging(bool logging)
{
    state().logging = logging;
}

} // namespace RequestDoor
