#include "DevServerCalls.h"
#include "DevStore.h"
#include "DevWholeWarehouse.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// The development server answers a short read while a long request runs (a
// count of a whole warehouse applied or made, a report or the history of
// every movement), and the read sees the store before or after a write,
// never half of it; every version check still goes with its write in one
// step, and a write that came between a long write's reading and its change
// is kept, the long write judged after it. The long request is held once
// worked out (DevServer::holdApart), so that what comes meanwhile comes
// meanwhile on any machine; how soon a read is answered beside it is timed
// by the bench (scripts/bench.sh, "server times").
class TestDevServerLongWork : public QObject
{
    Q_OBJECT

private:
#ifdef YARNELIT_WAREHOUSE_PRODUCTS
    // The scale a company's whole warehouse comes in, with the time a read
    // may wait at it.
    static constexpr int kProducts = YARNELIT_WAREHOUSE_PRODUCTS;
    static constexpr bool kAtScale = true;
#else
    static constexpr int kProducts = 20000;
    static constexpr bool kAtScale = false;
#endif
    static constexpr int kEveryLineDiffers = 1;
    const QString m_count = DevWholeWarehouse::Counted;
    const QString m_open = DevWholeWarehouse::Uncounted;

    QTemporaryDir m_folder;
    std::unique_ptr<DevServerRun> m_run;
    // The connections of a reader's requests, kept from one to the next.
    QNetworkAccessManager m_reader;

    using Answer = DevServerCalls::Answer;

    static QString key()
    {
        return QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // A request sent on a connection of its own, and what it answered.
    struct Sent
    {
        std::unique_ptr<QNetworkAccessManager> network;
        std::unique_ptr<QNetworkReply> reply;
        QElapsedTimer took;
        qint64 answeredAfter = -1;

        bool finished() const { return answeredAfter >= 0; }
        int status() const
        {
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        }
        QJsonObject object() const { return QJsonDocument::fromJson(body()).object(); }
        QByteArray body() const { return m_body; }

        QByteArray m_body;
    };

    // Sent on `network` (one of its own unless given).
    std::unique_ptr<Sent> send(const QByteArray &method, const QString &path, QJsonObject body = {},
        QNetworkAccessManager *network = nullptr)
    {
        auto sent = std::make_unique<Sent>();
        if (!network) {
            sent->network = std::make_unique<QNetworkAccessManager>();
            network = sent->network.get();
        }
        QNetworkRequest request(m_run->server.url().resolved(QUrl(path)));
        request.setRawHeader("Authorization", "Bearer " + m_run->calls->token());
        if (method != "GET" && !path.endsWith(QLatin1String("/preview")))
            body.insert(QStringLiteral("idempotency_key"), key());
        if (method != "GET")
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        sent->took.start();
        sent->reply.reset(method == "GET" ? network->get(request)
                                          : network->sendCustomRequest(request, method,
                                              QJsonDocument(body).toJson(QJsonDocument::Compact)));
        Sent *raw = sent.get();
        connect(raw->reply.get(), &QNetworkReply::finished, this, [raw] {
            raw->m_body = raw->reply->readAll();
            raw->answeredAfter = raw->took.elapsed();
        });
        return sent;
    }

    // Runs the event loop (the server's, here) until `sent` is answered,
    // however long its work takes.
    static bool awaited(const Sent &sent)
    {
        TestSupport::awaitFinished(sent.reply.get());
        return sent.finished();
    }

    Answer call(const QByteArray &method, const QString &path, QJsonObject body = {})
    {
        if (method != "GET" && !path.endsWith(QLatin1String("/preview")))
            body.insert(QStringLiteral("idempotency_key"), key());
        return m_run->calls->send(method, path, body);
    }

    QString card(int n) const
    {
        return QStringLiteral("/api/v1/products/%1/overview").arg(DevWholeWarehouse::productId(n));
    }

    // The apply of the counted count, with the revision and token its
    // review gave.
    QJsonObject applyBody()
    {
        const Answer reviewed
            = call("POST", QStringLiteral("/api/v1/stock-counts/%1/preview").arg(m_count));
        return { { "expected_revision", reviewed.object.value("revision") },
            { "expected_hash", reviewed.object.value("expected_hash") } };
    }

    // The movements of the store: their number, as the history counts them.
    int movements()
    {
        return call("GET", QStringLiteral("/api/v1/stock/movements?page=1&page_size=1"))
            .object.value("total")
            .toInt(-1);
    }

    // The stock of a product as its card shows it.
    static QString stockOf(const QJsonObject &card)
    {
        return card.value("total_stock").toString();
    }

private slots:
    // A copy of the store is its own: nothing of it points into the store
    // it was copied from (the links of its parts name its own), and a write
    // carried out on it changes nothing of the store. Adopted, its change is
    // the store's, also for the records taken from the store before.
    void aCopyOfTheStoreIsItsOwn()
    {
        DevStore store;
        QStringList resources;
        QString error;
        QVERIFY2(store.load(DevServer::defaultFixtures(), &resources, &error), qPrintable(error));
        DevStore::Asked asked;
        DevStore::Told told;
        const QByteArray token = QJsonDocument::fromJson(
            store
                .answer(FakeRequest::json("POST", QStringLiteral("/api/v1/auth/login"),
                            { { "username", "yonetici" }, { "password", "yarnelit-gelistirme" } }),
                    asked, &told)
                .body)
                                     .object()
                                     .value("access_token")
                                     .toString()
                                     .toLatin1();
        QVERIFY(!token.isEmpty());
        const DevFixtures taken = store.fixtures();
        const QString movementList = QStringLiteral("/api/v1/stock/movements");
        const qsizetype before = taken.rows(movementList).size();

        const std::unique_ptr<DevStore> copy = store.copy();
        const auto *bytes = reinterpret_cast<const unsigned char *>(copy.get());
        const quintptr from = reinterpret_cast<quintptr>(&store);
        QStringList into;
        for (std::size_t at = 0; at + sizeof(quintptr) <= sizeof(DevStore); at += alignof(void *)) {
            quintptr value = 0;
            std::memcpy(&value, bytes + at, sizeof value);
            if (value >= from && value < from + sizeof(DevStore))
                into << QStringLiteral("%1 → %2").arg(at).arg(value - from);
        }
        QVERIFY2(into.isEmpty(), qPrintable(into.join(QStringLiteral(", "))));

        const FakeResponse received
            = copy->answer(FakeRequest::json("POST", QStringLiteral("/api/v1/stock/receipts"),
                               { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                                   { "quantity", "5" }, { "note", "Kopyada giriş" } },
                               token),
                asked, &told);
        QVERIFY2(received.status == 201, received.body.constData());
        QCOMPARE(copy->fixtures().rows(movementList).size(), before + 1);
        QCOMPARE(store.fixtures().rows(movementList).size(), before);
        QCOMPARE(taken.rows(movementList).size(), before);

        store.adopt(*copy);
        QCOMPARE(store.fixtures().rows(movementList).size(), before + 1);
        QCOMPARE(taken.rows(movementList).size(), before + 1);
    }

    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(DevWholeWarehouse::write(m_folder.path(), kProducts, kEveryLineDiffers));
    }

    void init()
    {
        m_run = DevServerRun::start(m_folder.path());
        QVERIFY(m_run);
    }

    void cleanup()
    {
        m_run.reset();
    }

    // A product's card, read again and again while a long request runs, is
    // answered each time, also while the long request waits worked out: on
    // a server that answers one request at a time no read came back before
    // the long one. How soon each read came, against the long request's
    // time, is the bench's: none waited for more than a fifth of it (at a
    // company's scale, for more than a second).
    void aRecordIsReadWhileLongWorkRuns_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("apply");
        QTest::newRow("a count of the whole warehouse applied")
            << QByteArray("POST") << QStringLiteral("/api/v1/stock-counts/%1/apply").arg(m_count)
            << true;
        QTest::newRow("a whole warehouse counted anew")
            << QByteArray("POST") << QStringLiteral("/api/v1/stock-counts") << false;
        QTest::newRow("the stock report")
            << QByteArray("GET")
            << QStringLiteral("/api/v1/reports/stock?start_date=2026-03-01&end_date=2026-03-31")
            << false;
        QTest::newRow("the history of every movement")
            << QByteArray("GET")
            << QStringLiteral("/api/v1/stock/movements?warehouse_id=wh-merkez&page=1&page_size=20")
            << false;
    }

    void aRecordIsReadWhileLongWorkRuns()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(bool, apply);
        QJsonObject body;
        if (apply)
            body = applyBody();
        else if (path == QLatin1String("/api/v1/stock-counts"))
            body = { { "warehouse_id", "wh-merkez" }, { "title", "Bütün depo yeniden" },
                { "scope", "WAREHOUSE" } };

        // A card read once, as in any session before: the store has found
        // its way to a product's movements.
        QCOMPARE(call("GET", card(kProducts)).status, 200);
        m_run->server.holdApart(method, path.section(QLatin1Char('?'), 0, 0));
        const std::unique_ptr<Sent> longWork = send(method, path, body);
        qint64 longest = 0;
        int reads = 0;
        int whileHeld = 0;
        for (int n = 1; !longWork->finished(); ++n) {
            const bool held = m_run->server.heldApart();
            const std::unique_ptr<Sent> read = send("GET", card(n), {}, &m_reader);
            QVERIFY(awaited(*read));
            QCOMPARE(read->status(), 200);
            longest = qMax(longest, read->answeredAfter);
            ++reads;
            if (held) {
                ++whileHeld;
                m_run->server.releaseApart();
            }
        }
        QVERIFY(awaited(*longWork));
        QVERIFY2(longWork->status() >= 200 && longWork->status() < 300,
            longWork->body().left(400).constData());
        // The long request waited for a read, which was answered.
        QCOMPARE(whileHeld, 1);
        const QString measured
            = QStringLiteral("%1 reads, the longest %2 ms, the long request %3 ms")
                  .arg(reads)
                  .arg(longest)
                  .arg(longWork->answeredAfter);
        // The long request lasted some reads, and none of them waited for
        // more than a fifth of it, nor, at a company's scale, a second.
        QVERIFY2(TestSupport::inTime(reads >= 3 && longest * 5 <= longWork->answeredAfter
                         && (!kAtScale || longest < 1000),
                     measured),
            qPrintable(measured));
    }

    // While a count of the whole warehouse is applied, every read sees the
    // store before the apply or after it: the product's stock as it was or
    // as counted, and the movements of the store without the count's or
    // with all of them. Until the apply's change is let through (held once
    // worked out), every read sees the store before it; once the apply is
    // answered, every read sees it.
    void aReadSeesAWriteWholeOrNotAtAll()
    {
        const int before = movements();
        QVERIFY(before > kProducts);
        const QString stockBefore = stockOf(call("GET", card(kProducts)).object);
        QVERIFY(!stockBefore.isEmpty());

        const QString apply = QStringLiteral("/api/v1/stock-counts/%1/apply").arg(m_count);
        m_run->server.holdApart("POST", apply);
        const std::unique_ptr<Sent> applied = send("POST", apply, applyBody());
        QStringList seen;
        bool after = false;
        bool released = false;
        // The read pairs answered while the apply was worked out.
        int working = 0;
        while (!applied->finished()) {
            const bool held = m_run->server.heldApart();
            const std::unique_ptr<Sent> history = send(
                "GET", QStringLiteral("/api/v1/stock/movements?page=1&page_size=1"), {}, &m_reader);
            const std::unique_ptr<Sent> product = send("GET", card(kProducts), {}, &m_reader);
            QVERIFY(awaited(*history) && awaited(*product));
            const int total = history->object().value("total").toInt(-1);
            QVERIFY2(total == before || total == before + kProducts, QByteArray::number(total));
            const QString stock = stockOf(product->object());
            QVERIFY2(stock == stockBefore || !after, qPrintable(stock));
            if (!released) {
                QCOMPARE(total, before);
                QCOMPARE(stock, stockBefore);
            }
            after = after || stock != stockBefore;
            seen << stock;
            if (held) {
                m_run->server.releaseApart();
                released = true;
            } else if (!released) {
                ++working;
            }
        }
        QVERIFY(awaited(*applied));
        QCOMPARE(applied->status(), 200);
        QCOMPARE(movements(), before + kProducts);
        const QString counted = DevWholeWarehouse::countedLine(kProducts, kEveryLineDiffers)
                                    .value("counted_quantity")
                                    .toString();
        QCOMPARE(stockOf(call("GET", card(kProducts)).object).toDouble(), counted.toDouble());
        // A pair before the apply was held, and one while it was.
        QVERIFY2(seen.size() >= 2, qPrintable(seen.join(QLatin1Char(' '))));
        const QString measured
            = QStringLiteral("%1 read pairs answered while the apply was worked out").arg(working);
        QVERIFY2(TestSupport::inTime(working >= 2, measured), qPrintable(measured));
    }

    // Twenty writers sending one change on one version at once: one is
    // carried out, nineteen are refused for the version, whether the write
    // is short or takes long; the long one moves the stock once.
    void oneVersionTakesOneWrite_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("an entry on the count") << QStringLiteral("entries");
        QTest::newRow("the count cancelled") << QStringLiteral("cancel");
        QTest::newRow("the count applied") << QStringLiteral("apply");
    }

    void oneVersionTakesOneWrite()
    {
        QFETCH(QString, action);
        const int before = movements();
        QJsonObject body { { "expected_revision", 1 } };
        if (action == QLatin1String("apply"))
            body = applyBody();
        else if (action == QLatin1String("entries"))
            body = { { "expected_revision", 1 }, { "product_id", DevWholeWarehouse::productId(7) },
                { "mode", "SET" }, { "quantity", "3" } };
        std::vector<std::unique_ptr<Sent>> writers;
        for (int writer = 0; writer < 20; ++writer)
            writers.push_back(send(
                "POST", QStringLiteral("/api/v1/stock-counts/%1/%2").arg(m_count, action), body));
        QMap<int, int> statuses;
        for (const std::unique_ptr<Sent> &writer : std::as_const(writers)) {
            QVERIFY(awaited(*writer));
            ++statuses[writer->status()];
        }
        QCOMPARE(statuses.value(200), 1);
        QCOMPARE(statuses.value(409), 19);
        QCOMPARE(call("GET", QStringLiteral("/api/v1/stock-counts/%1").arg(m_count))
                     .object.value("revision")
                     .toInt(),
            2);
        QCOMPARE(movements(), action == QLatin1String("apply") ? before + kProducts : before);
    }

    // A write that comes while a long write is worked out is carried out
    // at once, and the long one is judged after it: a movement of another
    // product is kept beside the apply's; an entry on the count itself
    // changes its revision, and the apply is refused for it, moving nothing.
    void aWriteThatCameBetweenIsKept_data()
    {
        QTest::addColumn<bool>("onTheCount");
        QTest::addColumn<int>("applyStatus");
        QTest::newRow("another product received") << false << 200;
        QTest::newRow("an entry on the count applied") << true << 409;
    }

    void aWriteThatCameBetweenIsKept()
    {
        QFETCH(bool, onTheCount);
        QFETCH(int, applyStatus);
        const int before = movements();
        const QString apply = QStringLiteral("/api/v1/stock-counts/%1/apply").arg(m_count);
        m_run->server.holdApart("POST", apply);
        const std::unique_ptr<Sent> applied = send("POST", apply, applyBody());
        // The apply worked out on its copy of the store, and held there.
        QVERIFY(TestSupport::waitUntil(
            [this] { return m_run->server.heldApart(); }, std::numeric_limits<int>::max()));
        const std::unique_ptr<Sent> between = onTheCount
            ? send("POST", QStringLiteral("/api/v1/stock-counts/%1/entries").arg(m_count),
                { { "expected_revision", 1 }, { "product_id", DevWholeWarehouse::productId(7) },
                    { "mode", "SET" }, { "quantity", "3" } })
            : send("POST", QStringLiteral("/api/v1/stock/receipts"),
                { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                    { "quantity", "5" }, { "note", "Araya giren giriş" } });
        QVERIFY(awaited(*between));
        QVERIFY2(between->status() >= 200 && between->status() < 300,
            between->body().left(400).constData());
        // The long write was still at work when the other was answered.
        QVERIFY(!applied->finished());
        m_run->server.releaseApart();
        QVERIFY(awaited(*applied));
        QVERIFY2(applied->status() == applyStatus, applied->body().left(400).constData());
        QCOMPARE(movements(), before + (onTheCount ? 0 : 1) + (applyStatus == 200 ? kProducts : 0));
    }
};

QTEST_GUILESS_MAIN(TestDevServerLongWork)
#include "tst_devserverlongwork.moc"
