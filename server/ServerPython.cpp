/*
 * Looks up interpreter names in order and returns the first usable path; a rejected "python3"
 * still lets "python" be tried.
 */
#include "ServerPython.h"

#include <QStandardPaths>

QString findServerPython()
{
    for (const char *name : { "python3", "python" }) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty() && !path.contains(QLatin1String("WindowsApps"), Qt::CaseInsensitive))
            return path;
    }
    return QString();
}
