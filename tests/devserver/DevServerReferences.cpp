#include "DevServerReferences.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kDefinitions = kApi + QStringLiteral("/reference-data/");

// One list that offers the records of a kind.
struct Offer
{
    QString path;
    bool activeOnly = false;
};

// The lists of each kind besides its definitions.
const QHash<QString, QList<Offer>> &offers()
{
    static const QHash<QString, QList<Offer>> table {
        { QStringLiteral("categories"), { { kApi + QStringLiteral("/lookups/categories") } } },
        { QStringLiteral("warehouses"),
            { { kApi + QStringLiteral("/lookups/warehouses"), true } } },
        { QStringLiteral("units"),
            { { kApi + QStringLiteral("/lookups/units") }, { kApi + QStringLiteral("/units") } } },
        { QStringLiteral("tax-rates"),
            { { kApi + QStringLiteral("/lookups/tax-rates"), true },
                { kApi + QStringLiteral("/tax-rates"), true } } },
    };
    return table;
}

// `record` with the keys that the rows of `rows` have (all of its keys
// when there are none to go by).
QJsonObject shaped(const QJsonObject &record, const QJsonArray &rows)
{
    if (rows.isEmpty())
        return record;
    QJsonObject row;
    for (const QString &key : rows.first().toObject().keys()) {
        if (record.contains(key))
            row.insert(key, record.value(key));
    }
    return row;
}

} // namespace

QString DevServerReferences::kindOf(const QString &list)
{
    if (!list.startsWith(kDefinitions))
        return {};
    const QString kind = list.mid(kDefinitions.size());
    return offers().contains(kind) ? kind : QString();
}

void DevServerReferences::put(DevFixtures &fixtures, const QString &kind, const QJsonObject &record)
{
    if (!offers().contains(kind))
        return;
    fixtures.putRow(kDefinitions + kind, record, false);
    const QString id = record.value(QStringLiteral("id")).toString();
    const bool active = record.value(QStringLiteral("is_active")).toBool(true);
    for (const Offer &list : offers().value(kind)) {
        QJsonArray rows = fixtures.rows(list.path);
        if (active || !list.activeOnly) {
            fixtures.putRow(list.path, shaped(record, rows), false);
            continue;
        }
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (rows.at(i).toObject().value(QStringLiteral("id")).toString() == id)
                rows.removeAt(i);
        }
        fixtures.putRows(list.path, rows);
    }
}
