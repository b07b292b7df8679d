/*
 * Checks the exchange rates, product basis and price plans held by FxController against a scripted
 * server, with a real sign-in and real requests but no real back end. A test scripts answers per
 * method and path, calls the controller, waits for its busy flag to fall, then compares the state
 * it shows and the requests the server recorded. The rig and the controller are built anew for
 * every test, so scripted answers, counts and messages do not carry over. Most plan and basis
 * tests start from a signed-in state whose start-up rate requests have settled and been cleared,
 * so that their counts begin at zero. Answers marked as held stay back until released, which lets
 * a test look at the controller while a request is under way.
 */
#include "FxController.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <QUuid>

#include <functional>
#include <memory>

namespace {

const QString kRates = QStringLiteral("/api/v1/fx/rates");
const QString kRefresh = QStringLiteral("/api/v1/fx/rates/refresh");
// The note expected after a rates failure message. It is expected also when no rates are held, as
// after a failed first read, so it does not prove that rates are shown.
const QString kSuffix = QStringLiteral(" Son kayıt varsa tarihiyle gösteriliyor.");

// Builds a well-formed snapshot with one USD rate. Date and buy price are the parameters because
// tests tell the stored answer from the refreshed one by them: 35.0000 of 30 January against
// 35.1000 of 31 January. Prices are decimal text with a point, while the display value uses a
// comma.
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

const QString kBasis = QStringLiteral("/api/v1/fx/products/p-1/basis");
const QString kPreview = QStringLiteral("/api/v1/fx/prices/preview");
const QString kPlan = QStringLiteral("/api/v1/fx/prices/pl-1");
const QString kApply = QStringLiteral("/api/v1/fx/prices/pl-1/apply");
// Expected after the message of a write whose outcome is unknown, which the controller then holds
// for a retry of the same request.
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı işlemi tekrar deneyin.");

// The default revision of 3 stands for a basis saved before. Passing Undefined leaves the key out
// altogether, which is how a product without a saved basis is played; the next save must then
// expect revision 0.
QJsonObject basisAnswer(const QString &productId, const QJsonValue &revision = 3)
{
    QJsonObject basis { { "product_id", productId }, { "purchase_currency", "USD" },
        { "purchase_price", "12.5000" }, { "sale_currency", "EUR" }, { "sale_price", "20" },
        { "unit_matches", true } };
    // Inserting an undefined value into a QJsonObject removes the key rather than storing
    // something, so this check states the intent openly: no revision means no key.
    if (!revision.isUndefined())
        basis.insert("revision", revision);
    return basis;
}

// Builds one page of a plan. The total of 41 is larger than the 3 items given, so the plan has
// more pages to ask for, and the page number goes into the item names: page 2 starts with "Ürün
// 2-0". The expected_hash is what an apply must send back.
QJsonObject planAnswer(int page = 1)
{
    QJsonArray items;
    for (int i = 0; i < 3; ++i)
        items.append(QJsonObject { { "name", QStringLiteral("Ürün %1-%2").arg(page).arg(i) },
            { "sku", QStringLiteral("SKU-%1").arg(i) }, { "old_price", "100.00" },
            { "new_price", "110.00" } });
    return QJsonObject { { "id", "pl-1" }, { "expected_hash", "hash-1" }, { "total", 41 },
        { "page", page }, { "items", items },
        { "parameters", QJsonObject { { "field", "SALE" } } } };
}

// A body that is no JSON object comes back as an empty object, so a check for a certain value in
// it fails on the comparison instead of crashing.
QJsonObject bodyOf(const FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Steps through the map with defaults at each level, so empty rates give an empty string and not
// an out-of-range access. That lets a test compare directly without checking first that a rate is
// there.
QString firstBuy(const QVariantMap &rates)
{
    return rates.value("rates").toList().value(0).toMap().value("buy").toString();
}

} // namespace

// Each private slot runs as one test between init() and cleanup(); a slot ending in _data supplies
// the rows for the test of the same name. The helpers above the slots return bool, so the caller
// wraps them in QVERIFY: a QVERIFY inside a helper would return from the helper alone and let the
// test go on.
class TestFxController : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SessionRig> rig;
    // Holds pointers into the rig, so it must be destroyed first. Being declared after the rig
    // gives that order by itself as well, as members are destroyed in reverse.
    std::unique_ptr<FxController> fx;
    // ratesBusy at every ratesChanged.
    QList<bool> busyLog;

    // Signs in and waits for the rate read and the refresh that follow by themselves, so that
    // later counts and lists hold just what the test asks for. Afterwards the rates shown are
    // those of the refresh, with a buy price of 35.1000. The default role may write; pass another
    // to test refusals.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        // The answers must be in place before the sign-in, because the controller asks for the
        // rates as soon as the session starts.
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::json(ratesAnswer("2025-01-31", "35.1000")));
        rig->serveSignIn(FakeAccount { role });
        if (!rig->signIn())
            return false;
        // Both conditions are needed: the flag alone does not show that the refresh was sent, and
        // the count alone is met before its answer has been handled.
        const bool settled = TestSupport::waitUntil(
            [this] { return !fx->ratesBusy() && rig->server.requestCount("POST", kRefresh) > 0; });
        // From here on a request count of 1 means one request by the test itself. The scripted
        // answers stay, so a later refresh without a new script is answered with 35.1000 again.
        rig->server.clearRequests();
        return settled && rig->drained();
    }

    // Loads the basis of p-1 and tells whether it arrived. A load empties the basis at once, so a
    // basis that is not empty at the end comes from this answer and not from an earlier load.
    bool basisHeld(const QJsonObject &answer)
    {
        rig->server.on("GET", kBasis, FakeResponse::json(answer));
        fx->loadBasis("p-1");
        return TestSupport::waitUntil([this] { return !fx->busy(); }) && !fx->basis().isEmpty();
    }

    // Makes a preview and tells whether a plan is shown afterwards. Applying and paging need such
    // a plan, so their tests start here. The script for the preview path stays in place after the
    // call.
    bool planShown(const QVariantMap &fields = { { "field", "SALE" } })
    {
        rig->server.on("POST", kPreview, FakeResponse::json(planAnswer()));
        fx->previewPrices(fields);
        return TestSupport::waitUntil([this] { return !fx->busy(); }) && !fx->plan().isEmpty();
    }

    // The length of 36 is 32 digits and 4 hyphens. It shuts out the form in braces, 38 characters
    // long, which QUuid would parse as well.
    static bool isUuid(const QString &text)
    {
        return text.size() == 36 && !QUuid::fromString(text).isNull();
    }

    // Sends nothing and emits nothing: what every refused call must do.
    bool quiet(const std::function<void()> &call)
    {
        const int before = rig->server.requestCount();
        QSignalSpy changedSpy(fx.get(), &FxController::changed);
        // The call runs without the event loop turning, so a request just started may not have
        // reached the server yet. The in-flight count below shows such a request where the
        // server's count still stands still.
        call();
        return changedSpy.isEmpty() && rig->server.requestCount() == before
            && rig->api.inFlightCount() == 0;
    }

private slots:
    // The controller is made before any sign-in, so that it sees the session start and loads the
    // rates by itself. A test that needs other start-up answers scripts them before calling
    // signIn().
    void init()
    {
        rig = std::make_unique<SessionRig>();
        fx = std::make_unique<FxController>(&rig->api, rig->session.get());
        busyLog.clear();
        // Logging the flag at the moment of the signal shows short changes that a look after the
        // wait would miss, such as a drop to idle between the read and the refresh.
        connect(fx.get(), &FxController::ratesChanged, this,
            [this] { busyLog.append(fx->ratesBusy()); });
    }

    void cleanup()
    {
        // The controller goes first: it was given pointers to the api and the session that the rig
        // owns.
        fx.reset();
        rig.reset();
    }

    // Without a session neither a read nor a refresh may go out, and no signal may be sent. The
    // refusal happens within the call, so no waiting is needed before the count is checked.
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

    // Follows the start-up from sign-in to the refreshed rates. The read is answered at once and
    // the refresh is held, which opens a gap where the stored 35.0000 can be seen before 35.1000
    // replaces it.
    void signInReadsThenRefreshes()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on(
            "POST", kRefresh, FakeResponse::json(ratesAnswer("2025-01-31", "35.1000")).held());
        QVERIFY(rig->signIn());
        // The flag is up as soon as the sign-in returns, so there is no idle moment in which a
        // view could show empty rates as final.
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

        // The order matters: the refresh comes after the read, not alongside it. The list holds
        // the rate requests alone, without those of the sign-in.
        QCOMPARE(
            rig->sent(), QStringList({ "GET /api/v1/fx/rates", "POST /api/v1/fx/rates/refresh" }));
        const FakeRequest refresh = rig->server.lastRequest();
        // The refresh has no parameters but still sends an empty JSON object as its body, not an
        // empty body.
        QCOMPARE(refresh.body, QByteArray("{}"));
        QCOMPARE(refresh.header("Authorization"), QByteArray("Bearer tok-1"));
        // Busy without a break from the first request to the last answer.
        QCOMPARE(busyLog, QList<bool>({ true, true, false }));
    }

    // Every value declared is kept as the server writes it; a key nobody
    // declared is left out.
    void ratesAreKeptAsTheServerSendsThem()
    {
        // The message holds markup to show that it is passed on as it came, and the flags are set
        // the opposite way from the usual snapshot, so that defaults could not pass for them. The
        // buy price has more digits than a double keeps: read as a number, 0.10000000000000001
        // would become 0.1, so the comparison shows that it stays text.
        const QJsonObject answer {
            { "available", false },
            { "stale", true },
            { "message", "<b>Eski</b> kurlar" },
            { "rates",
                QJsonArray {
                    QJsonObject { { "currency", "EUR" }, { "buy", "0.10000000000000001" } } } },
        };
        // The same answer plus one key that no snapshot declares. The server sends this one, while
        // the rates are compared with the answer without it.
        QJsonObject padded = answer;
        padded.insert(QStringLiteral("extra"), QStringLiteral("kalmaz"));
        rig->server.on("GET", kRates, FakeResponse::json(padded));
        rig->server.on("POST", kRefresh, FakeResponse::json(padded));
        QVERIFY(rig->signIn());
        // The count of 4 takes in the sign-in's own requests besides the read and the refresh.
        // Together with the idle flag it means that the refreshed snapshot is the one now shown.
        QVERIFY(TestSupport::waitUntil(
            [this] { return !fx->ratesBusy() && rig->server.requestCount() == 4; }));
        QCOMPARE(QJsonObject::fromVariantMap(fx->rates()), answer);
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("0.10000000000000001"));
    }

    // When the first read fails, the refresh is not tried. The log therefore has two entries, up
    // and down, where a good start has three.
    void failedReadKeepsNothingAndDoesNotRefresh()
    {
        rig->server.on(
            "GET", kRates, FakeResponse::error(502, QStringLiteral("Kur servisi yanıt vermedi.")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        // Checked before the count of refreshes, so that a request still on its way could not slip
        // past the zero below.
        QVERIFY(rig->drained());
        QCOMPARE(fx->rateMessage(), QStringLiteral("Kur servisi yanıt vermedi.") + kSuffix);
        QVERIFY(fx->rates().isEmpty());
        QCOMPARE(rig->server.requestCount("POST", kRefresh), 0);
        QCOMPARE(busyLog, QList<bool>({ true, false }));
    }

    void failedRefreshKeepsTheLastRates()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        // An error without a body brings no sentence of the server's, so the general one for a
        // failed request is expected below.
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
        // Asks for a refresh alone. The count of reads at the end is still 1, the one from the
        // sign-in, which shows that a refresh does not read the stored rates first.
        fx->loadRates(true);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QVERIFY(fx->rateMessage().isEmpty());
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("36.0000"));
        QCOMPARE(rig->server.requestCount("GET", kRates), 1);
    }

    // A refresh that answers no object is a write whose outcome is unknown:
    // the stored rates stay shown, and the sentence says it may have run.
    void answerThatIsNoObjectKeepsTheStoredRates()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        // The answer is valid JSON with a good status, but an array where an object is due. It
        // arrives after a good read, so there are stored rates to keep.
        rig->server.on("POST", kRefresh, FakeResponse::json(QJsonArray { 1 }));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil(
            [this] { return rig->server.requestCount() == 4 && !fx->ratesBusy(); }));
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("35.0000"));
        QCOMPARE(fx->rateMessage(), WrongShapes::writeSentence() + kSuffix);
    }

    // An answer whose values have other types than a snapshot's is of the
    // wrong shape: the rates shown stay, with the message, until a good one.
    // Answering the refresh, a write, it leaves its outcome unknown.
    void wrongTypedRatesKeepTheLastGoodOnes_data()
    {
        QTest::addColumn<bool>("refresh"); // the refresh is answered so, else the read
        QTest::addColumn<QJsonObject>("answer");

        const QJsonObject good = ratesAnswer("2025-01-31", "35.1000");
        // Replaces or adds one top-level key of a good snapshot, so that just that value can be
        // the reason for a refusal.
        const auto with = [&good](const QString &key, const QJsonValue &value) {
            QJsonObject answer = good;
            answer.insert(key, value);
            return answer;
        };
        // Does the same within the first rate: the record is copied, changed and put back as the
        // sole entry of the list, because QJsonObject hands out copies and changing one does not
        // change the snapshot.
        const auto rate = [&good](const QString &key, const QJsonValue &value) {
            QJsonObject first = good.value("rates").toArray().at(0).toObject();
            first.insert(key, value);
            QJsonObject answer = good;
            answer.insert("rates", QJsonArray { first });
            return answer;
        };
        // A value close to the right one counts as wrong too: the number 0 is not taken for false,
        // nor the text "true" for a flag. The sell price "35,21" is text but has a comma, so it is
        // no decimal, while the same text is right for sell_display.
        const QList<QPair<const char *, QJsonObject>> wrong = {
            { "rates not a list", with("rates", "USD 35,1") },
            { "a rate that is no record", with("rates", QJsonArray { "USD" }) },
            { "available as text", with("available", "true") },
            { "stale as a number", with("stale", 0) },
            { "date as a number", with("rate_date", 20250131) },
            { "id as a number", with("id", 17) },
            { "message as a list", with("message", QJsonArray { "eski" }) },
            { "buy as a number", rate("buy", 35.1) },
            { "sell not a decimal", rate("sell", "35,21") },
            { "currency as a number", rate("currency", 840) },
            { "display as a number", rate("sell_display", 35.21) },
        };
        for (const auto &[name, answer] : wrong) {
            QTest::addRow("refresh: %s", name) << true << answer;
            QTest::addRow("read: %s", name) << false << answer;
        }
    }

    void wrongTypedRatesKeepTheLastGoodOnes()
    {
        QFETCH(bool, refresh);
        QFETCH(QJsonObject, answer);
        // A good start first, so that there are rates to keep. The wrong answer is scripted after
        // it for either the read or the refresh, while the other path keeps its good answer.
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::json(ratesAnswer("2025-01-31", "35.1000")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil(
            [this] { return rig->server.requestCount() == 4 && !fx->ratesBusy(); }));
        const QVariantMap shown = fx->rates();
        QCOMPARE(firstBuy(shown), QStringLiteral("35.1000"));

        rig->server.on(
            refresh ? "POST" : "GET", refresh ? kRefresh : kRates, FakeResponse::json(answer));
        // Clearing here makes the wait below mean the request of this test, and the later count of
        // 1 shows that nothing followed it.
        rig->server.clearRequests();
        fx->loadRates(refresh);
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.requestCount() == 1; }));
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        // The whole map is compared, not just the price, so that a snapshot taken over in part
        // would show.
        QCOMPARE(fx->rates(), shown);
        // A refresh is a write, so its sentence must say that it may have run. A read changed
        // nothing and gets the sentence for an unusable answer.
        if (refresh)
            QCOMPARE(fx->rateMessage(), WrongShapes::writeSentence() + kSuffix);
        else
            QVERIFY2(
                WrongShapes::says(fx->rateMessage(), {}, kSuffix), qPrintable(fx->rateMessage()));
        // A read answered so asks for no refresh.
        QCOMPARE(rig->server.requestCount(), 1);

        // The next good answer replaces them and takes the message away.
        rig->server.on("POST", kRefresh, FakeResponse::json(ratesAnswer("2025-02-01", "36.0000")));
        fx->loadRates(true);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QVERIFY(fx->rateMessage().isEmpty());
        QCOMPARE(firstBuy(fx->rates()), QStringLiteral("36.0000"));
    }

    // Keys a snapshot lacks, or leaves null, are read as missing.
    void ratesWithMissingValuesAreTaken()
    {
        // Leaves out "stale" and "message" and sends null for the date and the buy price. The
        // comparison below shows that null stays null and that no defaults are filled in for the
        // keys left out.
        const QJsonObject answer { { "available", false }, { "rate_date", QJsonValue::Null },
            { "rates",
                QJsonArray {
                    QJsonObject { { "currency", "USD" }, { "buy", QJsonValue::Null } } } } };
        rig->server.on("GET", kRates, FakeResponse::json(answer));
        rig->server.on("POST", kRefresh, FakeResponse::json(answer));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil(
            [this] { return rig->server.requestCount() == 4 && !fx->ratesBusy(); }));
        QCOMPARE(QJsonObject::fromVariantMap(fx->rates()), answer);
        QVERIFY(fx->rateMessage().isEmpty());
    }

    // While one request is under way, further calls are dropped, not queued and not reported. This
    // holds for a read during a refresh as well as for a second refresh.
    void oneRequestAtATime()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        rig->server.on("POST", kRefresh, FakeResponse::json(ratesAnswer("2025-01-31", "35.1000")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        // The requests and the flag log of the sign-in are cleared, so that what follows shows one
        // call's worth of each.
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
        // One entry for three calls: the two that were dropped sent no signal.
        QCOMPARE(busyLog, QList<bool> { true });
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        // Checked again after the release, since a queued call would go out only once the first
        // had been answered.
        QCOMPARE(rig->sent(), QStringList { "POST /api/v1/fx/rates/refresh" });
    }

    void signOutClearsAndDropsTheAnswerUnderWay()
    {
        rig->server.on("GET", kRates, FakeResponse::json(ratesAnswer("2025-01-30", "35.0000")));
        // The refresh fails on purpose, so that both rates and a message are there for the
        // sign-out to clear.
        rig->server.on("POST", kRefresh, FakeResponse::error(500, QStringLiteral("Yok.")));
        QVERIFY(rig->signIn());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QVERIFY(!fx->rates().isEmpty());
        QVERIFY(!fx->rateMessage().isEmpty());
        rig->server.on(
            "POST", kRefresh, FakeResponse::json(ratesAnswer("2025-02-01", "36.0000")).held());
        fx->loadRates(true);
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));

        // The spy starts after the refresh has reported itself busy, so the count of 1 is the
        // sign-out alone: rates, message and flag are cleared together under one signal.
        QSignalSpy spy(fx.get(), &FxController::ratesChanged);
        rig->session->logout();
        QCOMPARE(spy.count(), 1);
        QVERIFY(fx->rates().isEmpty());
        QVERIFY(fx->rateMessage().isEmpty());
        QVERIFY(!fx->ratesBusy());

        spy.clear();
        // The answer to the old session's refresh is let go after the sign-out. It must neither
        // fill the rates again nor send a signal.
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 0; }));
        QVERIFY(rig->drained());
        QCOMPARE(spy.count(), 0);
        QVERIFY(fx->rates().isEmpty());

        // Signed out, a refresh is ignored.
        fx->loadRates(true);
        QVERIFY(!fx->ratesBusy());
    }

    // --- Basis and price plans ----------------------------------------------

    void writesNeedAWritingRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("SELLER") << "SELLER";
        QTest::newRow("USER") << "USER";
        QTest::newRow("lower-case manager") << "manager";
    }

    void writesNeedAWritingRole()
    {
        QFETCH(QString, role);
        QVERIFY(signInAs(role));
        // The refresh is open to these roles too, although it is a POST. Only the basis and the
        // plans are closed to them, and that includes reading a basis.
        fx->loadRates(true);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
        QCOMPARE(rig->sent(), QStringList { "POST /api/v1/fx/rates/refresh" });
        QVERIFY(!fx->writable());
        QVERIFY(quiet([this] {
            fx->loadBasis("p-1");
            fx->saveBasis("p-1", { { "sale_price", "1" } });
            fx->previewPrices({ { "field", "SALE" } });
            fx->loadPlanPage(1);
            fx->applyPrices();
            fx->retry();
        }));
    }

    void basisReadAndItsRefusals()
    {
        QVERIFY(signInAs());
        // Neither id can stand as one segment of a path: an empty one leaves nothing between the
        // slashes, and ".." would step up a level when the address is resolved. Both are refused
        // before anything is sent.
        QVERIFY(quiet([this] {
            fx->loadBasis("");
            fx->loadBasis("..");
        }));
        // The route is given in decoded form, while the list of sent requests shows the encoded
        // one. The slash and the question mark of the id must go out as %2F and %3F, or they would
        // split the path and start a query.
        rig->server.on(
            "GET", "/api/v1/fx/products/a/b?/basis", FakeResponse::json(basisAnswer("a/b?")));
        QSignalSpy loaded(fx.get(), &FxController::basisLoaded);
        fx->loadBasis("a/b?");
        QVERIFY(fx->busy());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QCOMPARE(rig->sent(), QStringList { "GET /api/v1/fx/products/a%2Fb%3F/basis" });
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(fx->basis().value("product_id").toString(), QStringLiteral("a/b?"));

        // A failed read leaves the basis empty and says why.
        rig->server.on("GET", kBasis, FakeResponse::error(404, QStringLiteral("Ürün yok.")));
        fx->loadBasis("p-1");
        // Checked before the answer comes: the basis of the former product is dropped when the
        // load starts, so it cannot be taken for that of the new one. The count of basisLoaded
        // stays at 1, as a failed load does not announce one.
        QVERIFY(fx->basis().isEmpty());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->failed());
        QCOMPARE(fx->message(), QStringLiteral("Ürün yok."));
        QVERIFY(fx->basis().isEmpty());
        QCOMPARE(loaded.count(), 1);
    }

    // The two dialogs share the controller: an answer is told to the
    // opening that asked, also when another dialog opened meanwhile.
    void outcomeBelongsToTheDialogThatAsked()
    {
        QVERIFY(signInAs());
        // beginVisit() returns a token for this one opening of the dialog. The same name opened
        // again gets another token, so the owner of an outcome is an opening and not a kind of
        // dialog.
        const QString basis = fx->beginVisit("fxBasis");
        rig->server.on(
            "GET", kBasis, FakeResponse::error(404, QStringLiteral("Ürün bulunamadı.")).held());
        fx->loadBasis("p-1");
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // The basis dialog closes and the price dialog opens while the read is held. When the
        // answer comes the outcome must still belong to the token that asked, not to the one now
        // open.
        fx->endVisit(basis);
        const QString price = fx->beginVisit("fxPrice");
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->failed());
        QCOMPARE(fx->message(), QStringLiteral("Ürün bulunamadı."));
        QCOMPARE(fx->outcomeOwner(), basis);

        // What the price dialog asks is its own, a write's answer included.
        rig->server.on("POST", kPreview,
            FakeResponse::error(422, QStringLiteral("Kur tarihi geçersiz.")).held());
        fx->previewPrices({ { "field", "SALE" } });
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));
        // The same the other way round: the preview is asked in the price dialog and answered
        // after that has closed and a new basis opening has begun.
        fx->endVisit(price);
        const QString basisAgain = fx->beginVisit("fxBasis");
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->message().startsWith(QStringLiteral("Kur tarihi geçersiz.")));
        QCOMPARE(fx->outcomeOwner(), price);
        fx->endVisit(basisAgain);
    }

    // A held write retried in the other dialog ends with its outcome there,
    // where it was pressed. The dialog that sent it and shows its result,
    // when closed, shows the outcome too at its next opening, once; open
    // behind, it shows the result it holds.
    void retriedWriteShowsWhereItWasPressed_data()
    {
        QTest::addColumn<bool>("priceOpen"); // the price dialog stays open behind
        QTest::newRow("price dialog closed") << false;
        QTest::newRow("price dialog open") << true;
    }
    void retriedWriteShowsWhereItWasPressed()
    {
        QFETCH(bool, priceOpen);
        QVERIFY(signInAs());
        const QString price = fx->beginVisit("fxPrice");
        QVERIFY(planShown());
        // The connection ends without an answer, so it is open whether the prices were changed.
        // The apply stays pending and outlives the closing of its dialog.
        rig->server.on("POST", kApply, FakeResponse::hangUp());
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->pending());
        if (!priceOpen)
            fx->endVisit(price);
        const QString basis = fx->beginVisit("fxBasis");

        rig->server.on("POST", kApply, FakeResponse::json(QJsonObject { { "updated", 2 } }));
        // The retry is pressed while the basis dialog is the latest opening, which makes that
        // opening the owner of the outcome although the price dialog sent the write.
        fx->retry();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(!fx->pending());
        QVERIFY(fx->plan().contains("result"));
        QCOMPARE(fx->outcomeOwner(), basis);
        QVERIFY(!fx->failed());
        const QString said = fx->message();
        QVERIFY(!said.isEmpty());
        fx->endVisit(basis);
        // With the price dialog still open there is no next opening to pass the outcome to; it
        // already shows the result through the plan.
        if (priceOpen) {
            fx->endVisit(price);
            return;
        }
        // A new opening of the dialog that sent the write becomes the owner by being opened, with
        // the same sentence as the retry left. The opening after that must not become the owner.
        const QString priceAgain = fx->beginVisit("fxPrice");
        QCOMPARE(fx->outcomeOwner(), priceAgain);
        QCOMPARE(fx->message(), said);
        fx->endVisit(priceAgain);
        // Shown once: a later opening shows nothing of it.
        const QString priceLater = fx->beginVisit("fxPrice");
        QVERIFY(fx->outcomeOwner() != priceLater);
        fx->endVisit(priceLater);
    }

    // A basis or plan page read that succeeds takes away the failure of the
    // read before it; a write's sentence is no read's to take away.
    void goodReadTakesAwayTheReadFailure()
    {
        QVERIFY(signInAs());
        rig->server.on("GET", kBasis, FakeResponse::error(503, QStringLiteral("Bakımda.")));
        fx->loadBasis("p-1");
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->failed());
        QVERIFY(basisHeld(basisAnswer("p-1")));
        QVERIFY(!fx->failed());
        QCOMPARE(fx->message(), QString());

        QVERIFY(planShown());
        rig->server.on("GET", kPlan, FakeResponse::error(500, QStringLiteral("Olmadı.")));
        // The failure replaces the sentence of the preview. When the page is then read well the
        // message is empty: the preview's sentence does not come back.
        fx->loadPlanPage(2);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QCOMPARE(fx->message(), QStringLiteral("Olmadı."));
        rig->server.on("GET", kPlan, FakeResponse::json(planAnswer(2)));
        fx->loadPlanPage(2);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(!fx->failed());
        QCOMPARE(fx->message(), QString());

        const QString saved
            = QStringLiteral("Döviz referansları kaydedildi. TRY kart fiyatları değişmedi.");
        rig->server.on("PUT", kBasis, FakeResponse::json(basisAnswer("p-1", 4)));
        fx->saveBasis("p-1", { { "sale_price", "21" } });
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QCOMPARE(fx->message(), saved);
        // A read of the basis right after the save. It clears a read's failure, but the sentence
        // of the save must still stand.
        QVERIFY(basisHeld(basisAnswer("p-1", 4)));
        QCOMPARE(fx->message(), saved);
    }

    void basisSave()
    {
        QVERIFY(signInAs());
        // A basis without a revision, as for a product that has none saved yet.
        QVERIFY(basisHeld(basisAnswer("p-1", QJsonValue::Undefined)));

        // Only the product whose basis is held can be saved.
        QVERIFY(quiet([this] { fx->saveBasis("p-2", { { "sale_price", "1" } }); }));

        const QJsonObject saved = basisAnswer("p-1", 1);
        rig->server.on("PUT", kBasis, FakeResponse::json(saved));
        QStringList order;
        // The three signals write to one list, since separate spies would give counts but not the
        // order between them. The entry for saved also notes whether the write was still pending
        // at that moment; a listener must find it finished.
        connect(fx.get(), &FxController::basisLoaded, this, [&order] { order << "basisLoaded"; });
        connect(fx.get(), &FxController::saved, this,
            [&order, this] { order << (fx->pending() ? "saved while pending" : "saved"); });
        connect(fx.get(), &FxController::changed, this, [&order] { order << "changed"; });
        fx->saveBasis("p-1",
            { { "purchase_currency", "USD" }, { "purchase_price", "12.5" },
                { "sale_currency", "EUR" }, { "sale_price", "20" } });
        QVERIFY(fx->pending());
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        // The first "changed" is the sending of the save. On the answer the new basis is announced
        // before saved, and the last "changed" comes when the state is complete.
        QCOMPARE(order, QStringList({ "changed", "basisLoaded", "saved", "changed" }));

        const QJsonObject body = bodyOf(rig->server.lastRequest());
        // No revision was held, so the save expects 0. The answer carries revision 1, and the
        // second save below must send that 1.
        QCOMPARE(body.value("expected_revision"), QJsonValue(0));
        QVERIFY(isUuid(body.value("idempotency_key").toString()));
        // The price goes out as the caller wrote it, 12.5, not as the 12.5000 the basis shows.
        QCOMPARE(body.value("purchase_price").toString(), QStringLiteral("12.5"));
        QCOMPARE(body.value("sale_currency").toString(), QStringLiteral("EUR"));
        QCOMPARE(QJsonObject::fromVariantMap(fx->basis()), saved);
        QCOMPARE(QJsonObject::fromVariantMap(fx->result()), saved);
        QCOMPARE(fx->message(),
            QStringLiteral("Döviz referansları kaydedildi. TRY kart fiyatları değişmedi."));
        QVERIFY(!fx->pending());

        // The revision the server gave goes back with the next save.
        fx->saveBasis("p-1", { { "sale_price", "21" } });
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QCOMPARE(bodyOf(rig->server.lastRequest()).value("expected_revision"), QJsonValue(1));
    }

    void previewSetsPlanAndResultWithoutSaved()
    {
        QVERIFY(signInAs());
        // A nested object, a null and an empty list are put among the fields to show that they
        // reach the server as they are, instead of being dropped as empty.
        const QJsonObject fxObject { { "currency", "USD" }, { "rate", "35.2" } };
        QSignalSpy saved(fx.get(), &FxController::saved);
        QVERIFY(planShown({ { "fx", fxObject }, { "field", "SALE" }, { "mode", "SAVED" },
            { "reference_rate", QVariant() }, { "search", "" },
            { "product_ids", QVariantList() } }));
        // A preview changes no price, so nothing is announced as saved, although it is a POST with
        // a key of its own.
        QCOMPARE(saved.count(), 0);
        QCOMPARE(fx->plan(), fx->result());
        QCOMPARE(QJsonObject::fromVariantMap(fx->plan()), planAnswer());
        QCOMPARE(fx->message(),
            QStringLiteral("Fiyat önizlemesi hazır. Eski ve yeni fiyatları kontrol edin."));
        const QJsonObject body = bodyOf(rig->server.lastRequest());
        QCOMPARE(body.value("fx").toObject(), fxObject);
        // This proves that the key was sent: a key left out reads as undefined, for which isNull()
        // is false.
        QVERIFY(body.value("reference_rate").isNull());
        QCOMPARE(body.value("product_ids"), QJsonValue(QJsonArray()));
        QVERIFY(isUuid(body.value("idempotency_key").toString()));
    }

    void planPages()
    {
        QVERIFY(signInAs());
        QVERIFY(quiet([this] { fx->loadPlanPage(1); })); // no plan yet
        QVERIFY(planShown());
        QVERIFY(quiet([this] {
            fx->loadPlanPage(0);
            fx->loadPlanPage(-1);
        }));
        // Has no items and no hash on purpose. If the page were merged into the plan shown, the
        // old rows would remain and the comparison below would fail.
        const QJsonObject second { { "id", "pl-1" }, { "page", 2 }, { "total", 41 } };
        rig->server.on("GET", kPlan, FakeResponse::json(second));
        fx->loadPlanPage(2);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QCOMPARE(rig->server.lastRequest().target, QByteArray("/api/v1/fx/prices/pl-1?page=2"));
        // The whole plan is the server's page.
        QCOMPARE(QJsonObject::fromVariantMap(fx->plan()), second);

        // A failed page keeps the plan shown.
        rig->server.on("GET", kPlan, FakeResponse::error(500, QStringLiteral("Olmadı.")));
        fx->loadPlanPage(3);
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->failed());
        QVERIFY(!fx->pending());
        QCOMPARE(fx->message(), QStringLiteral("Olmadı."));
        QCOMPARE(QJsonObject::fromVariantMap(fx->plan()), second);
    }

    void applyKeepsTheRowsAndAddsTheResult()
    {
        QVERIFY(signInAs());
        QVERIFY(planShown());
        // The rows are kept aside because the apply's answer holds a count and no items. The
        // result must be added to the plan without replacing it.
        const QVariantList rows = fx->plan().value("items").toList();
        rig->server.on("POST", kApply, FakeResponse::json(QJsonObject { { "updated", 38 } }));
        QSignalSpy saved(fx.get(), &FxController::saved);
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(fx->plan().value("items").toList(), rows);
        QCOMPARE(fx->plan().value("result").toMap().value("updated").toInt(), 38);
        QCOMPARE(fx->message(), QStringLiteral("38 ürünün fiyatı güncellendi."));
        const QJsonObject body = bodyOf(rig->server.lastRequest());
        // QJsonObject gives its keys in sorted order, so the list can be compared directly. It
        // shows that the apply sends the hash and its key and nothing else; the plan is named by
        // the path.
        QCOMPARE(body.keys(), QStringList({ "expected_hash", "idempotency_key" }));
        QCOMPARE(body.value("expected_hash").toString(), QStringLiteral("hash-1"));

        // An applied plan is never applied again; a reset empties it.
        QVERIFY(quiet([this] { fx->applyPrices(); }));
        fx->resetPlan();
        QVERIFY(fx->plan().isEmpty());
        QVERIFY(fx->result().isEmpty());
        QVERIFY(fx->message().isEmpty());
    }

    // A basis save or a price update answered with values of other types
    // than the record has is held as a write whose outcome is unknown: the
    // basis and the plan shown stay, nothing is announced as saved, and the
    // same request completes it.
    void wrongTypedWriteIsHeld_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addTypedRows("basis", basisAnswer("p-1", 4),
            { "product_id", "revision", "sale_price", "purchase_currency", "unit_matches" });
        WrongShapes::addTypedRows("apply", QJsonObject { { "updated", 38 } }, { "updated" });
    }

    void wrongTypedWriteIsHeld()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        QVERIFY(signInAs());
        // Both a basis and a plan are loaded in every row, so each write can be checked to leave
        // both as they were.
        QVERIFY(basisHeld(basisAnswer("p-1")));
        QVERIFY(planShown());
        const QVariantMap basis = fx->basis();
        const QVariantMap plan = fx->plan();
        QSignalSpy saved(fx.get(), &FxController::saved);
        const bool apply = op == "apply";
        const QString path = apply ? kApply : kBasis;
        const QByteArray method = apply ? "POST" : "PUT";
        rig->server.on(method, path, FakeResponse::text(body, "application/json"));
        if (apply)
            fx->applyPrices();
        else
            fx->saveBasis("p-1", { { "sale_price", "21" } });
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->pending());
        QVERIFY(fx->failed());
        QCOMPARE(fx->message(), WrongShapes::writeSentence() + kUncertain);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(fx->basis(), basis);
        QCOMPARE(fx->plan(), plan);

        rig->server.on(method, path,
            FakeResponse::json(apply ? QJsonObject { { "updated", 38 } } : basisAnswer("p-1", 4)));
        fx->retry();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        // The writes themselves: a basis is read again at its own path.
        QList<FakeRequest> sent = rig->server.requestsTo(path);
        // Drops the reads, which share the path of the basis save. Without this the two last
        // entries might not be the two writes.
        sent.removeIf([method](const FakeRequest &request) { return request.method != method; });
        QCOMPARE(sent.size(), 2);
        // Compared as raw bytes, so the idempotency key is the same too. That is what lets the
        // server know the second request as the first one repeated.
        QCOMPARE(sent.constLast().body, sent.at(sent.size() - 2).body);
        QVERIFY(!fx->pending());
        QCOMPARE(saved.count(), 1);
    }

    void uncertainApplyIsHeldForTheSameRetry()
    {
        QVERIFY(signInAs());
        QVERIFY(planShown());
        const QVariantMap shown = fx->plan();
        rig->server.on("POST", kApply, FakeResponse::hangUp());
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->pending());
        QVERIFY(fx->failed());
        QVERIFY(fx->message().endsWith(kUncertain));
        QCOMPARE(fx->plan(), shown);

        // Held: only the retry moves on.
        QVERIFY(quiet([this] {
            fx->loadPlanPage(2);
            fx->previewPrices({ { "field", "SALE" } });
            fx->loadBasis("p-1");
            fx->applyPrices();
            fx->resetPlan();
        }));
        QCOMPARE(fx->plan(), shown);

        rig->server.on("POST", kApply, FakeResponse::json(QJsonObject { { "updated", 2 } }));
        fx->retry();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        const QList<FakeRequest> sent = rig->server.requestsTo(kApply);
        QCOMPARE(sent.size(), 2);
        // Same body means same key, so an apply that did run is not asked for as a new one.
        QCOMPARE(bodyOf(sent[1]), bodyOf(sent[0]));
        QCOMPARE(sent[1].method, QByteArray("POST"));
        QVERIFY(!fx->pending());
        QVERIFY(!fx->failed());
        QCOMPARE(fx->message(), QStringLiteral("2 ürünün fiyatı güncellendi."));
    }

    // A conflict is a definite refusal: nothing is left open, so the write is not held and a retry
    // has nothing to send. The plan stays without a result, which is why it can still be applied.
    void conflictDropsTheWrite()
    {
        QVERIFY(signInAs());
        QVERIFY(planShown());
        rig->server.on(
            "POST", kApply, FakeResponse::error(409, QStringLiteral("Önizleme eskidi.")));
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->failed());
        QVERIFY(!fx->pending());
        QCOMPARE(fx->message(), QStringLiteral("Önizleme eskidi."));
        QVERIFY(!fx->plan().contains("result"));
        QVERIFY(quiet([this] { fx->retry(); }));

        // The user may apply again, under a new key.
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        const QList<FakeRequest> sent = rig->server.requestsTo(kApply);
        QCOMPARE(sent.size(), 2);
        // The first apply is settled, so the next one is a new request. The old key would mark it
        // as the refused one repeated.
        QVERIFY(
            bodyOf(sent[1]).value("idempotency_key") != bodyOf(sent[0]).value("idempotency_key"));
    }

    // A plan the server no longer knows: this apply changed no price, the plan and its
    // apply are gone, and the sentence asks for a new preview.
    void planGoneTurnsItsApplyOff()
    {
        QVERIFY(signInAs());
        QVERIFY(planShown());
        rig->server.on(
            "POST", kApply, FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı.")));
        // The 404 is treated apart from the conflict: there the plan stays and may be applied
        // again, here it is emptied, so a second apply is refused before anything is sent.
        QSignalSpy saved(fx.get(), &FxController::saved);
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(fx->failed());
        QVERIFY(!fx->pending());
        QCOMPARE(fx->message(),
            QStringLiteral("Bu fiyat önizlemesi sunucuda artık yok; uygulamanız hiçbir fiyatı "
                           "değiştirmedi. Önizlemeyi yeniden yapıp sonra uygulayın."));
        QVERIFY(fx->plan().isEmpty());
        QCOMPARE(saved.count(), 0);
        QVERIFY(quiet([this] {
            fx->applyPrices();
            fx->retry();
        }));
        QCOMPARE(rig->server.requestsTo(kApply).size(), 1);
    }

    // The answer to an apply comes after its session has ended and a new one has begun. The new
    // session shows a plan with the same id, pl-1, so the id cannot tell the late answer from a
    // fitting one; it must be ignored because of the session it was asked in.
    void answerOfAnEndedSessionIsIgnored()
    {
        QVERIFY(signInAs());
        QVERIFY(planShown());
        rig->server.on("POST", kApply, FakeResponse::json(QJsonObject { { "updated", 5 } }).held());
        fx->applyPrices();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 1; }));

        QStringList order;
        connect(fx.get(), &FxController::changed, this, [&order] { order << "changed"; });
        connect(fx.get(), &FxController::ratesChanged, this, [&order] { order << "ratesChanged"; });
        rig->session->logout();
        // Basis and plan state is announced first and the rates second, once each.
        QCOMPARE(order, QStringList({ "changed", "ratesChanged" }));
        QVERIFY(fx->plan().isEmpty());
        QVERIFY(!fx->pending());
        QVERIFY(!fx->busy());

        QVERIFY(signInAs());
        QVERIFY(planShown());
        QSignalSpy saved(fx.get(), &FxController::saved);
        // Released only now, with a new plan shown. Had the answer been taken, the plan would have
        // a result and saved would have been sent.
        rig->server.releaseAll();
        QVERIFY(TestSupport::waitUntil([this] { return rig->server.heldCount() == 0; }));
        QVERIFY(rig->drained());
        QCOMPARE(saved.count(), 0);
        QVERIFY(!fx->plan().contains("result"));
        QVERIFY(!fx->busy());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addRows("rates", AnswerReader::Shape::Object);
        WrongShapes::addRows("basis", AnswerReader::Shape::Object);
        WrongShapes::addRows("plan page", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        QVERIFY(signInAs());
        const QVariantMap rates = fx->rates();
        QCOMPARE(firstBuy(rates), QStringLiteral("35.1000"));

        // The rates have their own busy flag and message, so this case is checked here and returns
        // before the checks on the shared ones.
        if (op == "rates") {
            rig->server.on("POST", kRefresh, wrong);
            fx->loadRates(true);
            QVERIFY(TestSupport::waitUntil([this] { return !fx->ratesBusy(); }));
            QVERIFY(rig->drained());
            // The rates shown stay, with the sentence of a write whose outcome
            // is unknown and the note that they do.
            QCOMPARE(fx->rates(), rates);
            QCOMPARE(fx->rateMessage(), WrongShapes::writeSentence() + kSuffix);
            return;
        }
        // Stays empty for the basis and the preview, where no plan was shown before, and holds the
        // plan shown for the page. The one comparison below thus covers both "nothing appeared"
        // and "nothing was lost".
        QVariantMap plan;
        if (op == "basis") {
            rig->server.on("GET", kBasis, wrong);
            fx->loadBasis("p-1");
        } else if (op == "plan page") {
            QVERIFY(planShown());
            plan = fx->plan();
            rig->server.on("GET", kPlan, wrong);
            fx->loadPlanPage(2);
        } else if (op == "preview") {
            rig->server.on("POST", kPreview, wrong);
            fx->previewPrices({ { "field", "SALE" } });
        }
        QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
        QVERIFY(rig->drained());
        // A preview records nothing: it fails as a read does, holds nothing,
        // and is asked for again under a new key.
        QVERIFY2(WrongShapes::unusable(fx->message()), qPrintable(fx->message()));
        QVERIFY(fx->failed());
        QVERIFY(!fx->pending());
        QVERIFY(fx->basis().isEmpty());
        QCOMPARE(fx->plan(), plan);
        QCOMPARE(fx->rates(), rates);
        if (op == "preview") {
            // Taken before the requests are cleared; its key is needed to show that the second
            // preview has another one.
            const QJsonObject sent = bodyOf(rig->server.lastRequest());
            rig->server.on("POST", kPreview, FakeResponse::json(planAnswer()));
            rig->server.clearRequests();
            fx->previewPrices({ { "field", "SALE" } });
            QVERIFY(TestSupport::waitUntil([this] { return !fx->busy(); }));
            QVERIFY(bodyOf(rig->server.lastRequest()).value("idempotency_key")
                != sent.value("idempotency_key"));
            QVERIFY(!fx->pending());
            QVERIFY(!fx->plan().isEmpty());
        }
    }
};

// Makes a main function that sets up the Qt application object, which the network and timer events
// need, and runs the slots. The moc include below is needed because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(TestFxController)

#include "tst_fxcontroller.moc"
