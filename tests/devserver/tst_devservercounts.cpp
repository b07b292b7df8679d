#include "DevServerCalls.h"
#include "DevWholeWarehouse.h"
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

    // How long `entries` counts of products into the count `id` took, each
    // sent with the revision the last one answered.
    qint64 entriesTake(const QString &id, int revision, int entries)
    {
        QElapsedTimer took;
        took.start();
        for (int n = 1; n <= entries; ++n) {
            const Answer entered
                = send("POST", QStringLiteral("/api/v1/stock-counts/%1/entries").arg(id),
                    { { "product_id", DevWholeWarehouse::productId(n) }, { "mode", "SET" },
                        { "expected_revision", revision }, { "quantity", "3" } });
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
        QVERIFY(DevWholeWarehouse::write(m_folder.path(), kProducts, kDiffering));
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
            { { "warehouse_id", "wh-merkez" }, { "title", "Bütün depo" },
                { "scope", "WAREHOUSE" } });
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

        const QString count = QStringLiteral("/api/v1/stock-counts/") + DevWholeWarehouse::Counted;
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
            QJsonValue(DevWholeWarehouse::productId(kDiffering)));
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
        const Answer review = send("POST",
            QStringLiteral("/api/v1/stock-counts/%1/preview").arg(DevWholeWarehouse::Uncounted));
        QCOMPARE(review.status, 200);
        QCOMPARE(review.object.value("can_apply"), QJsonValue(false));
        QCOMPARE(review.object.value("unchanged_lines").toInt(), 0);
        const QJsonArray errors = review.object.value("errors").toArray();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().toString().startsWith(
                     QStringLiteral("70.000 ürün henüz sayılmadı: OL-000001, OL-000002, "
                                    "OL-000003 ve 69.997 ürün daha.")),
            qPrintable(errors.first().toString()));
    }

    // Entries go into a count of any size, each on the revision the last
    // one answered. That each costs one line whatever the count's size
    // (entries into the count of 70 000 lines take about what entries into
    // a count of a few take, measured in one run) is timed by the bench.
    void anEntryCostsOneLine()
    {
        const Answer small = send("POST", QStringLiteral("/api/v1/stock-counts"),
            { { "warehouse_id", "wh-merkez" }, { "title", "Raf" }, { "scope", "EMPTY" } });
        QCOMPARE(small.status, 201);
        constexpr int entries = 300;
        const qint64 few = entriesTake(small.object.value("id").toString(), 1, entries);
        const qint64 many = entriesTake(DevWholeWarehouse::Uncounted, 1, entries);
        QVERIFY(few >= 0 && many >= 0);
        const QString measured = QStringLiteral("%1 entries into a count of %2 lines: %3 ms "
                                                "against %4 ms into a count of a few")
                                     .arg(entries)
                                     .arg(kProducts)
                                     .arg(many)
                                     .arg(few);
        QVERIFY2(TestSupport::inTime(many <= 3 * few + 50, measured), qPrintable(measured));
    }
};

QTEST_GUILESS_MAIN(TestDevServerCounts)
#include "tst_devservercounts.moc"
