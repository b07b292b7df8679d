/*
 * Finds the business zone once per process and gives a moment's calendar date in a zone.
 */
#include "BusinessDay.h"

QTimeZone businessZone()
{
    static const QTimeZone zone = [] {
        const QTimeZone istanbul(QByteArrayLiteral("Europe/Istanbul"));
        return istanbul.isValid() ? istanbul : QTimeZone(3 * 60 * 60);
    }();
    return zone;
}

QString dateInZone(const QDateTime &moment, const QTimeZone &zone)
{
    // 22:30 UTC is already the next day at +03:00.
    return moment.toTimeZone(zone).date().toString(Qt::ISODate);
}
