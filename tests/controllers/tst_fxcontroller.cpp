#include "FxController.h"
#include "SessionRig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kRates = QStringLiteral("/api/v1/fx/rates");
const QString kRefresh = QStringLiteral("/api/v1/fx/rates/refresh");
const QString kSuffix = QStringLiteral(" Son kayıt varsa tarihiyle gösteriliyor.");

QJsonObject ratesAnswer(const QString &date, const QString &usdBuy)
{
    return QJsonObject {
        { "available", true },
        { "rate_date", date },
        { "stale", false },
        { "message", "" },
        { "rates",
            QJsonArray { QJsonObject { { "currency", "USD" }, { "buy", usdBuy },
                { "sell", "35.2100" }, { "buy_display", "" }, { "sell_display", "35,21" } } } },
    };
}

QString firstBuy(const QVariantMap &rates)
{
    return rates.value("rates").toList().value(0).toMap().value("buy").toString();
}

} // namespace

class TestFxController : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SessionRig> rig;
    std::unique_ptr<FxController> fx;
    // ratesBusy at every ratesChanged.
    QList<bool> busyLog;

private slots:
    void init()
    {
        rig = std::make_unique<SessionRig>();
        fx = std::make_unique<FxController>(&rig->api, rig->session.get());
        busyLog.clear();
        connect(fx.get(), &FxController::ratesChanged, this,
            [this] { busyLog.append(fx->ratesBusy()); });
    }

    void cleanup()
    {
        fx.reset();
        rig.reset();
    }

    void startsEmptyAndSendsNothingSignedOut()
    {
        QVERIFY(fx->rates().isEmpty());
        QVERIFY(fx->rateMessage().isEmpty());
        QVERIFY(!fx->ratesBusy());
        fx->loadRates();
        fx->loadRates(true);
        QCOMPARE(rig->server.requestCount(), 0);
        QVERIFY(busyLog.isEmpty());
    }

    void signInReadsThenRefreshes()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on(
            "POST", kRefresh, FakeResponse::json(ratesAnswer("2025-01-31", "35.1000")).held());
        QVERIFY(rig->signIn());
        QVERIFY(fx->ratesBusy());
        // The stored rates show while the refresh is still under way.
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QVERIFY(TestSupport::waitUntil([this] { return !fx->rates().isEmpty(); }));
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("35.0000"));
        QVERIFY(fx->ratesBusy());
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QCOMPARE(fx->rates().value("rate_date").toString(), QStringLiteral("2025-01-31"));
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("35.1000"));
        QVERIFY(fx->rateMessage().isEmpty());

        QCOMPARE(
            rig->sent(), QStringList({ "GET /api/v1/fx/rates", "POST /api/v1/fx/rates/refresh" }));
        const FakeRequest refresh = rig->server.lastRequest();
        QCOMPARE(refresh.body, QByteArray("{}"));
        QCOMPARE(refresh.header("Authorization"), QByteArray("Bearer tok-1"));
        // Busy without a break from the first request to the last answer.
        QCOMPARE(busyLog, QList<bool>({ true, true, false }));
    }

    void ratesAreKeptAsTheServerSendsThem()
    {
        const QJsonObject answer {
            { "available", false },
            { "stale", true },
            { "message", "<b>Eski</b> kurlar" },
            { "extra", "kalır" },
            { "rates",
                QJsonArray {
                    QJsonObject { { "currency", "EUR" }, { "buy", "0.10000000000000001" } } } },
        };
        rig->server.on("GET", kRates, FakeResponse::json(answer));
        rig->server.on("POST", kRefresh, FakeResponse::json(answer));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil(
            [this] { return !fx->ratesBusy() && rig->server.requestCount() == 4; }));
        QCOMPARE(QJsonObject::fromVariantMap(fx->rates()), answer);
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("0.10000000000000001"));
    }

    void failedReadKeepsNothingAndDoesNotRefresh()
    {
        rig->server.on(
            "GET", kRates, FakeResponse::error(502, QStringLiteral("Kur servisi yanıt vermedi.")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QVERIFY(rig->drained());
        QCOMPARE(fx->rateMessage(), QStringLiteral("Kur servisi yanıt vermedi.") + kSuffix);
        QVERIFY(fx->rates().isEmpty());
        QCOMPARE(rig->server.requestCount("POST", kRefresh), 0);
        QCOMPARE(busyLog, QList<bool>({ true, false }));
    }

    void failedRefreshKeepsTheLastRates()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::empty(500));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil(
            [this] { return rig->server.requestCount("POST", kRefresh) == 1; }));
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("35.0000"));
        QCOMPARE(fx->rateMessage(),
            QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.") + kSuffix);

        // The next good answer clears the message.
        rig->server.on("POST", kRefresh, FakeResponse::json(ratesAnswer("2025-02-01", "36.0000")));
        fx->loadRates(true);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QVERIFY(fx->rateMessage().isEmpty());
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("36.0000"));
        QCOMPARE(rig->server.requestCount("GET", kRates), 1);
    }

    void answerThatIsNoObjectGivesEmptyRates()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::json(QJsonArray { 1 }));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil(
            [this] { return rig->server.requestCount() == 4 && !fx->ratesBusy(); }));
        QVERIFY(fx->rates().isEmpty());
        QVERIFY(fx->rateMessage().isEmpty());
    }

    void oneRequestAtATime()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::json(ratesAnswer("2025-01-31", "35.1000")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        rig->server.clearRequests();
        rig->server.on(
            "POST", kRefresh, FakeResponse::json(ratesAnswer("2025-02-01", "36.0000")).held());
        busyLog.clear();
        fx->loadRates(true);
        QVERIFY(fx->ratesBusy());
        fx->loadRates(true);
        fx->loadRates(false);
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        QCOMPARE(rig->server.requestCount(), 1);
        QCOMPARE(busyLog, QList<bool> { true });
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QCOMPARE(rig->sent(), QStringList { "POST /api/v1/fx/rates/refresh" });
    }

    void signOutClearsAndDropsTheAnswerUnderWay()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::error(500, QStringLiteral("Yok.")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QVERIFY(!fx->rates().isEmpty());
        QVERIFY(!fx->rateMessage().isEmpty());
        rig->server.on(
            "POST", kRefresh, FakeResponse::json(ratesAnswer("2025-02-01", "36.0000")).held());
        fx->loadRates(true);
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));

        QSignalSpy spy(fx.get(), &FxController::ratesChanged);
        rig->session->logout();
        QCOMPARE(spy.count(), 1);
        QVERIFY(fx->rates().isEmpty());
        QVERIFY(fx->rateMessage().isEmpty());
        QVERIFY(!fx->ratesBusy());

        spy.clear();
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 0; }));
        QVERIFY(rig->drained());
        QCOMPARE(spy.count(), 0);
        QVERIFY(fx->rates().isEmpty());

        // Signed out, a refresh is ignored.
        fx->loadRates(true);
        QVERIFY(!fx->ratesBusy());
    }
};

QTEST_MAIN(TestFxController)

#include "tst_fxcontroller.moc"
