#pragma once

#include "DevFixtures.h"

#include <QJsonObject>
#include <QString>

// The reference records (categories, warehouses, units and tax rates) in
// every list of the development server that offers them: the settings
// page's definitions ("/reference-data/<kind>") and the lists the other
// pages and the server's own checks pick them from ("/lookups/<kind>",
// "/units", "/tax-rates"). A record written to one shows in all, with the
// keys that each list's rows have; a list of active records only (those of
// warehouses and tax rates) drops a record that is archived and takes it
// back when it is active again.
class DevServerReferences
{
public:
    // The kind of the definitions list `list` ("categories" of
    // "/api/v1/reference-data/categories"), or an empty string.
    static QString kindOf(const QString &list);
    // Puts `record` of `kind` in every list of that kind, in place of its
    // row with the same id, else as the last row: whole in the definitions,
    // with the keys of their rows in the others.
    static void put(DevFixtures &fixtures, const QString &kind, const QJsonObject &record);
};
