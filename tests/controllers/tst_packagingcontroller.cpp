/*
 * Drives the packaging controller against a scripted HTTP server and checks what it sends, stores,
 * signals and tells the user. Each test builds its own rig, signs in unless it tests the
 * signed-out case, scripts routes, calls the controller and waits for it to go idle, then compares
 * the sent requests, the signal log and the message. Much of it concerns writes whose outcome is
 * unknown: the controller reads the list again instead of repeating the write, and a repeat by the
 * user looks at the list first. Routes and held answers must be set up before the request they are
 * meant for arrives.
 */
#include "ApiResult.h"
#include "ControllerRig.h"
#include "PackagingController.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// Ends in a slash because listPath() appends the product id directly.
const QString kProducts = QStringLiteral("/api/v1/products/");
const QString kConversion = QStringLiteral("/api/v1/stock/conversion");
// Stands alone as the whole message after a definition the server accepted, and remains through
// the reload that follows.
const QString kSaved = QStringLiteral("Ambalaj tanımı kaydedildi.");
// What a definition whose outcome is unknown says, after what came back.
const QString kDefinitionAdvice
    = QStringLiteral(" Ambalaj tanımının sonucu bilinmiyor; ambalaj listesi yeniden okundu.");
// What the list read again showed of "KUTU-20".
const QString kMissing = QStringLiteral(
    " “KUTU-20” ambalajı listede henüz görünmüyor; sunucu tanımı geç tamamlayabilir. Ambalajı "
    "yeniden kaydettiğinizde önce liste okunur; ambalaj yine yoksa “Yeniden gönder…” ile "
    "gönderebilirsiniz.");
// Begins without a blank, unlike the two texts above, because it replaces the uncertain message
// instead of being appended to it.
const QString kFound
    = QStringLiteral("“KUTU-20” ambalajı tanımlanmış; ambalaj listesinde görünüyor.");
// Built from a constant defined above it. Constants of one source file are initialised in the
// order they are written, so this line has to stay below kDefinitionAdvice.
const QString kDefinitionUnknown = ApiResult::answerLostMessage() + kDefinitionAdvice;
// What a state change whose answer was lost says.
const QString kStateUnknown = ApiResult::answerLostMessage()
    + QStringLiteral(" Ambalaj listesi yeniden okundu; ambalajın durumunu kontrol edin. Durumu "
                     "yeniden değiştirirseniz önce liste okunur.");

// Puts the id in as given, without percent-encoding. Routes and requestsTo() take the plain id,
// while the lists compared with sent() need the encoded one, so the caller chooses which form to
// pass.
QString listPath(const QString &productId)
{
    return kProducts + productId + QStringLiteral("/packagings");
}

// Quantities are text with three decimals, as in "100.000". Tests that send "20" or "50" therefore
// list "20.000" or "50.000", and the controller has to see the two as equal.
QJsonObject packaging(const QString &id, const QString &code, bool active = true,
    const QString &quantity = QStringLiteral("100.000"))
{
    return QJsonObject { { "id", id }, { "code", code }, { "is_active", active },
        { "unit_code", "TOP" }, { "base_quantity", quantity }, { "base_unit_code", "M" } };
}

// Reduces a cached list to its codes in list order. An absent product gives an invalid variant and
// so an empty list, which lets a comparison fail cleanly instead of crashing.
QStringList codes(const QVariant &list)
{
    QStringList out;
    for (const QVariant &row : list.toList())
        out << row.toMap().value("code").toString();
    return out;
}

// The numbers agree with the packaging helper: 2.5 rolls of 100.000 M make 250.000 M. The product
// id is a parameter because the answer names the product it was computed for.
QJsonObject conversionAnswer(const QString &productId)
{
    return QJsonObject { { "product_id", productId }, { "quantity_input", "2.5" },
        { "unit_input", "TOP-100" }, { "quantity_base", "250.000" }, { "unit_base", "M" },
        { "unit_id", "u-m" } };
}

// The controller on the shared core, with a log of its signals. Every list
// without a route of its own answers one packaging whose code is the
// product's id as the server read it.
struct Rig : ControllerRig
{
    // The base class is built first, so the api and the session exist when the controller receives
    // them. The signals are connected here, before any request, so the log starts with the first
    // one a test causes.
    Rig()
    {
        packagings = std::make_unique<PackagingController>(&api, session.get());
        // Gives the shared rig the controller's own busy state to wait on.
        busy = [this] { return packagings->busy(); };
        server.setFallback([](const FakeRequest &request) {
            // "/api/v1/products/P-1/packagings" splits into six parts, the first one empty because
            // of the leading slash. Index 4 is therefore the product id and index 5 the word
            // "packagings".
            const QStringList parts = request.path.split('/');
            if (request.method == "GET" && parts.size() == 6 && parts.at(5) == "packagings")
                return FakeResponse::json(QJsonArray { packaging("pk", parts.at(4)) });
            // Anything else without a route is answered 404, so a request a test did not expect
            // shows up as a failure message as well as in the list of sent requests.
            return FakeResponse::error(404, QStringLiteral("Kayıt bulunamadı."));
        });
        // Records whether the controller was still busy at the moment of the signal, so a log
        // comparison checks the state a listener would see and not only the order of signals.
        QObject::connect(packagings.get(), &PackagingController::changed,
            [this] { log << (packagings->busy() ? "changed busy" : "changed"); });
        QObject::connect(
            packagings.get(), &PackagingController::catalogsChanged, [this] { log << "catalogs"; });
        // The count of open requests is taken inside the signal. "saved with 0 in flight" thus
        // proves that the save is reported after the write has ended and before the reload is
        // sent.
        QObject::connect(packagings.get(), &PackagingController::saved,
            [this] { log << QStringLiteral("saved with %1 in flight").arg(api.inFlightCount()); });
        QObject::connect(packagings.get(), &PackagingController::conversionReady,
            [this] { log << "conversion"; });
        QObject::connect(packagings.get(), &PackagingController::definitionUncertain,
            [this] { log << "uncertain"; });
    }

    // MASTER is the default because it is one of the roles allowed to write; tests of the role
    // gate pass their own.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // Loads `productId` with `answer` and forgets what was sent and logged.
    bool cached(const QString &productId, const QJsonArray &answer)
    {
        // The route stays in place after this helper returns, so later reads of the product get
        // the same answer until a test registers another one for the path, which then takes over.
        server.on("GET", listPath(productId), FakeResponse::json(answer));
        packagings->load(productId);
        // The result of the wait is kept and returned, so that the caller can wrap the call in
        // QVERIFY. A QVERIFY in here would only leave this helper and let the test run on.
        const bool done = idle();
        server.clearRequests();
        log.clear();
        return done;
    }

    QStringList cachedIds() const { return packagings->catalogs().keys(); }

    // Declared in the derived struct, so it is destroyed before the api and session of the base
    // class that it points to.
    std::unique_ptr<PackagingController> packagings;
};

} // namespace

// Lets the data tables hold a FakeResponse in a column. The macro belongs at global scope, outside
// the anonymous namespace, and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FakeResponse)

class TestPackagingController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row. Here "id" is what the caller passes and "segment" how it must look in the
    // request path.
    void loadStoresTheListOfTheProduct_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "P-1"
                               << "P-1";
        // An unencoded slash would split the id into two path segments. The blank becomes %20, and
        // "ğ" becomes its two UTF-8 bytes, C4 9F.
        QTest::newRow("slash, blank and letters beyond ASCII") << "a/b ğ"
                                                               << "a%2Fb%20%C4%9F";
        // Left as they are, "?" would start the query and "#" the fragment, and the path would be
        // cut off after "x".
        QTest::newRow("query and fragment signs") << "x?y#z"
                                                  << "x%3Fy%23z";
    }

    void loadStoresTheListOfTheProduct()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonArray answer { packaging("pk-1", "TOP-100"),
            packaging("pk-2", "KUTU-20", false) };
        // The route is registered under the plain id while the sent path is compared in encoded
        // form, so this checks both that the server decodes to the right product and that the
        // encoding is exact.
        rig.server.on("GET", listPath(id), FakeResponse::json(answer));
        rig.packagings->load(id);
        // Busy has to be true as soon as load() returns, before any answer can have been
        // processed.
        QVERIFY(rig.packagings->busy());
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + listPath(segment) });
        // The whole list is stored under the plain id, inactive packagings and all fields
        // included.
        QCOMPARE(rig.packagings->catalogs().value(id), QVariant(answer.toVariantList()));
        // The cache is filled and announced before the controller reports itself idle, so a
        // listener that waits for idle finds the new list in place.
        QCOMPARE(rig.log, QStringList({ "changed busy", "catalogs", "changed" }));
        QVERIFY(!rig.packagings->failed());
    }

    // A dot segment is removed when a URL is normalised: "/products/../packagings" would become
    // "/packagings", a different resource. Percent-encoding does not help, since a dot needs none,
    // so such ids have to be refused outright.
    void unusableProductIdsSendNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("two dots") << "..";
    }

    // The refusal is silent for reads and writes alike: no request, no signal and hence no busy
    // state that would never end.
    void unusableProductIdsSendNothing()
    {
        QFETCH(QString, id);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.packagings->load(id);
        rig.packagings->create(id, { { "code", "TOP-100" }, { "base_quantity", "100" } });
        rig.packagings->setActive(id, "pk-1", false);
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.sent().isEmpty());
    }

    // Without a session all four operations return without a signal. No sign-in took place either,
    // so the server must have seen no request whatsoever.
    void signedOutControllerSendsNothing()
    {
        Rig rig;
        rig.packagings->load("P-1");
        rig.packagings->create("P-1", { { "code", "TOP-100" }, { "base_quantity", "100" } });
        rig.packagings->setActive("P-1", "pk-1", false);
        rig.packagings->preview("P-1", "2", "", "");
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.server.requests().isEmpty());
    }

    void aFailedLoadKeepsTheCachedList()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.cached("P-1", QJsonArray { packaging("pk-1", "TOP-100") }));
        // Takes the place of the route that cached() left behind, so the second read of the same
        // product is refused.
        rig.server.on("GET", listPath("P-1"),
            FakeResponse::error(403, QStringLiteral("Bu ürün için yetkiniz yok.")));
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        // The list read earlier survives the refusal, so a view can go on showing it beside the
        // error.
        QCOMPARE(codes(rig.packagings->catalogs().value("P-1")), QStringList { "TOP-100" });
        QVERIFY(rig.packagings->failed());
        QCOMPARE(rig.packagings->message(), QStringLiteral("Bu ürün için yetkiniz yok."));
        // No "catalogs" in between: the cache did not change, so listeners are not told to redraw
        // it.
        QCOMPARE(rig.log, QStringList({ "changed busy", "changed" }));
    }

    // Filled newest-last from "k64" down to "k1": the one to go is the
    // first in text order, which is also the newest, not the oldest.
    void aFullCacheDropsTheProductWhoseIdSortsFirst_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("new id sorts last") << "k99"
                                           << "k1";
        // "a" would be first in text order once it is in the cache, yet the entry just read must
        // survive its own arrival. "k1", the first of those already held, goes instead.
        QTest::newRow("new id sorts first itself") << "a"
                                                   << "k1";
        // The order is by code point: "Z" (0x5A) comes before "k" (0x6B), so this is again a new
        // id that sorts ahead of all held ones.
        QTest::newRow("capitals sort before small letters") << "Z"
                                                            << "k1";
        // Reading a product that is already cached replaces its entry and needs no room. The empty
        // second column means that no entry may disappear.
        QTest::newRow("cached id: nothing dropped") << "k37"
                                                    << "";
    }

    void aFullCacheDropsTheProductWhoseIdSortsFirst()
    {
        QFETCH(QString, added);
        QFETCH(QString, dropped);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Sends all the loads without waiting in between; reads do not block one another. The
        // fallback answers each with a packaging coded after its own id, so the entries can be
        // told apart later.
        for (int i = PackagingController::CacheLimit; i >= 1; --i)
            rig.packagings->load(QStringLiteral("k%1").arg(i));
        QVERIFY(rig.idle());
        QCOMPARE(rig.packagings->catalogs().size(), PackagingController::CacheLimit);
        const QVariantMap before = rig.packagings->catalogs();

        // The code differs from what the fallback would answer, so finding it later proves that
        // the entry is the fresh one, which matters for "k37" as it was cached before.
        rig.server.on(
            "GET", listPath(added), FakeResponse::json(QJsonArray { packaging("pk-new", "YENİ") }));
        rig.packagings->load(added);
        QVERIFY(rig.idle());
        const QVariantMap after = rig.packagings->catalogs();
        // For a new id one entry comes and one goes; for "k37" neither happens. The size stays at
        // the limit either way.
        QCOMPARE(after.size(), PackagingController::CacheLimit);
        QCOMPARE(codes(after.value(added)), QStringList { "YENİ" });
        QVERIFY(!after.contains(dropped) || dropped.isEmpty());
        // Every other entry is untouched.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // The added entry has new content and the dropped one is gone, so both are left out of
            // the comparison with the earlier cache.
            if (it.key() != added && it.key() != dropped)
                QCOMPARE(after.value(it.key()), it.value());
        }
    }

    // The number is the index of the held answer that is released first: 0 lets the first load's
    // answer arrive first, 1 the second's.
    void ofTwoLoadsOfOneProductOnlyTheSecondIsStored_data()
    {
        QTest::addColumn<int>("firstReleased");
        QTest::newRow("answers in order") << 0;
        QTest::newRow("answers reversed") << 1;
    }

    void ofTwoLoadsOfOneProductOnlyTheSecondIsStored()
    {
        QFETCH(int, firstReleased);
        Rig rig;
        QVERIFY(rig.signInAs());
        int served = 0;
        // Numbers the answers by arrival, "v1" and "v2", so that the stored code reveals which
        // request it came from. Both are held back until the test releases them.
        rig.server.on("GET", listPath("P-1"), [&served](const FakeRequest &) {
            ++served;
            return FakeResponse::json(
                QJsonArray { packaging("pk", QStringLiteral("v%1").arg(served)) })
                .held();
        });
        // One after the other, so that the server numbers them in order.
        rig.packagings->load("P-1");
        // Waiting for the first request to arrive keeps the two from overtaking each other, which
        // would swap the numbers.
        QVERIFY(rig.held(1));
        rig.packagings->load("P-1");
        QVERIFY(rig.held(2));
        rig.server.release(firstReleased);
        QTRY_COMPARE(rig.api.inFlightCount(), 1);
        // One answer is in and the other still open, so the controller must stay busy whichever of
        // the two came first.
        QVERIFY(rig.packagings->busy());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(codes(rig.packagings->catalogs().value("P-1")), QStringList { "v2" });
        // The overtaken answer is dropped without a signal. With the first answer released first,
        // "v1" must not even appear for a moment before "v2" replaces it.
        QCOMPARE(rig.log.count("catalogs"), 1);
    }

    // A held read is enough to refuse a definition, a state change and a conversion check. They
    // are dropped and not queued: after the read is released, the only request ever sent is still
    // that read.
    void writesAreRefusedWhileAnythingIsOutstanding()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", listPath("P-1"), FakeResponse::json(QJsonArray()).held());
        rig.packagings->load("P-1");
        QVERIFY(rig.held(1));
        // Forgets the "changed busy" of the load, so that an empty log afterwards means the
        // refused calls gave no signal.
        rig.log.clear();
        rig.packagings->create("P-1", { { "code", "TOP-100" }, { "base_quantity", "100" } });
        rig.packagings->setActive("P-1", "pk-1", false);
        rig.packagings->preview("P-1", "2", "", "");
        QVERIFY(rig.log.isEmpty());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + listPath("P-1") });
    }

    // The gate works in one direction only: writes wait for everything, reads for nothing. The
    // read of P-2 is answered and cached while the POST for P-1 is still held, and busy stays true
    // because of that POST.
    void aLoadIsSentWhileADefinitionIsOutstanding()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", listPath("P-1"), FakeResponse::json(packaging("pk-9", "X")).held());
        rig.packagings->create("P-1", { { "code", "X" }, { "base_quantity", "1" } });
        QVERIFY(rig.held(1));
        rig.packagings->load("P-2");
        QTRY_COMPARE(rig.server.requestCount("GET", listPath("P-2")), 1);
        QVERIFY(
            TestSupport::waitUntil([&rig] { return rig.packagings->catalogs().contains("P-2"); }));
        QVERIFY(rig.packagings->busy());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
    }

    // The role is compared exactly, including its case: "master" is not "MASTER" and may only
    // read.
    void onlyLoadsPassOutsideTheRoleGate_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("writes");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        QTest::newRow("USER") << "USER" << false;
        QTest::newRow("SELLER") << "SELLER" << false;
        QTest::newRow("small letters") << "master" << false;
    }

    void onlyLoadsPassOutsideTheRoleGate()
    {
        QFETCH(QString, role);
        QFETCH(bool, writes);
        Rig rig;
        QVERIFY(rig.signInAs(role));
        // The writes are answered with 422, a definite refusal, so none of them is followed by a
        // reload. Each allowed call then adds exactly one request to the expected list.
        rig.server.on("POST", listPath("P-1"), FakeResponse::error(422, "Kod kullanılıyor."));
        rig.server.on("PATCH", listPath("P-1") + "/pk-1", FakeResponse::error(422, "Olmaz."));
        rig.server.on("POST", kConversion, FakeResponse::error(422, "Olmaz."));
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        rig.packagings->create("P-1", { { "code", "X" }, { "base_quantity", "1" } });
        // Each call has to finish before the next one, because a write made during an open request
        // would be refused for that reason and not because of the role.
        QVERIFY(rig.idle());
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        rig.packagings->preview("P-1", "2", "", "");
        QVERIFY(rig.idle());
        QStringList expected { "GET " + listPath("P-1") };
        // For a role outside the gate the list keeps just the read, which shows that the three
        // writes were stopped before reaching the network.
        if (writes)
            expected << "POST " + listPath("P-1") << "PATCH " + listPath("P-1") + "/pk-1"
                     << "POST " + kConversion;
        QCOMPARE(rig.sent(), expected);
    }

    void definitionBody_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QJsonObject>("body");
        // Only the factor is tidied: " 2,5 " becomes "2.5", while the code keeps its surrounding
        // blanks and the two unit ids pass through unchanged.
        QTest::newRow("comma and blanks around the factor")
            << QVariantMap { { "code", " TOP-100 " }, { "unit_id", "u-top" },
                   { "base_quantity", " 2,5 " }, { "expected_unit_id", "u-m" } }
            << QJsonObject { { "code", " TOP-100 " }, { "unit_id", "u-top" },
                   { "base_quantity", "2.5" }, { "expected_unit_id", "u-m" } };
        // Only the comma is turned into a point. The grouping point stays, so "1.234,5" is sent as
        // "1.234.5" and is not silently read as some other number. A unit id that was not given
        // does not appear in the body.
        QTest::newRow("grouped factor is not reformatted")
            << QVariantMap { { "code", "K" }, { "base_quantity", "1.234,5" } }
            << QJsonObject { { "code", "K" }, { "base_quantity", "1.234.5" } };
        // The number 2.5 is not converted to text; a value of another type counts as no factor.
        // The key is still sent, with empty text.
        QTest::newRow("a factor that is not text goes empty") << QVariantMap { { "code", "K" },
            { "base_quantity", 2.5 } } << QJsonObject { { "code", "K" }, { "base_quantity", "" } };
        // An absent factor gives the same empty text, so base_quantity is part of the body in
        // every row.
        QTest::newRow("no factor at all goes empty")
            << QVariantMap { { "code", "K" }, { "unit_id", "u-top" } }
            << QJsonObject { { "code", "K" }, { "unit_id", "u-top" }, { "base_quantity", "" } };
    }

    void definitionBody()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QJsonObject, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A refusal keeps the controller from reading the list again. The list has the same path
        // as the definition, so a reload would add a second request to those counted below.
        rig.server.on("POST", listPath("P-1"), FakeResponse::error(422, "Kod kullanılıyor."));
        rig.packagings->create("P-1", fields);
        QVERIFY(rig.idle());
        const QList<FakeRequest> posts = rig.server.requestsTo(listPath("P-1"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject(), body);
    }

    void aDefinitionReportsThenReloadsTheList()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.cached("P-1", QJsonArray { packaging("pk-1", "TOP-100") }));
        rig.server.on("POST", listPath("P-1"), FakeResponse::json(packaging("pk-2", "KUTU-20")));
        // The reload is held, so the test can look at the state between the save and the new list.
        rig.server.on("GET", listPath("P-1"),
            FakeResponse::json(
                QJsonArray { packaging("pk-1", "TOP-100"), packaging("pk-2", "KUTU-20") })
                .held());
        rig.packagings->create("P-1", { { "code", "KUTU-20" }, { "base_quantity", "20" } });
        QVERIFY(rig.held(1));
        // The reload is under way; its outcome is still to come.
        QCOMPARE(rig.packagings->message(), kSaved);
        QVERIFY(!rig.packagings->failed());
        QVERIFY(rig.packagings->busy());
        // The second entry is the save, reported with no request open. The controller is still
        // busy in the entries after it, because the reload belongs to the same piece of work.
        QCOMPARE(rig.log,
            QStringList(
                { "changed busy", "saved with 0 in flight", "changed busy", "changed busy" }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(
            codes(rig.packagings->catalogs().value("P-1")), QStringList({ "TOP-100", "KUTU-20" }));
        // The successful reload must not clear or replace the sentence about the save.
        QCOMPARE(rig.packagings->message(), kSaved);
        QCOMPARE(rig.sent(), QStringList({ "POST " + listPath("P-1"), "GET " + listPath("P-1") }));
    }

    // Both ids are part of the path here, so the packaging id follows the same rules as the
    // product id: it is encoded when it can be, and refused when it is empty or a dot segment.
    void stateChangeBodyAndPath_data()
    {
        QTest::addColumn<QString>("packagingId");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("target"); // "" when nothing may be sent
        QTest::newRow("deactivate") << "pk-1" << false << listPath("P-1") + "/pk-1";
        // The slash, the blank and the question mark become %2F, %20 and %3F, which keeps "pk/2 ?"
        // a single path segment.
        QTest::newRow("activate, id encoded")
            << "pk/2 ?" << true << listPath("P-1") + "/pk%2F2%20%3F";
        QTest::newRow("empty packaging id") << "" << false << "";
        QTest::newRow("two dots") << ".." << false << "";
    }

    void stateChangeBodyAndPath()
    {
        QFETCH(QString, packagingId);
        QFETCH(bool, active);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Replaces the rig's fallback, so that any PATCH succeeds whatever its id. The test then
        // needs no route for ids that contain special characters.
        rig.server.setFallback([](const FakeRequest &request) {
            return request.method == "GET" ? FakeResponse::json(QJsonArray())
                                           : FakeResponse::json(QJsonObject { { "id", "pk" } });
        });
        rig.packagings->setActive("P-1", packagingId, active);
        QVERIFY(rig.idle());
        if (target.isEmpty()) {
            QVERIFY(rig.sent().isEmpty());
            QVERIFY(rig.log.isEmpty());
            return;
        }
        // No text of its own on success; the list is read again.
        QCOMPARE(rig.sent(), QStringList({ "PATCH " + target, "GET " + listPath("P-1") }));
        const QJsonObject expected { { "is_active", active } };
        // Looks the request up by the plain id, whereas the comparison above used the encoded
        // path.
        QCOMPARE(
            rig.server.requestsTo(listPath("P-1") + "/" + packagingId).first().json().toObject(),
            expected);
        QVERIFY(rig.packagings->message().isEmpty());
        QVERIFY(!rig.packagings->failed());
    }

    // A write of unknown outcome reads the list again and is not sent again.
    // A definition carries no idempotency key: one that may have been made
    // says so and what the list read again shows of its code; the sentence
    // stays through the reload, and a failed reload adds its own. A
    // state change sent twice changes nothing more: it says that it may have
    // been carried out, and what to look at in the list read again.
    void aWriteOfUnknownOutcomeReloadsAndKeepsItsMessage_data()
    {
        // "method" chooses the write, "answer" is what it gets, and "reload" is what the list read
        // after it gets. "reloads" is true exactly in the rows where the outcome is unknown.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<FakeResponse>("reload");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QString>("message");
        const FakeResponse serverError = FakeResponse::error(500, "Geçici sunucu hatası.");
        const FakeResponse refused = FakeResponse::error(422, "Ambalaj kullanımda.");
        const FakeResponse list
            = FakeResponse::json(QJsonArray { packaging("pk-1", "TOP-100", false) });
        const FakeResponse listFails = FakeResponse::error(500, "Liste alınamadı.");
        const QString refusal = QStringLiteral("Ambalaj kullanımda.");
        // A 500 can come after the server has stored the record, so it counts as unknown. The
        // message is built in order: the server's own text, the warning that it may be saved, the
        // advice, and what the list showed. The list holds only TOP-100, hence the "not listed"
        // part.
        QTest::newRow("definition, server error")
            << QByteArray("POST") << serverError << list << true
            << "Geçici sunucu hatası. İşlem yine de kaydedilmiş olabilir." + kDefinitionAdvice
                + kMissing;
        QTest::newRow("definition, connection closed")
            << QByteArray("POST") << FakeResponse::hangUp() << list << true
            << kDefinitionUnknown + kMissing;
        // The status is a success, but an array arrives where one packaging is expected. The
        // server may well have saved it, so this is treated as unknown and not as refused.
        QTest::newRow("definition, an answer that is no packaging")
            << QByteArray("POST") << FakeResponse::json(QJsonArray {}) << list << true
            << ApiResult::answerUnreadableMessage() + kDefinitionAdvice + kMissing;
        // The list could not be read, so nothing is said about whether the code is in it. The
        // read's own failure follows on a new line, after the sentence about the definition.
        QTest::newRow("definition, the reload fails too")
            << QByteArray("POST") << FakeResponse::hangUp() << listFails << true
            << kDefinitionUnknown + "\nListe alınamadı.";
        // A 422 is a definite no. The message is the server's text alone, and the list is not read
        // again.
        QTest::newRow("definition refused")
            << QByteArray("POST") << refused << list << false << refusal;
        // State changes carry other advice than definitions: the user is sent to look at the
        // packaging's state, not for a code that may be absent.
        const QString stateAdvice
            = QStringLiteral(" Ambalaj listesi yeniden okundu; ambalajın durumunu kontrol edin. "
                             "Durumu yeniden değiştirirseniz önce liste okunur.");
        QTest::newRow("state change, server error")
            << QByteArray("PATCH") << serverError << list << true
            << "Geçici sunucu hatası. İşlem yine de kaydedilmiş olabilir." + stateAdvice;
        QTest::newRow("state change, connection closed")
            << QByteArray("PATCH") << FakeResponse::hangUp() << list << true
            << ApiResult::answerLostMessage() + stateAdvice;
        QTest::newRow("state change refused")
            << QByteArray("PATCH") << refused << list << false << refusal;
    }

    void aWriteOfUnknownOutcomeReloadsAndKeepsItsMessage()
    {
        QFETCH(QByteArray, method);
        QFETCH(FakeResponse, answer);
        QFETCH(FakeResponse, reload);
        QFETCH(bool, reloads);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.cached("P-1", QJsonArray { packaging("pk-1", "TOP-100") }));
        // The definition is posted to the same path the list is read from; the state change goes
        // to the single packaging below it.
        const QString target = method == "POST" ? listPath("P-1") : listPath("P-1") + "/pk-1";
        rig.server.on(method, target, answer);
        rig.server.on("GET", listPath("P-1"), reload);
        if (method == "POST")
            rig.packagings->create("P-1", { { "code", "KUTU-20" }, { "base_quantity", "20" } });
        else
            rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        QStringList expected { QString::fromLatin1(method) + " " + target };
        if (reloads)
            expected << "GET " + listPath("P-1");
        QCOMPARE(rig.sent(), expected);
        // True in the unknown rows too. Whether a failure is a refusal or merely an unknown
        // outcome can only be told by outcomeUnknown().
        QVERIFY(rig.packagings->failed());
        QCOMPARE(rig.packagings->message(), message);
        QCOMPARE(rig.packagings->outcomeProduct(), QStringLiteral("P-1"));
        // The signal is for definitions alone; a state change of unknown outcome does not raise
        // it.
        QCOMPARE(rig.log.contains("uncertain"), method == "POST" && reloads);
        QVERIFY(!rig.log.contains("saved with 0 in flight"));
        // What may have been carried out is no failure either.
        QCOMPARE(rig.packagings->outcomeUnknown(), reloads);
        // The write is not sent again.
        QCOMPARE(rig.server.requestCount(method, target), 1);
    }

    // A definition whose answer was lost, looked for by its code in the
    // list read again: listed, it is told as made and the dialog closes as
    // after a save. Not listed, the same definition asked again is looked
    // for first and not sent; it goes only by the person's choice to send
    // it again, which looks once more: a server that finished it late by
    // then makes it found, and nothing is sent a second time.
    void anUnknownDefinitionIsLookedForBeforeItGoesAgain_data()
    {
        // The columns say when the server shows the packaging: in the first list read after the
        // lost answer, or only in the one read after the user chose to send again. With both false
        // it never shows up.
        QTest::addColumn<bool>("listedAtOnce");
        QTest::addColumn<bool>("listedLate");
        QTest::newRow("listed at once") << true << false;
        QTest::newRow("listed late, before the choice") << false << true;
        QTest::newRow("never listed, sent by the choice") << false << false;
    }

    void anUnknownDefinitionIsLookedForBeforeItGoesAgain()
    {
        QFETCH(bool, listedAtOnce);
        QFETCH(bool, listedLate);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QString list = listPath("P-1");
        const QJsonArray without { packaging("pk-1", "TOP-100") };
        // Listed as "KUTU-20" with "20.000", while the definition is sent as " KUTU-20 " with
        // "20". Recognising it requires ignoring the blanks around the code and comparing the
        // quantity as a number.
        const QJsonArray with { packaging("pk-1", "TOP-100"),
            packaging("pk-2", "KUTU-20", true, QStringLiteral("20.000")) };
        rig.server.on("POST", list, FakeResponse::hangUp());
        rig.server.on("GET", list, FakeResponse::json(listedAtOnce ? with : without));
        const QVariantMap fields { { "code", " KUTU-20 " }, { "base_quantity", "20" } };
        rig.packagings->create("P-1", fields);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList({ "POST " + list, "GET " + list }));
        // Raised in every row, even when the list then settles the matter at once.
        QVERIFY(rig.log.contains("uncertain"));
        // Found in the first reload: the failure is withdrawn, the save is signalled like an
        // ordinary one, and no second POST was needed.
        if (listedAtOnce) {
            QVERIFY(!rig.packagings->failed());
            QCOMPARE(rig.packagings->message(), kFound);
            QVERIFY(rig.log.contains("saved with 0 in flight"));
            QCOMPARE(codes(rig.packagings->catalogs().value("P-1")),
                QStringList({ "TOP-100", "KUTU-20" }));
            return;
        }
        QCOMPARE(rig.packagings->message(), kDefinitionUnknown + kMissing);
        QVERIFY(rig.packagings->outcomeUnknown());
        // The unknown outcome alone does not yet offer to send again. That state is reached only
        // when the same definition is asked for a second time and is still not listed.
        QVERIFY(!rig.packagings->definitionUnresolved());

        // Asked again: looked for, not sent.
        rig.server.clearRequests();
        rig.packagings->create("P-1", fields);
        QVERIFY(rig.idle());
        // The second request for the same definition turns into a read. Posting at once could
        // create the packaging twice if the first POST had been carried out.
        QCOMPARE(rig.sent(), QStringList { "GET " + list });
        QVERIFY(rig.packagings->definitionUnresolved());
        QVERIFY(rig.packagings->outcomeUnknown());
        QCOMPARE(rig.packagings->message(),
            QStringLiteral("“KUTU-20” ambalajının önceki tanımının sonucu bilinmiyor ve ambalaj "
                           "listede görünmüyor; tanım gönderilmedi. Sunucu önceki tanımı geç "
                           "tamamlayabilir: yine de göndermek için “Yeniden gönder…” düğmesini "
                           "kullanın."));

        // The person's choice looks once more first.
        rig.server.clearRequests();
        rig.log.clear();
        // From here the server accepts definitions. The rows now differ only in what the look
        // before the send finds.
        rig.server.on("POST", list, FakeResponse::json(packaging("pk-2", "KUTU-20"), 201));
        if (listedLate)
            rig.server.on("GET", list, FakeResponse::json(with));
        rig.packagings->sendDefinitionAgain();
        QVERIFY(rig.idle());
        QVERIFY(!rig.packagings->definitionUnresolved());
        QVERIFY(!rig.packagings->failed());
        // Exactly one save is reported, whether the packaging was found or had to be sent.
        QVERIFY(rig.log.filter("saved").size() == 1);
        if (listedLate) {
            QCOMPARE(rig.sent(), QStringList { "GET " + list });
            QCOMPARE(rig.packagings->message(), kFound);
        } else {
            // Three steps: the look that does not find it, the definition itself, and the usual
            // reload after a save.
            QCOMPARE(rig.sent(), QStringList({ "GET " + list, "POST " + list, "GET " + list }));
            // Index 1 is the POST between the two reads. The code still has its blanks: they are
            // ignored for the search, but the definition is sent as it was entered.
            QCOMPARE(rig.server.requestsTo(list).at(1).json().toObject().value("code").toString(),
                QStringLiteral(" KUTU-20 "));
            QCOMPARE(rig.packagings->message(), kSaved);
        }
        // Found or made, a later definition of it is sent as any other.
        rig.server.clearRequests();
        // The same fields once more, now starting with a POST and not with a look, which shows
        // that the doubt about the earlier definition has been dropped.
        rig.packagings->create("P-1", fields);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().first(), "POST " + list);
    }

    // A definition makes an active packaging, stamped when the server makes
    // it: one of the code with the same unit and quantity that is inactive,
    // or that the server dated before the send by its own clock (the
    // answers' "Date"), stood before it. Never told as made.
    void aPackagingOfTheCodeThatStoodBeforeIsAnother_data()
    {
        // "madeDays" is the creation time as days from now. Whole days on either side of the send
        // keep the result independent of how long the test takes. "shows" is the reason expected
        // in the message; "changed" marks the undecided case and empty text the packaging told as
        // made.
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("madeDays");
        QTest::addColumn<QString>("shows");
        QTest::newRow("inactive, of 2024")
            << false << -500 << "pasif, gönderimden önce oluşturulmuş";
        // Being active is not enough: a creation date before the send shows that this one was
        // there already.
        QTest::newRow("active, made before the send")
            << true << -500 << "gönderimden önce oluşturulmuş";
        // Made after the send and inactive since: the person's, deactivated
        // since, or another's made after; never told as standing before,
        // and not known.
        QTest::newRow("inactive, made after the send") << false << 1 << "changed";
        // Active, dated after the send and equal in unit and quantity: nothing speaks against it,
        // so it is taken for the definition just sent.
        QTest::newRow("active, made after the send") << true << 1 << "";
    }

    void aPackagingOfTheCodeThatStoodBeforeIsAnother()
    {
        QFETCH(bool, active);
        QFETCH(int, madeDays);
        QFETCH(QString, shows);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QString list = listPath("P-1");
        // Unit and quantity equal what is sent below ("50" against "50.000"), so only the active
        // flag and the date can make a difference.
        QJsonObject found = packaging("pk-3", "TOP-50", active, QStringLiteral("50.000"));
        found.insert(
            "created_at", QDateTime::currentDateTimeUtc().addDays(madeDays).toString(Qt::ISODate));
        rig.server.on("POST", list, FakeResponse::hangUp());
        rig.server.on(
            "GET", list, FakeResponse::json(QJsonArray { packaging("pk-1", "TOP-100"), found }));
        rig.packagings->create("P-1", { { "code", "TOP-50" }, { "base_quantity", "50" } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", list), 1);
        if (shows.isEmpty()) {
            QVERIFY(!rig.packagings->failed());
            QVERIFY(rig.log.join(' ').contains("saved"));
            QCOMPARE(rig.packagings->message(),
                QStringLiteral("“TOP-50” ambalajı tanımlanmış; ambalaj listesinde görünüyor."));
            return;
        }
        QVERIFY(rig.packagings->failed());
        // A packaging that was there before the send settles the question: the definition was not
        // saved under this code. Only the one made later and now inactive leaves the outcome open.
        QCOMPARE(rig.packagings->outcomeUnknown(), shows == QLatin1String("changed"));
        QVERIFY(!rig.log.join(' ').contains("saved"));
        if (shows == QLatin1String("changed")) {
            QCOMPARE(rig.packagings->message(),
                QStringLiteral("Üründe “TOP-50” kodlu bir ambalaj var, ama bilgileri "
                               "gönderdiğinizden farklı (pasif). Bu sizin tanımınız olup sonradan "
                               "değiştirilmiş de olabilir, başka bir ambalaj da: sonuç bilinmiyor. "
                               "Tanım yeniden gönderilmedi; girdikleriniz duruyor. Listedeki "
                               "ambalajı kontrol edin; başka bir ambalajsa “Yeniden gönder…” ile "
                               "tanımınızı gönderin."));
            // Sending again is offered right after this first look, unlike the case where the code
            // is not listed, which needs a second request first.
            QVERIFY(rig.packagings->definitionUnresolved());
            return;
        }
        QCOMPARE(rig.packagings->message(),
            QStringLiteral("Üründe “TOP-50” kodlu başka bir ambalaj zaten vardı (%1); "
                           "tanımınız bu koda kaydedilmedi, girdikleriniz duruyor. "
                           "Listedeki ambalajı kontrol edin ya da başka bir kod seçin.")
                .arg(shows));
        // Nothing of it is held: the next definition goes as any other.
        rig.server.clearRequests();
        // With the matter settled, a new definition starts with its POST and not with a read of
        // the list.
        rig.packagings->create("P-1", { { "code", "TOP-60" }, { "base_quantity", "60" } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().first(), "POST " + list);
    }

    // A list whose row cannot be read (its code a number) says nothing of
    // whether the definition was made: the look failed, never "not listed",
    // and the same definition asked again is not sent.
    void anUnreadableListIsNoMissingDefinition()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        const QString list = listPath("P-1");
        QJsonObject unreadable = packaging("pk-2", "KUTU-20");
        // The code becomes the number 20 in place of text. The row is still an object, so it might
        // be the very packaging looked for, and the list cannot be taken as proof either way.
        unreadable.insert("code", 20);
        rig.server.on("POST", list, FakeResponse::hangUp());
        rig.server.on("GET", list,
            FakeResponse::json(QJsonArray { packaging("pk-1", "TOP-100"), unreadable }));
        const QVariantMap fields { { "code", "KUTU-20" }, { "base_quantity", "20" } };
        rig.packagings->create("P-1", fields);
        QVERIFY(rig.idle());
        QVERIFY(rig.packagings->outcomeUnknown());
        // The word is part of the "not listed" sentence, which would claim more than an unreadable
        // list can show.
        QVERIFY2(!rig.packagings->message().contains(QStringLiteral("görünmüyor")),
            qPrintable(rig.packagings->message()));
        // The message keeps the uncertain sentence first and puts the failure of the read on its
        // own last line, which is the part tested here.
        QVERIFY2(WrongShapes::unusable(rig.packagings->message().section(QLatin1Char('\n'), -1)),
            qPrintable(rig.packagings->message()));

        rig.server.clearRequests();
        rig.packagings->create("P-1", fields);
        QVERIFY(rig.idle());
        // An unreadable list does not count as leave to send: the second request again ends after
        // the read.
        QCOMPARE(rig.sent(), QStringList { "GET " + list });
        QVERIFY2(rig.packagings->message().startsWith(
                     QStringLiteral("“KUTU-20” ambalajının önceki tanımının sonucu bilinmiyor ve "
                                    "ambalaj listesi okunamadı; tanım gönderilmedi.")),
            qPrintable(rig.packagings->message()));
    }

    // The next write's outcome ends what a definition of unknown outcome
    // said: the reads after it no longer repeat it.
    void theNextWriteEndsAnUnknownDefinitionsSentence()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", listPath("P-1"), FakeResponse::hangUp());
        // Leaves a definition in doubt. Its sentence would otherwise be carried along by the reads
        // that follow.
        rig.packagings->create("P-1", { { "code", "KUTU-20" }, { "base_quantity", "20" } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.packagings->message(), kDefinitionUnknown + kMissing);
        rig.server.on("PATCH", listPath("P-1") + "/pk-1", FakeResponse::error(422, "Kullanımda."));
        // A definition in doubt does not hold up a different write. The state change goes out and
        // its refusal becomes the whole message.
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        QCOMPARE(rig.packagings->message(), QStringLiteral("Kullanımda."));
        rig.server.on("GET", listPath("P-1"), FakeResponse::error(500, "Liste alınamadı."));
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        // Only the read's own text. Had the old sentence still been kept, the failure would have
        // been appended to it on a new line, as after a lost definition.
        QCOMPARE(rig.packagings->message(), QStringLiteral("Liste alınamadı."));
    }

    void stateSetAgainOnTheListAsRead_data()
    {
        // Whether the server carried out the first state change although its answer was lost.
        QTest::addColumn<bool>("stored");
        // What another account does between: turn it back on, or change
        // nothing.
        QTest::addColumn<bool>("turnedBackOn");
        QTest::addColumn<bool>("lookFails");
        // The number of PATCH requests over the whole test, the lost one included: 1 means the
        // second press sent nothing, 2 that it went again.
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("told");
        // The list already shows the wanted state, so the second press is answered from the list
        // and reported as success.
        QTest::newRow("stored: told saved, not sent again")
            << true << false << false << 1
            << QStringLiteral("Önceki gönderiminiz kaydedilmiş: “TOP-100” ambalajı listede "
                              "gönderdiğiniz durumda; yeniden gönderilmedi.");
        // The packaging is still active, just as the user read it, so sending again cannot undo
        // anyone's change. Success has no text of its own, hence the empty message.
        QTest::newRow("not stored: sent again") << false << false << false << 2 << QString();
        // Turned back on by another account after the person's was stored:
        // the list reads as the person read it, and the state goes again.
        QTest::newRow("stored, then turned back on: sent again")
            << true << true << false << 2 << QString();
        QTest::newRow("the list cannot be read: not sent") << true << false << true << 1
                                                           << kStateUnknown
                + QStringLiteral(
                    " Kayıt okunamadı: Liste alınamadı. Sonuç hâlâ bilinmiyor. Ambalaj "
                    "listesi okunamadığı için durum yeniden gönderilmedi. “Pasife al” "
                    "ile yeniden bakın.");
    }

    // TOP-100 put out of use, the answer lost; the person presses "Pasife al"
    // again on the list read after it. The state goes with no version: the
    // list is read first, and the state goes only where the packaging is as
    // the person read it.
    void stateSetAgainOnTheListAsRead()
    {
        QFETCH(bool, stored);
        QFETCH(bool, turnedBackOn);
        QFETCH(bool, lookFails);
        QFETCH(int, sends);
        QFETCH(QString, told);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Shared between the test and the route handlers: the handlers read and change the same
        // record, so each list reflects the state at the moment it is requested.
        auto top = std::make_shared<QJsonObject>(packaging("pk-1", "TOP-100"));
        auto failing = std::make_shared<bool>(false);
        rig.server.on("GET", listPath("P-1"), [top, failing](const FakeRequest &) {
            return *failing ? FakeResponse::error(500, QStringLiteral("Liste alınamadı."))
                            : FakeResponse::json(QJsonArray { *top });
        });
        auto patches = std::make_shared<int>(0);
        rig.server.on(
            "PATCH", listPath("P-1") + "/pk-1", [top, patches, stored](const FakeRequest &request) {
                // The first PATCH loses its answer and takes effect only if "stored" is set; any
                // later one takes effect and is answered normally. With "stored" false the record
                // therefore stays active until the second.
                ++*patches;
                if (*patches > 1 || stored)
                    top->insert("is_active", request.json().toObject().value("is_active"));
                return *patches == 1 ? FakeResponse::hangUp() : FakeResponse::json(*top);
            });
        // This read is what the controller later takes as the packaging the user saw.
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        QVERIFY(rig.packagings->outcomeUnknown());
        // Changes the record behind the controller's back, after its own reload and before the
        // second press.
        if (turnedBackOn)
            top->insert("is_active", true);
        *failing = lookFails;
        // The second press on the same packaging. It first reads the list, and the outcome of that
        // read decides whether a PATCH follows.
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        // In none of these rows has the packaging changed in a way the user has to be asked about.
        QVERIFY(rig.packagings->resendQuestion().isEmpty());
        QCOMPARE(*patches, sends);
        QCOMPARE(rig.packagings->failed(), lookFails);
        QCOMPARE(rig.packagings->message(), told);
        // However it came about, by the first request or the second, the packaging ends up
        // inactive as requested.
        if (!lookFails)
            QCOMPARE(top->value("is_active"), QJsonValue(false));
    }

    // Its code changed on the server since the list was read (another
    // packaging took its place): the person is asked before the state goes.
    void stateSetAgainAsksWhereThePackagingMoved()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        auto top = std::make_shared<QJsonObject>(packaging("pk-1", "TOP-100"));
        rig.server.on("GET", listPath("P-1"),
            [top](const FakeRequest &) { return FakeResponse::json(QJsonArray { *top }); });
        // Every PATCH loses its answer until the route is replaced near the end, so the first
        // state change remains in doubt through the questions below.
        rig.server.on("PATCH", listPath("P-1") + "/pk-1", FakeResponse::hangUp());
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        // The quantity moves from 100.000 to 50.000 while id and code stay the same. The look
        // before the resend has to compare the other fields to notice it.
        top->insert("base_quantity", "50.000");
        rig.server.clearRequests();
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("PATCH", listPath("P-1") + "/pk-1"), 0);
        // The question names the field that changed and its present value, and says what sending
        // would do. Until it is answered, no PATCH leaves.
        QCOMPARE(rig.packagings->resendQuestion(),
            QStringLiteral("“TOP-100” ambalajı, siz listeyi okuduktan sonra başka bir işlemle "
                           "değişti: şimdi Miktar “50.000”. Önceki gönderiminizin sonucu "
                           "bilinmiyor. Gönderirseniz ambalaj pasif olur. Yine de göndermek "
                           "istiyor musunuz?"));
        QVERIFY(rig.packagings->outcomeUnknown());
        // Declining sends nothing and replaces the message, but it does not settle the doubt about
        // the first request.
        rig.packagings->dropResend();
        QCOMPARE(rig.server.requestCount("PATCH", listPath("P-1") + "/pk-1"), 0);
        QCOMPARE(rig.packagings->message(),
            QStringLiteral("Ambalajın durumu gönderilmedi; liste sunucudaki hâliyle görünüyor."));
        rig.packagings->setActive("P-1", "pk-1", false);
        QVERIFY(rig.idle());
        // Asking for the change once more brings the question back, so declining earlier was no
        // consent to later sends.
        QVERIFY(!rig.packagings->resendQuestion().isEmpty());
        rig.server.on("PATCH", listPath("P-1") + "/pk-1", FakeResponse::json(*top));
        // Only this answer lets the PATCH go, and it goes exactly once.
        rig.packagings->confirmResend();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("PATCH", listPath("P-1") + "/pk-1"), 1);
        QVERIFY(!rig.packagings->failed());
    }

    void aFailedReloadReplacesTheWritesMessage()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A 503 leaves the outcome unknown, which is why the list is read again at all. That read
        // then fails for a reason of its own.
        rig.server.on("PATCH", listPath("P-1") + "/pk-1", FakeResponse::error(503, "Bakımda."));
        rig.server.on("GET", listPath("P-1"), FakeResponse::error(404, "Ürün bulunamadı."));
        rig.packagings->setActive("P-1", "pk-1", true);
        QVERIFY(rig.idle());
        QVERIFY(rig.packagings->failed());
        // For a state change the reload's failure stands alone. A definition in doubt behaves
        // differently: there both texts are kept, one below the other.
        QCOMPARE(rig.packagings->message(), QStringLiteral("Ürün bulunamadı."));
    }

    void previewBody_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("packagingId");
        QTest::addColumn<QString>("expectedUnitId");
        QTest::addColumn<QJsonObject>("body");
        // The comma becomes a point here as well. An empty packaging id and an empty expected unit
        // are left out of the body instead of being sent as empty text.
        QTest::newRow("base unit, nothing expected")
            << "12,5"
            << ""
            << "" << QJsonObject { { "product_id", "P-1" }, { "quantity", "12.5" } };
        QTest::newRow("packaging and expected unit, blanks trimmed")
            << "  3 "
            << "pk-1"
            << "u-m"
            << QJsonObject { { "product_id", "P-1" }, { "quantity", "3" },
                   { "packaging_id", "pk-1" }, { "expected_unit_id", "u-m" } };
        // An empty quantity does not stop the request and, unlike the two optional ids, stays in
        // the body.
        QTest::newRow("empty quantity still asked")
            << ""
            << ""
            << "u-m"
            << QJsonObject { { "product_id", "P-1" }, { "quantity", "" },
                   { "expected_unit_id", "u-m" } };
    }

    void previewBody()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, packagingId);
        QFETCH(QString, expectedUnitId);
        QFETCH(QJsonObject, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kConversion, FakeResponse::json(conversionAnswer("P-1")));
        rig.packagings->preview("P-1", quantity, packagingId, expectedUnitId);
        QVERIFY(rig.idle());
        // One request and no more: a conversion check changes nothing on the server, so no list is
        // read after it.
        QCOMPARE(rig.sent(), QStringList { "POST " + kConversion });
        QCOMPARE(rig.server.lastRequest().json().toObject(), body);
        QCOMPARE(rig.packagings->conversion(), conversionAnswer("P-1").toVariantMap());
        // The conversion is announced last, after the controller has become idle, so a listener
        // can start the next request from inside that signal without meeting the busy gate.
        QCOMPARE(rig.log, QStringList({ "changed busy", "changed", "conversion" }));
        QVERIFY(!rig.packagings->failed());
    }

    void aFailedPreviewLeavesNoConversion()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kConversion, FakeResponse::json(conversionAnswer("P-1")));
        rig.packagings->preview("P-1", "2", "", "");
        QVERIFY(rig.idle());
        // Makes sure there is a result to lose; without it the checks further down would pass on a
        // conversion that was never there.
        QVERIFY(!rig.packagings->conversion().isEmpty());

        rig.server.on("POST", kConversion,
            FakeResponse::error(422, QStringLiteral("Miktar sıfırdan büyük olmalı.")).held());
        rig.log.clear();
        rig.packagings->preview("P-1", "0", "", "");
        // A new check forgets the previous conversion at once.
        QVERIFY(rig.packagings->conversion().isEmpty());
        QVERIFY(rig.held(1));
        // Made while the check of "0" is still held, so it is refused. The count of 2 below is
        // made up of the first check and the one of "0".
        rig.packagings->preview("P-1", "5", "", "");
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", kConversion), 2);
        QVERIFY(rig.packagings->conversion().isEmpty());
        QVERIFY(rig.packagings->failed());
        QVERIFY(
            rig.packagings->message().startsWith(QStringLiteral("Miktar sıfırdan büyük olmalı.")));
        // No "conversion": listeners of that signal are never told of a failed check, and the
        // refused call in between left no trace.
        QCOMPARE(rig.log, QStringList({ "changed busy", "changed" }));
    }

    void signOutDropsEverythingAndLateAnswersChangeNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.cached("P-1", QJsonArray { packaging("pk-1", "TOP-100") }));
        rig.server.on("GET", listPath("P-2"), FakeResponse::json(QJsonArray()).held());
        rig.server.on("POST", listPath("P-1"), FakeResponse::json(packaging("pk-2", "X")).held());
        // The definition goes first, since a write would be refused with the read of P-2 already
        // open. The read may follow, and both are then held across the sign-out.
        rig.packagings->create("P-1", { { "code", "X" }, { "base_quantity", "1" } });
        rig.packagings->load("P-2");
        QVERIFY(rig.held(2));
        QVERIFY(rig.packagings->busy());
        rig.log.clear();
        rig.session->logout();
        // Compared straight after logout() without waiting: the cache is emptied and the
        // controller idle at once, even though the server still holds two answers.
        QCOMPARE(rig.log, QStringList({ "catalogs", "changed" }));
        QVERIFY(!rig.packagings->busy());
        QVERIFY(rig.packagings->catalogs().isEmpty());
        QVERIFY(rig.packagings->conversion().isEmpty());
        QVERIFY(rig.packagings->message().isEmpty());
        QVERIFY(!rig.packagings->failed());
        // Both answers now arrive for a session that has ended. The unchanged log shows that
        // neither the definition nor the list is taken over.
        rig.server.releaseAll();
        // The controller stopped being busy at sign-out, so its own state cannot tell when the
        // late answers have come through; the rig waits for that separately.
        QVERIFY(rig.drained());
        QCOMPARE(rig.log, QStringList({ "catalogs", "changed" }));

        // Signed in again, a load counts from the start and is stored.
        QVERIFY(rig.signInAs());
        // Reads the very product whose earlier answer was thrown away, so anything left over from
        // the old session that still blocked it would show here.
        QVERIFY(rig.cached("P-2", QJsonArray { packaging("pk-3", "KUTU-20") }));
        QCOMPARE(codes(rig.packagings->catalogs().value("P-2")), QStringList { "KUTU-20" });
        QVERIFY(!rig.packagings->busy());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // The columns and the malformed bodies come from a shared helper; the shape given says
        // what the operation expects, a list for reads and an object for the conversion and the
        // definition.
        WrongShapes::addColumns();
        WrongShapes::addRows("list", AnswerReader::Shape::List);
        WrongShapes::addRows("conversion", AnswerReader::Shape::Object);
        // A conversion whose values have other types opens no confirmation.
        WrongShapes::addTypedRows("conversion", conversionAnswer("P-1"),
            { "product_id", "quantity_input", "unit_input", "quantity_base", "unit_base",
                "unit_id" });
        WrongShapes::addRows("create", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // Labelled as JSON, so the content type gives no hint and the body itself has to be
        // checked.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonArray kept { packaging("pk-1", "TOP-100") };
        QVERIFY(rig.cached("P-1", kept));

        if (op == "list") {
            rig.server.on("GET", listPath("P-1"), wrong);
            rig.packagings->load("P-1");
        } else if (op == "conversion") {
            rig.server.on("POST", kConversion, wrong);
            rig.packagings->preview("P-1", "2,5", "pk-1", "u-m");
        } else if (op == "create") {
            rig.server.on("POST", listPath("P-1"), wrong);
            rig.packagings->create("P-1", { { "code", "KUTU-20" }, { "base_quantity", "20" } });
            // A definition that may have been saved is not reported as saved;
            // the list is read again, and keeps its rows when that read fails.
            rig.server.on(
                "GET", listPath("P-1"), FakeResponse::text(R"({"items":[]})", "application/json"));
        }
        QVERIFY(rig.idle());
        // For the definition the reload's complaint comes after the uncertain sentence and a line
        // break. There is no word about the code being listed, as the list was not readable.
        QVERIFY2(
            WrongShapes::says(rig.packagings->message(),
                op == "create" ? ApiResult::answerUnreadableMessage() + kDefinitionAdvice + "\n"
                               : QString(),
                {}),
            qPrintable(rig.packagings->message()));
        QVERIFY(rig.packagings->failed());
        // The cached list is the one from before the bad answer, equal in every field and not just
        // of the same length.
        QCOMPARE(rig.packagings->catalogs().value("P-1"), QVariant(kept.toVariantList()));
        QVERIFY(rig.packagings->conversion().isEmpty());
        QVERIFY(rig.log.filter("saved").isEmpty());
        QVERIFY(!rig.log.contains("conversion"));
    }

    void rowsThatAreNoRecordsAreLeftOut()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Four elements, of which only the object is kept. It has neither unit nor quantity and is
        // still accepted, while null, text and number are skipped without failing the read.
        rig.server.on("GET", listPath("P-1"),
            FakeResponse::text(
                R"([{"id":"pk-1","code":"TOP-100"},null,"KUTU",3])", "application/json"));
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        QCOMPARE(codes(rig.packagings->catalogs().value("P-1")), QStringList { "TOP-100" });
    }

    // The product editor and the stock movement page share the outcome: it
    // names the view whose request it answers, also when another view
    // opened before the answer came, and the product it is about. A read
    // sent while no view was open is the view's open when it is answered.
    void outcomesNameTheViewAndProductThatAsked()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        const QString editor = rig.packagings->beginVisit("packagingEditor");
        rig.server.on(
            "POST", listPath("P-1"), FakeResponse::json(packaging("pk-2", "KUTU-20")).held());
        rig.packagings->create("P-1", { { "code", "KUTU-20" }, { "base_quantity", "20" } });
        QVERIFY(rig.held(1));
        // The editor closes while its definition is still open, and another view opens before the
        // answer comes.
        rig.packagings->endVisit(editor);
        const QString stock = rig.packagings->beginVisit("stockMovement");
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.packagings->message(), kSaved);
        // The owner was fixed when the request was sent, so the stock view does not receive a
        // message about something it never asked for.
        QCOMPARE(rig.packagings->outcomeOwner(), editor);
        QCOMPARE(rig.packagings->outcomeProduct(), QStringLiteral("P-1"));

        rig.server.on("POST", kConversion, FakeResponse::error(422, "Ambalaj pasif."));
        // A new request from the open view takes over the outcome, owner and product together.
        rig.packagings->preview("P-2", "3", "pk-9", "");
        QVERIFY(rig.idle());
        QCOMPARE(rig.packagings->outcomeOwner(), stock);
        QCOMPARE(rig.packagings->outcomeProduct(), QStringLiteral("P-2"));

        // With no view open, the next read has no owner at the time it is sent.
        rig.packagings->endVisit(stock);
        rig.server.on("GET", listPath("P-3"), FakeResponse::error(500, "Liste alınamadı.").held());
        rig.packagings->load("P-3");
        QVERIFY(rig.held(1));
        const QString again = rig.packagings->beginVisit("packagingEditor");
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.packagings->message(), QStringLiteral("Liste alınamadı."));
        // The read is credited to the view that was open when its answer came, the opposite of a
        // request sent from an open view, which keeps its sender.
        QCOMPARE(rig.packagings->outcomeOwner(), again);
        QCOMPARE(rig.packagings->outcomeProduct(), QStringLiteral("P-3"));
    }

    // A list read that answers well takes away the failure of the same
    // product's read; not another product's, nor a write's.
    void aGoodLoadTakesAwayItsOwnFailure_data()
    {
        // "reloaded" is the product read successfully after P-1 has failed, and "goes" whether the
        // failure disappears with it.
        QTest::addColumn<QString>("reloaded");
        QTest::addColumn<bool>("goes");
        QTest::newRow("the same product") << "P-1" << true;
        QTest::newRow("another product") << "P-2" << false;
    }
    void aGoodLoadTakesAwayItsOwnFailure()
    {
        QFETCH(QString, reloaded);
        QFETCH(bool, goes);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", listPath("P-1"), FakeResponse::error(500, "Liste alınamadı."));
        rig.packagings->load("P-1");
        QVERIFY(rig.idle());
        QVERIFY(rig.packagings->failed());
        // For P-1 this replaces the failing route with a good one. For P-2 the failure of P-1
        // stays unresolved, so its message has to remain.
        QVERIFY(rig.cached(reloaded, QJsonArray { packaging("pk-1", "TOP-100") }));
        QCOMPARE(rig.packagings->failed(), !goes);
        QCOMPARE(rig.packagings->message(), goes ? QString() : QStringLiteral("Liste alınamadı."));
        // The outcome names the product of the last read only if that read took the failure away;
        // otherwise it still points to P-1, which the message is about.
        QCOMPARE(rig.packagings->outcomeProduct(), goes ? reloaded : QStringLiteral("P-1"));
    }
};

// Runs the tests with a QCoreApplication, which provides the event loop for the requests without
// needing a display. The include below brings in the moc output, required because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPackagingController)

#include "tst_packagingcontroller.moc"
