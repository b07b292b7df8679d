/*
 * Keeps the process-wide route list that handIn fills and routeOf searches in order, so the first
 * row that fits wins and a lookup made before the rows arrive finds none.
 */
#include "QueryRoutes.h"

#include <QStringView>

namespace QueryRoutes {

namespace {

QList<Route> &handed()
{
    static QList<Route> all;
    return all;
}

// Whether `path` (without its query) is `pattern`, a star matching one
// whole, non-empty segment.
bool matches(QStringView pattern, QStringView path)
{
    while (!pattern.isEmpty() && !path.isEmpty()) {
        const qsizetype star = pattern.indexOf(QLatin1Char('*'));
        if (star < 0)
            return pattern == path;
        if (!path.startsWith(pattern.first(star)))
            return false;
        path = path.sliced(star);
        pattern = pattern.sliced(star + 1);
        const qsizetype end = path.indexOf(QLatin1Char('/'));
        const qsizetype segment = end < 0 ? path.size() : end;
        if (segment == 0)
            return false;
        path = path.sliced(segment);
    }
    return pattern.isEmpty() && path.isEmpty();
}

} // namespace

Route post(const char *path, Kind kind)
{
    return Route { QByteArrayView("POST"), QString::fromLatin1(path), kind };
}

void handIn(const QList<Route> &routes)
{
    handed().append(routes);
}

const QList<Route> &routes()
{
    return handed();
}

const Route *routeOf(QByteArrayView method, const QString &path)
{
    if (method == QByteArrayView("GET"))
        return nullptr;
    QStringView bare(path);
    const qsizetype query = bare.indexOf(QLatin1Char('?'));
    if (query >= 0)
        bare = bare.first(query);
    for (const Route &route : routes()) {
        // The pointer leads into the list itself, so a later handIn may invalidate it.
        if (route.method == method && matches(route.path, bare))
            return &route;
    }
    return nullptr;
}

} // namespace QueryRoutes
