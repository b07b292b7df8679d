#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The business day of a Turkish company. Dates the client proposes or checks
// ("today", period bounds) are dates in Turkey, whatever the zone of the
// machine.

// Europe/Istanbul, or where the system's zone data lacks it, the fixed
// +03:00 that Turkey has kept all year since 2016.
QTimeZone businessZone();

// The date of `moment` in `zone`, "yyyy-MM-dd".
QString dateInZone(const QDateTime &moment, const QTimeZone &zone);
