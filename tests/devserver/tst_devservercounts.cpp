#include "DevServerCalls.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

// The stock counts of a whole warehouse on the development server: a store
// of 70 000 products in stock in Merkez (in its fixtures), whose every
// count answer fits what the client reads, whose review carries the lines
// it shows, and whose entries cost one line whatever the count's size.
class TestDevServerCounts : public QObject
{
    Q_OBJECT

private:
    static constexpr int kProducts = 70000;
    // One line in this many of the counted count differs from the ledger.
    static constexpr int kDiffering = 10;
    static constexpr qint64 kClientLimit = 16 * 1024 * 1024;

    QTemporaryDir m_folder;
    std::unique_ptr<DevServerRun> m_run;

    using Answer = DevServerCalls::Answer;

    static QString key() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    Answer send(const QByteArray &method, const QString &path, QJsonObject body = {})
    {
        if (method != "GET" && !path.endsWith(QLatin1String("/preview")))
            body.insert(QStringLiteral("idempotency_key"), key());
        return m_run->calls->send(method, path, body);
    }

    static QString productId(int n)
    {
        return QStringLiteral("prd-olc-%1").arg(n, 6, 10, QLatin1Char('0'));
    }

    // A line of the counted count: counted as expected, or one more.
    static QJsonObject countedLine(int n)
    {
        const int expected = 10 + n % 40;
        const int counted = expected + (n % kDiffering == 0 ? 1 : 0);
        return { { "product_id", productId(n) },
            { "sku_snapshot", QStringLiteral("OL-%1").arg(n, 6, 10, QLatin1Char('0')) },
            { "name_snapshot", QStringLiteral("Ölçek ürünü %1").arg(n) },
            { "expected_quantity", QStringLiteral("%1.000").arg(expected) },
            { "counted_quantity", QStringLiteral("%1.000").arg(counted) },
            { "difference", QStringLiteral("%1.000").arg(counted - expected) },
            { "unit_code", "ADET" }, { "stale", false } };
    }

    // The store's fixtures with the products, their stock and two counts of
    // them: one every line counted, one none.
    bool writeStore(const QString &folder)
    {
        if (!DevServerRun::copyFixtures(folder))
            return false;
        const QString products = QStringLiteral("resources/GET/api/v1/products.json");
        const QString movements = QStringLiteral("resources/GET/api/v1/stock/movements.json");
        const QString counts = QStringLiteral("resources/GET/api/v1/stock-counts.json");
        QJsonObject productList = DevServerRun::readFixture(folder, products);
        QJsonObject movementList = DevServerRun::readFixture(folder, movements);
        QJsonObject countList = DevServerRun::readFixture(folder, counts);
        QJsonArray productRows = productList.value("items").toArray();
        QJsonArray movementRows = movementList.value("items").toArray();
        QJsonArray counted;
        QJsonArray uncounted;
        for (int n = 1; n <= kProducts; ++n) {
            const QString sku = QStringLiteral("OL-%1").arg(n, 6, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("Ölçek ürünü %1").arg(n);
            const QString quantity = QStringLiteral("%1.000").arg(10 + n % 40);
            productRows.append(QJsonObject { { "id", productId(n) }, { "sku", sku },
                { "name", name }, { "barcode", QJsonValue::Null }, { "unit_id", "unit-adet" },
                { "category_id", "cat-aksesuar" }, { "category_name", "Aksesuar" },
                { "purchase_price_net", "10.0000" }, { "sale_price_net", "12.5000" },
                { "cash_sale_price_net", "12.0000" }, { "purchase_tax_rate_id", "tax-20" },
                { "sale_tax_rate_id", "tax-20" }, { "min_stock", "0.000" },
                { "brand", QJsonValue::Null }, { "model", QJsonValue::Null },
                { "description", QJsonValue::Null }, { "is_active", true },
                { "catalog_pending", false }, { "price_version", 1 } });
            movementRows.append(QJsonObject { { "id", QStringLiteral("mov-olc-%1").arg(n) },
                { "movement_type", "RECEIPT" }, { "product_id", productId(n) },
                { "product_sku", sku }, { "product_name", name }, { "warehouse_id", "wh-merkez" },
                { "warehouse_code", "MERKEZ" }, { "quantity_delta", quantity },
                { "balance_before", "0.000" }, { "balance_after", quantity },
                { "unit_code", "ADET" }, { "unit_cost_net", "10.0000" },
                { "reference_type", QJsonValue::Null }, { "reference_number", QJsonValue::Null },
                { "reference_id", QJsonValue::Null }, { "reverses_movement_id", QJsonValue::Null },
                { "note", "Açılış" }, { "created_at", "2026-03-01T06:00:00Z" },
                { "created_by_username", "yonetici" } });
            counted.append(countedLine(n));
            QJsonObject open = countedLine(n);
            open.insert("counted_quantity", QJsonValue::Null);
            open.insert("difference", QJsonValue::Null);
            uncounted.append(open);
        }
        productList.insert("items", productRows);
        productList.insert("total", productRows.size());
        movementList.insert("items", movementRows);
        movementList.insert("total", movementRows.size());
        QJsonArray countRows = countList.value("items").toArray();
        for (const auto &[id, lines] :
            { std::pair { QStringLiteral("cnt-0091"), counted },
                std::pair { QStringLiteral("cnt-0092"), uncounted } }) {
            const QJsonObject row { { "id", id },
                { "count_no", QStringLiteral("SAY-2026-%1").arg(id.right(4)) },
                { "title", "Bütün depo" }, { "state", "OPEN" }, { "warehouse_code", "MERKEZ" },
                { "revision", 1 }, { "created_at", "2026-03-02T08:00:00+03:00" } };
            countRows.append(row);
            QJsonObject count = row;
            count.insert("scope", "WAREHOUSE");
            count.insert("warehouse_id", "wh-merkez");
            count.insert("lines", lines);
            if (!DevServerRun::writeFixture(
                    folder, QStringLiteral("resources/GET/api/v1/stock-counts/%1.json").arg(id),
                    count))
                return false;
        }
        countList.insert("items", countRows);
        countList.insert("total", countRows.size());
        return DevServerRun::writeFixture(folder, products, productList)
            && DevServerRun::writeFixture(folder, movements, movementList)
            && DevServerRun::writeFixture(folder, counts, countList);
    }

    // How long `entries` counts of products into the count `id` took, each
    // sent with the revision the last one answered.
    qint64 entriesTake(const QString &id, int revision, int entries)
    {
        QElapsedTimer took;
        took.start();
        for (int n = 1; n <= entries; ++n) {
            const Answer entered = send("POST", QStringLiteral("/api/v1/stock-counts/%1/entries").arg(id),
                { { "product_id", productId(n) }, { "mode", "SET" }, { "expected_revision", revision },
                    { "quantity", "3" } });
            if (entered.status != 200)
                return -1;
            revision = entered.object.value("revision").toInt();
        }
        return took.elapsed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(writeStore(m_folder.path()));
        m_run = DevServerRun::start(m_folder.path());
        QVERIFY(m_run);
    }

    void cleanupTestCase() { m_run.reset(); }

    // Every answer of a count of the whole warehouse is read by the client:
    // its creation, opening, review, apply and cancel. The review of a
    // counted warehouse carries the lines that differ and the number of
    // the others; its token and the apply cover every line.
    void everyAnswerOfAWholeWarehouseFitsTheClient()
    {
        const Answer created = send("POST", QStringLiteral("/api/v1/stock-counts"),
            { { "warehouse_id", "wh-merkez" }, { "title", "Bütün depo" }, { "scope", "WAREHOUSE" } });
        QCOMPARE(created.status, 201);
        QVERIFY2(created.body.size() <= kClientLimit, QByteArray::number(created.body.size()));
        QVERIFY(created.object.value("lines").toArray().size() > kProducts);
        const QString fresh = created.object.value("id").toString();
        const Answer opened = send("GET", QStringLiteral("/api/v1/stock-counts/") + fresh);
        QCOMPARE(opened.status, 200);
        QVERIFY(opened.body.size() <= kClientLimit);
        const Answer cancelled
            = send("POST", QStringLiteral("/api/v1/stock-counts/%1/cancel").arg(fresh),
                { { "expected_revision", created.object.value("revision") } });
        QCOMPARE(cancelled.status, 200);
        QVERIFY(cancelled.body.size() <= kClientLimit);

        const QString count = QStringLiteral("/api/v1/stock-counts/cnt-0091");
        const Answer whole = send("GET", count);
        QCOMPARE(whole.status, 200);
        QVERIFY(whole.body.size() <= kClientLimit);
        const Answer review = send("POST", count + QStringLiteral("/preview"));
        QCOMPARE(review.status, 200);
        QVERIFY2(review.body.size() <= kClientLimit, QByteArray::number(review.body.size()));
        QCOMPARE(review.object.value("can_apply"), QJsonValue(true));
        const int differing = kProducts / kDiffering;
        QCOMPARE(review.object.value("lines").toArray().size(), differing);
        QCOMPARE(review.object.value("changed_lines").toInt(), differing);
        QCOMPARE(review.object.value("unchanged_lines").toInt(), kProducts - differing);
        QCOMPARE(review.object.value("lines").toArray().first().toObject().value("product_id"),
            QJsonValue(productId(kDiffering)));
        const Answer applied = send("POST", count + QStringLiteral("/apply"),
            { { "expected_revision", review.object.value("revision") },
                { "expected_hash", review.object.value("expected_hash") } });
        QCOMPARE(applied.status, 200);
        QVERIFY(applied.body.size() <= kClientLimit);
        QCOMPARE(applied.object.value("state"), QJsonValue("APPLIED"));
        QCOMPARE(applied.object.value("lines").toArray().size(), kProducts);
    }

    // A whole warehouse uncounted: its review lists the lines with their
    // problem, and names the products in one sentence, not one for each.
    void uncountedWarehouseIsToldInOneSentence()
    {
        const Answer review = send("POST", QStringLiteral("/api/v1/stock-counts/cnt-0092/preview"));
        QCOMPARE(review.status, 200);
        QCOMPARE(review.object.value("can_apply"), QJsonValue(false));
        QCOMPARE(review.object.value("unchanged_lines").toInt(), 0);
        const QJsonArray errors = review.object.value("errors").toArray();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().toString().startsWith(
                     QStringLiteral("%1 ürün henüz sayılmadı: OL-000001, OL-000002, OL-000003 ve ")
                         .arg(kProducts)),
            qPrintable(errors.first().toString()));
    }

    // An entry costs one line, whatever the count's size: entries into the
    // count of 70 000 lines take about what entries into a count of a few
    // take, measured in one run.
    void anEntryCostsOneLine()
    {
        const Answer small = send("POST", QStringLiteral("/api/v1/stock-counts"),
            { { "warehouse_id", "wh-merkez" }, { "title", "Raf" }, { "scope", "EMPTY" } });
        QCOMPARE(small.status, 201);
        constexpr int entries = 300;
        const qint64 few = entriesTake(small.object.value("id").toString(), 1, entries);
        const qint64 many = entriesTake(QStringLiteral("cnt-0092"), 1, entries);
        QVERIFY(few > 0 && many > 0);
        QVERIFY2(many <= 3 * few + 50,
            qPrintable(QStringLiteral("%1 ms against %2 ms").arg(many).arg(few)));
    }
};

QTEST_GUILESS_MAIN(TestDevServerCounts)
#include "tst_devservercounts.moc"
