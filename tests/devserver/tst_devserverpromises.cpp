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
#include <QUuid>

#include <memory>

// What the development server promises as a server would: a write sent
// again with its idempotency key answers the first record and changes
// nothing more, decimals are exact over the client's whole range or refused
// with 422 naming the field, every id that a fixture names is a record of
// its list, and previews and answers follow what was sent.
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

    static QJsonArray lineOf(const char *product, const QString &quantity,
        const QString &price = QString())
    {
        QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", product },
            { "quantity", quantity }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } };
        if (!price.isEmpty())
            line.insert(QStringLiteral("unit_price_net"), price);
        return QJsonArray { line };
    }

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // The answers to `reads`, in order.
    static QList<QByteArray> readAll(DevServerCalls &calls, const QStringList &reads)
    {
        QList<QByteArray> answers;
        for (const QString &path : reads)
            answers.append(calls.get(path).body);
        return answers;
    }

private slots:
    // Every write the client sends with an idempotency key, sent again with
    // the same key and body (a retry after a lost answer): the second answer
    // is the first one, status and all, and the lists and balances read
    // afterwards are as the first write left them: one record, stock moved
    // once. The same key with another body is refused with 409 and changes
    // nothing either.
    void repeatedKeyChangesNothingAgain_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QStringList>("reads");
        const QString movements
            = QStringLiteral("/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1");
        const QString cable = QStringLiteral("/api/v1/products/prd-nym-3x25/warehouse-stocks");
        QTest::newRow("stock receipt")
            << QByteArray("POST") << "/api/v1/stock/receipts"
            << QJsonObject { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "25" }, { "note", "Teslimat" } }
            << QString() << QStringList { movements, cable };
        QTest::newRow("stock issue")
            << QByteArray("POST") << "/api/v1/stock/issues"
            << QJsonObject { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                   { "quantity", "12.5" }, { "note", "Şantiye" } }
            << QString() << QStringList { movements, cable };
        QTest::newRow("sale")
            << QByteArray("POST") << "/api/v1/sales"
            << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                   { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
                   { "lines", lineOf("prd-nym-3x25", "40") } }
            << QString() << QStringList { "/api/v1/sales", movements, cable };
        QTest::newRow("document form")
            << QByteArray("POST") << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "SALES_ORDER" }, { "customer_id", "cus-ege-cam" },
                   { "lines", lineOf("prd-cat6", "2") } }
            << QString() << QStringList { "/api/v1/documents" };
        QTest::newRow("purchase receipt")
            << QByteArray("POST") << "/api/v1/purchase-receipts"
            << QJsonObject { { "supplier_id", "sup-anadolu-elektrik" }, { "warehouse_id", "wh-merkez" },
                   { "lines", lineOf("prd-nym-3x25", "500", "18.4") } }
            << QString() << QStringList { "/api/v1/purchase-receipts", movements, cable };
        QTest::newRow("quote")
            << QByteArray("POST") << "/api/v1/quotes"
            << QJsonObject { { "customer_id", "cus-karadeniz" }, { "title", "Aydınlatma" },
                   { "lines", lineOf("prd-priz-ak", "12") } }
            << QString() << QStringList { "/api/v1/quotes?search=&page=1&is_archived=false" };
        QTest::newRow("quote delivery")
            << QByteArray("POST") << "/api/v1/quotes/tkl-0041/delivery"
            << QJsonObject { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
                   { "expected_revision", 2 }, { "payment_terms", QJsonObject() },
                   { "reference_number", QJsonValue() }, { "note", QJsonValue() } }
            << QString() << QStringList { "/api/v1/quotes/tkl-0041", movements };
        QTest::newRow("quote archived")
            << QByteArray("PATCH") << "/api/v1/quotes/tkl-0037/visibility"
            << QJsonObject { { "is_archived", true }, { "expected_revision", 1 },
                   { "expected_visibility_revision", 1 } }
            << QString()
            << QStringList { "/api/v1/quotes?search=&page=1&is_archived=false",
                   "/api/v1/quotes?search=&page=1&is_archived=true" };
        QTest::newRow("stock count")
            << QByteArray("POST") << "/api/v1/stock-counts"
            << QJsonObject { { "title", "Raf sayımı" }, { "warehouse_id", "wh-sube" },
                   { "scope", "EMPTY" } }
            << QString() << QStringList { "/api/v1/stock-counts" };
        QTest::newRow("finance payment")
            << QByteArray("POST") << "/api/v1/finance/operations"
            << QJsonObject { { "kind", "PAYMENT" }, { "amount", "150" }, { "entry_date", "2026-03-02" },
                   { "direction", "IN" }, { "method", "CASH" }, { "description", "Tahsilat" },
                   { "account_id", "fa-0006" } }
            << "/api/v1/finance/preview"
            << QStringList { "/api/v1/finance/accounts", "/api/v1/treasury/accounts",
                   "/api/v1/finance/accounts/fa-0006/entries?page=1" };
        QTest::newRow("treasury income")
            << QByteArray("POST") << "/api/v1/treasury/operations"
            << QJsonObject { { "kind", "INCOME" }, { "amount", "12.5" }, { "entry_date", "2026-03-02" },
                   { "description", "Faiz geliri" }, { "reference", "" }, { "account_id", "ta-0002" } }
            << "/api/v1/treasury/preview"
            << QStringList { "/api/v1/treasury/accounts",
                   "/api/v1/treasury/accounts/ta-0002/entries?page=1" };
        QTest::newRow("currency basis")
            << QByteArray("PUT") << "/api/v1/fx/products/prd-ttr-2x1/basis"
            << QJsonObject { { "sale_currency", "USD" }, { "sale_price", "52.5" },
                   { "expected_revision", 0 } }
            << QString() << QStringList { "/api/v1/fx/products/prd-ttr-2x1/basis" };
        QTest::newRow("definition")
            << QByteArray("POST") << "/api/v1/reference-data/units"
            << QJsonObject { { "code", "M2" }, { "name", "Metrekare" }, { "decimal_places", 2 } }
            << QString() << QStringList { "/api/v1/reference-data/units" };
    }

    void repeatedKeyChangesNothingAgain()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, preview);
        QFETCH(QStringList, reads);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        body.insert(QStringLiteral("idempotency_key"), newKey());
        if (!preview.isEmpty()) {
            const DevServerCalls::Answer previewed = calls.send("POST", preview, body);
            QCOMPARE(previewed.status, 200);
            body.insert(QStringLiteral("expected_hash"), previewed.object.value("expected_hash"));
        }
        const QList<QByteArray> before = readAll(calls, reads);
        const DevServerCalls::Answer first = calls.send(method, path, body);
        QVERIFY2(first.status >= 200 && first.status < 300, first.body.constData());
        const QList<QByteArray> after = readAll(calls, reads);
        QVERIFY2(after != before, "the first write changed nothing that is read");

        const DevServerCalls::Answer again = calls.send(method, path, body);
        QCOMPARE(again.status, first.status);
        QCOMPARE(again.body, first.body);
        QCOMPARE(readAll(calls, reads), after);

        QJsonObject other = body;
        other.insert(QStringLiteral("note"), QStringLiteral("başka bir istek"));
        const DevServerCalls::Answer conflict = calls.send(method, path, other);
        QCOMPARE(conflict.status, 409);
        QVERIFY(!conflict.object.value("error").toObject().value("message").toString().isEmpty());
        QCOMPARE(readAll(calls, reads), after);
        QCOMPARE(run->server.missing(), QStringList());
    }

    // Quantities and prices over the client's whole range are computed
    // exactly: the largest quantity times the largest price, and values that
    // a 64-bit sum of ten-thousandths would wrap or a twelve-digit reader
    // would read as zero. One past the range, or one decimal too many, is
    // refused with 422 naming the field as the client's reply handling reads
    // it; so is a document whose total the server cannot keep.
    void decimalsAreExactOrRefused_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answered"); // "quantity unit_price_net line_subtotal grand_total"
        QTest::addColumn<QString>("field");
        QTest::newRow("largest quantity and price")
            << "999999999999999.999" << "99999999999999.9999" << 200
            << "999999999999999.999 99999999999999.9999 99999999999999999800000000000.00 "
               "119999999999999999760000000000.00"
            << QString();
        QTest::newRow("a trillion")
            << "1000000000000" << "1" << 200
            << "1000000000000.000 1.0000 1000000000000.00 1200000000000.00" << QString();
        QTest::newRow("thirteen-digit price")
            << "1" << "1234567890123.5" << 200
            << "1.000 1234567890123.5000 1234567890123.50 1481481468148.20" << QString();
        QTest::newRow("product beyond 64 bits")
            << "100000" << "100000000" << 200
            << "100000.000 100000000.0000 10000000000000.00 12000000000000.00" << QString();
        QTest::newRow("smallest")
            << "0.001" << "0.0001" << 200 << "0.001 0.0001 0.00 0.00" << QString();
        QTest::newRow("quantity one past") << "1000000000000000" << "1" << 422 << QString()
                                           << "lines.0.quantity";
        QTest::newRow("quantity with four decimals") << "1.0001" << "1" << 422 << QString()
                                                     << "lines.0.quantity";
        QTest::newRow("price one past") << "1" << "100000000000000" << 422 << QString()
                                        << "lines.0.unit_price_net";
        QTest::newRow("price with five decimals") << "1" << "1.00001" << 422 << QString()
                                                  << "lines.0.unit_price_net";
        QTest::newRow("quantity that is no number") << "12a" << "1" << 422 << QString()
                                                    << "lines.0.quantity";
    }

    void decimalsAreExactOrRefused()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(int, status);
        QFETCH(QString, answered);
        QFETCH(QString, field);
        const auto run = start();
        QVERIFY(run);
        const QJsonObject body { { "customer_id", "cus-anadolu" },
            { "lines",
                QJsonArray { QJsonObject { { "line_type", "LABOR" }, { "description", "İşçilik" },
                    { "quantity", quantity }, { "unit_price_net", price },
                    { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } };
        const DevServerCalls::Answer answer
            = run->calls->send("POST", QStringLiteral("/api/v1/quotes/calculate"), body);
        QCOMPARE(answer.status, status);
        if (status == 422) {
            const QJsonObject error = answer.object.value("error").toObject();
            QVERIFY(!error.value("message").toString().isEmpty());
            QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
            return;
        }
        const QJsonObject line = answer.object.value("lines").toArray().first().toObject();
        const QStringList figures { line.value("quantity").toString(),
            line.value("unit_price_net").toString(), line.value("line_subtotal").toString(),
            answer.object.value("grand_total").toString() };
        QCOMPARE(figures.join(QLatin1Char(' ')), answered);
    }

    // The limits hold for every write: a stock receipt, a sale and a count
    // at the largest quantity are booked exactly, one past is refused, and a
    // quote of lines whose total the server cannot keep is refused naming the
    // lines.
    void decimalLimitsHoldForEveryWrite()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString largest = QStringLiteral("999999999999999.999");
        DevServerCalls::Answer answer = calls.send("POST", QStringLiteral("/api/v1/stock/receipts"),
            { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" }, { "quantity", largest },
                { "note", "" }, { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.object.value("quantity_delta").toString(), largest);
        answer = calls.send("POST", QStringLiteral("/api/v1/sales"),
            { { "kind", "SALE" }, { "allow_negative_stock", true }, { "customer_id", "cus-anadolu" },
                { "warehouse_id", "wh-sube" }, { "lines", lineOf("prd-bant-19", largest) },
                { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 201);
        const QJsonObject sold = answer.object.value("snapshot")
                                     .toObject()
                                     .value("lines")
                                     .toArray()
                                     .first()
                                     .toObject();
        QCOMPARE(sold.value("quantity").toString(), largest);
        QCOMPARE(sold.value("balance_after").toString(), QStringLiteral("0.000"));
        answer = calls.send("POST", QStringLiteral("/api/v1/stock/issues"),
            { { "product_id", "prd-bant-19" }, { "warehouse_id", "wh-sube" },
                { "quantity", "1000000000000000" }, { "note", "" }, { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "quantity" });

        QJsonArray lines;
        for (int i = 0; i < 9; ++i)
            lines.append(lineOf("prd-priz-ak", largest, QStringLiteral("99999999999999.9999")).first());
        answer = calls.send("POST", QStringLiteral("/api/v1/quotes"),
            { { "customer_id", "cus-anadolu" }, { "lines", lines }, { "idempotency_key", newKey() } });
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "lines" });
        lines.removeLast();
        QCOMPARE(calls.send("POST", QStringLiteral("/api/v1/quotes/calculate"),
                          { { "customer_id", "cus-anadolu" }, { "lines", lines } })
                     .status,
            200);
    }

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
