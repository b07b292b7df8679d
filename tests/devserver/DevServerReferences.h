#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QHash>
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

    // The definitions list of a kind as "GET <path>" asks for it, each
    // record with how many products use it ("usage_count": the products of
    // a unit, tax rate or category; the products that moved in a
    // warehouse), counted from the records when asked; false for another
    // path.
    static bool answer(const DevFixtures &fixtures, const FakeRequest &request,
        FakeResponse *response);
    // How many products use each record of `kind`, by its id.
    static QHash<QString, int> usage(const DevFixtures &fixtures, const QString &kind);

    // `body`, a write to a record of `list`, as the server keeps it: a
    // packaging's code without the blanks around it.
    static QJsonObject normalised(const QString &list, QJsonObject body);
    // Whether the server refuses the write `body` to the record `id` of
    // `list` (`id` empty: a new record), with the 422 naming the field in
    // `response`: a unit, warehouse or tax rate without its code or name,
    // or with the code of another; a tax rate outside 0–100 %; a product
    // whose stock code or barcode another product has, or a price below
    // zero; a packaging without a code, or with the code of another
    // packaging of the product; a point-of-sale tax rate that is no
    // percentage.
    static bool refuses(const DevFixtures &fixtures, const QString &list, const QString &id,
        const QJsonObject &body, FakeResponse *response);
};
