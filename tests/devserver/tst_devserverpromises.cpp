#include "DevFixtures.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

// What the development server promises as a server would: every id that a
// fixture names is a record of its list.
class TestDevServerPromises : public QObject
{
    Q_OBJECT

private:
    // A fresh server on the fixtures, signed in as the development master.
    struct Run
    {
        DevServer server;
        std::unique_ptr<DevServerCalls> calls;
    };

    static std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>();
        QString error;
        if (!run->server.load(DevServer::defaultFixtures(), &error) || !run->server.listen())
            return nullptr;
        run->calls = std::make_unique<DevServerCalls>(run->server);
        if (!run->calls->signIn())
            return nullptr;
        return run;
    }

    // Every string under `key` anywhere in `value`, with where it stands.
    static void collect(const QJsonValue &value, const QSet<QString> &keys,
        QList<QPair<QString, QString>> *found)
    {
        if (value.isArray()) {
            for (const QJsonValue item : value.toArray())
                collect(item, keys, found);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (keys.contains(it.key()) && it.value().isString()
                    && !it.value().toString().isEmpty())
                    found->append({ it.key(), it.value().toString() });
                else
                    collect(it.value(), keys, found);
            }
        }
    }

private slots:
    // Every id that a fixture file names (a customer, supplier, product,
    // warehouse, unit, tax rate, category, employee, team, vehicle, job,
    // catalog, manufacturer or catalog entry) is a row of its list, the
    // list of the file's own area where the area keeps one.
    void fixturesNameOnlyListedRecords()
    {
        const QString resources = DevServer::defaultFixtures() + QStringLiteral("/resources");
        DevFixtures fixtures;
        fixtures.setFolder(resources);
        struct Reference
        {
            QString key;
            QString area; // the folder under /api/v1 whose files it covers; empty: all
            QStringList lists;
        };
        const QString api = QStringLiteral("/api/v1/");
        const QList<Reference> references {
            { "customer_id", "hr/", { "hr/customers" } },
            { "customer_id", QString(), { "customers" } },
            { "supplier_id", QString(), { "suppliers" } },
            { "product_id", QString(), { "products" } },
            { "warehouse_id", QString(), { "lookups/warehouses" } },
            { "unit_id", QString(), { "lookups/units" } },
            { "product_unit_id", QString(), { "lookups/units" } },
            { "tax_rate_id", QString(), { "tax-rates" } },
            { "sale_tax_rate_id", QString(), { "tax-rates" } },
            { "purchase_tax_rate_id", QString(), { "tax-rates" } },
            { "category_id", QString(), { "lookups/categories" } },
            { "employee_id", "field/", { "field/employees" } },
            { "employee_id", QString(), { "hr/employees" } },
            { "team_id", QString(), { "field/teams" } },
            { "vehicle_id", QString(), { "field/vehicles" } },
            { "job_id", "field/", { "field/jobs" } },
            { "job_id", QString(), { "hr/jobs" } },
            { "catalog_id", QString(), { "catalogs" } },
            { "manufacturer_id", QString(), { "catalogs/manufacturers" } },
            { "entry_id", "catalogs/", {} },
        };
        QSet<QString> keys;
        for (const Reference &reference : references)
            keys.insert(reference.key);
        // The entries of every listed catalog.
        QSet<QString> catalogEntries;
        for (const QJsonValue catalog : fixtures.rows(api + QStringLiteral("catalogs"))) {
            for (const QJsonValue entry : fixtures.rows(api + QStringLiteral("catalogs/")
                     + catalog.toObject().value(QStringLiteral("id")).toString()
                     + QStringLiteral("/entries")))
                catalogEntries.insert(entry.toObject().value(QStringLiteral("id")).toString());
        }

        QStringList dangling;
        int named = 0;
        QDirIterator files(resources, { QStringLiteral("*.json") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString relative = file.mid(resources.size() + 1);
            const QString area = relative.mid(relative.indexOf(api) + api.size());
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
            QList<QPair<QString, QString>> found;
            collect(document.isArray() ? QJsonValue(document.array())
                                       : QJsonValue(document.object()),
                keys, &found);
            for (const auto &[key, id] : found) {
                const Reference *reference = nullptr;
                for (const Reference &candidate : references) {
                    if (!reference && candidate.key == key && area.startsWith(candidate.area))
                        reference = &candidate;
                }
                bool listed = false;
                if (key == QLatin1String("entry_id")) {
                    listed = !area.startsWith(QLatin1String("catalogs/"))
                        || catalogEntries.contains(id);
                } else if (reference->lists.isEmpty()) {
                    listed = true;
                } else {
                    for (const QString &list : reference->lists)
                        listed = listed || !fixtures.row(api + list, id).isEmpty();
                }
                ++named;
                if (!listed)
                    dangling.append(QStringLiteral("%1: %2 %3").arg(relative, key, id));
            }
        }
        QVERIFY(named > 100);
        for (const QString &line : dangling)
            qWarning("dangling id in %s", qPrintable(line));
        QVERIFY2(dangling.isEmpty(), "fixtures name records that their lists lack");
    }
};

QTEST_GUILESS_MAIN(TestDevServerPromises)

#include "tst_devserverpromises.moc"
