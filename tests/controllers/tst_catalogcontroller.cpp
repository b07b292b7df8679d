/*
 * Drives a CatalogController against a fake HTTP server and checks the requests it sends, the
 * state it exposes and the order of its signals. A typical test signs in on a fresh rig, registers
 * an answer for a method and path, calls the controller, waits for it to settle, then compares the
 * request log, the signal log and the getters. Answers made with held() stay at the server until
 * released, so a test can look at the controller in mid-request or let answers arrive out of
 * order. Slots ending in _data fill the tables that Qt Test feeds, row by row, to the slot of the
 * same name.
 */
#include "CatalogController.h"
#include "ControllerRig.h"
#include "SlowFile.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

// Carries no host, because the tests compare it with request paths and raw targets as the fake
// server saw them.
const QString kBase = QStringLiteral("/api/v1/catalogs");
// Starts with a space because it is appended to another sentence. A held write must show its
// failure followed by this text, and a definite failure must not end with it.
const QString kUncertain = QStringLiteral(" Sonuç belirsiz; aynı işlemle tekrar kontrol edin.");
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
// The megabytes of these file sentences are binary ones: the table in fileChecks_data refuses a
// catalog JSON of 26214401 bytes, one more than 25 * 1024 * 1024.
const QString kJsonUnreadable
    = QStringLiteral("Katalog JSON dosyası okunamadı veya 25 MB sınırını aşıyor.");
// Told when the file could be read but does not hold a JSON object: an array, broken JSON and an
// empty file all end here, while a folder or a missing file gives the sentence above.
const QString kJsonInvalid = QStringLiteral("Geçerli Yarnelit katalog JSON dosyası seçin.");
const QString kWorkbookUnreadable
    = QStringLiteral("Tedarikçi Excel dosyası okunamadı veya 10 MB sınırını aşıyor.");
// Also what an empty package gets. An empty workbook or an empty PDF is sent to the server
// instead, so the three kinds of file do not share one rule for zero bytes.
const QString kPackageUnreadable
    = QStringLiteral("Katalog paketi okunamadı veya 90 MB sınırını aşıyor.");
const QString kPdfUnreadable = QStringLiteral("PDF dosyası okunamadı veya 90 MB sınırını aşıyor.");
const QByteArray kWorkbookType
    = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Makes ids "r-0", "r-1" and so on up to count - 1. The prefix tells a test whose answer is on
// show, for instance "old" against "new" when two reads race. The rate "5.0000" is the starting
// value that a saved supplier discount has to overwrite in the worksheet rows.
QJsonArray rows(int count, const QString &prefix = QStringLiteral("r"))
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject {
            { "id", QStringLiteral("%1-%2").arg(prefix).arg(i) }, { "discount_rate", "5.0000" } });
    return items;
}

// A map without "items" gives an empty list too, so an empty result means that no rows are shown,
// not that the page map is empty. A failed read of another page relies on this, as it drops the
// rows but keeps "page_size".
QStringList ids(const QVariantMap &page)
{
    QStringList out;
    for (const QVariant &row : page.value("items").toList())
        out << row.toMap().value("id").toString();
    return out;
}

// One page of a server plan.
QJsonObject planAnswer(const QString &id = QStringLiteral("pl-1"),
    const QString &kind = QStringLiteral("PRICES"), int pageSize = 20, int page = 1)
{
    // The hash and the row ids are derived from the arguments: plan "pl-1" on page 2 has hash
    // "h-pl-1" and rows "pl-1-p2-0" to "pl-1-p2-2". A test can therefore tell one page or plan
    // from another. The plan can be applied as it stands; tests that need it otherwise remove or
    // replace "can_apply".
    return QJsonObject { { "id", id }, { "kind", kind }, { "can_apply", true },
        { "expected_hash", "h-" + id }, { "total", 45 }, { "page", page },
        { "page_size", pageSize }, { "items", rows(3, id + "-p" + QString::number(page)) } };
}

// The length check matters because QUuid::fromString also accepts the form in braces, which is 38
// characters long. Text that does not parse gives a null UUID and fails the second half.
bool isUuid(const QString &text)
{
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

// The connection is closed in place of the 200 answer, so the client cannot tell whether the
// server acted on the request. A preview must treat this as a plain failure, since it records
// nothing.
FakeResponse closedWithoutReply()
{
    FakeResponse response = FakeResponse::empty(200);
    response.delivery = FakeResponse::Delivery::CloseWithoutReply;
    return response;
}

// The controller on the shared core, with a log of its signals.
struct Rig : ControllerRig
{
    // Wires the controller to the api and session of the base rig, then records its signals in the
    // order they are emitted. Tests compare that log exactly, so one extra or missing "changed" is
    // enough to fail them.
    Rig()
    {
        catalogs = std::make_unique<CatalogController>(&api, session.get());
        // Gives the base rig a way to ask this controller whether it is working; the base knows
        // nothing of the concrete controller.
        busy = [this] { return catalogs->busy(); };
        // Requests without a registered answer get an empty list and status 200. A test that only
        // looks at what was sent can thus skip registering anything, but an unexpected request
        // does not fail by itself: it shows up only where sent() or requestCount() is compared.
        server.setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() } });
        });
        QObject::connect(catalogs.get(), &CatalogController::changed, [this] { log << "changed"; });
        // The two texts make the order inside the controller visible. If "saved" were emitted
        // before the write was let go, the log would hold "saved while pending" and the exact
        // comparisons in the tests would fail.
        QObject::connect(catalogs.get(), &CatalogController::saved,
            [this] { log << (catalogs->pending() ? "saved while pending" : "saved"); });
        QObject::connect(catalogs.get(), &CatalogController::supplierDiscountSaved,
            [this](const QVariantMap &result) {
                log << "supplierDiscountSaved";
                discountResults << result;
            });
    }

    // The account has to be served before signIn() runs, since that is what answers it. The role
    // reaches the controller exactly as written here, which is how a lower-case "master" can be
    // tested. Callers wrap the result in QVERIFY, as a test on a failed sign-in would prove
    // nothing.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // A price preview answered with `answer`, waited for.
    bool planShown(const QJsonObject &answer = planAnswer())
    {
        // The preview goes to the prices path whatever "kind" the answer states, so this helper
        // can put a plan of any kind on show. Registering again replaces the earlier answer, and a
        // test may call it several times with different plans.
        server.on("POST", kBase + "/prices/preview", FakeResponse::json(answer));
        catalogs->previewPrices({ { "supplier_id", "s-1" } });
        return idle() && !catalogs->plan().isEmpty();
    }

    // A write left uncertain by a server error, so the controller holds it.
    bool writeKept()
    {
        // A 503 on a write does not say whether the rule was stored, so the controller keeps the
        // request for retry(). Tests use this state to check what is refused meanwhile, such as
        // another worksheet or a new page size, and what is still allowed, such as looking up a
        // code.
        server.on("PUT", kBase + "/rules/s-1/m-1", FakeResponse::error(503, "Bakımda."));
        catalogs->saveRule("s-1", "m-1", { { "discount_rate", "10" } });
        return idle() && catalogs->pending();
    }

    // Sends nothing and emits nothing: what every refused call must do.
    bool quiet(const std::function<void()> &call)
    {
        // Three things are compared because each catches what the others miss. A request just
        // started has not reached the server when the call returns, so the server's count alone
        // would not show it; the in-flight count does. The log is cleared first, so a caller that
        // still needs earlier signals must read them before coming here.
        const int before = server.requestCount();
        const int flying = api.inFlightCount();
        log.clear();
        call();
        return api.inFlightCount() == flying && log.isEmpty() && server.requestCount() == before;
    }

    // Being a member of the derived struct, the controller is destroyed before the base rig's api
    // and session, which it was given pointers to. Moving it into a longer-lived place would break
    // that order.
    std::unique_ptr<CatalogController> catalogs;
    QVariantList discountResults;
};

// Files of the test's own folder; large ones sparse.
struct Files
{
    // Stops the whole run with qFatal on failure, because QVERIFY returns without a value and
    // cannot be used in a function that returns one. The file is closed, and so flushed, when the
    // QFile leaves scope, before the caller can use the URL.
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return QUrl::fromLocalFile(file.fileName());
    }

    // Grows the file with resize() instead of writing the bytes, so the rows just above 90 MiB
    // need no buffer of that size in the test. The content reads as zeros, which is enough where
    // only the size is judged. A size of 0 gives an empty file.
    QUrl sized(const QString &name, qint64 size)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            qFatal("cannot size %s", qPrintable(name));
        return QUrl::fromLocalFile(file.fileName());
    }

    // A folder has a valid local URL and exists, yet cannot be read as a file. It therefore passes
    // a mere existence check and must be caught when the controller tries to read it.
    QUrl folder(const QString &name)
    {
        QDir(dir.path()).mkdir(name);
        return QUrl::fromLocalFile(dir.filePath(name));
    }

    // Removes the folder and its content when the struct goes out of scope, so the URLs handed out
    // are good only as long as the Files object lives.
    QTemporaryDir dir;
};

} // namespace

// Lets FakeResponse travel through the QVariant-based table columns that addColumn and QFETCH use.
// It stands outside the unnamed namespace because the macro specialises a Qt template at global
// scope, and before the class because the template must be specialised before its first use.
Q_DECLARE_METATYPE(FakeResponse)

class TestCatalogController : public QObject
{
    Q_OBJECT

private slots:
    // -----------------------------------------------------------------------
    // Lists

    void loadTargets_data()
    {
        // The target column is the raw request line, not a decoded query, so it fixes the order of
        // the query items and their percent-encoding as well as their values. An empty status
        // leaves its item out, while an empty search is still sent as "search=".
        QTest::addColumn<QString>("catalogId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("target");

        // Two corrections in one row: the blanks around the search go, and page 0 becomes page 1,
        // the lowest page that is sent.
        QTest::newRow("catalog list, trimmed search, page 0")
            << ""
            << "  abc  " << 0 << ""
            << "/api/v1/catalogs?search=abc&page=1&page_size=20";
        QTest::newRow("entries of one catalog with a status")
            << "c1"
            << "" << 2 << "REVIEW"
            << "/api/v1/catalogs/c1/entries?search=&page=2&page_size=20&status=REVIEW";
        // Characters that would change the meaning of the URL have to be encoded: a bare & or =
        // would split the query, # would start a fragment, and + is read as a space by many
        // servers. The letter ğ goes out as its two UTF-8 bytes, C4 9F. Page -3 becomes 1.
        QTest::newRow("query values arrive as typed")
            << ""
            << "A+B & C=D ğ#" << -3 << "A&B"
            << "/api/v1/catalogs?search=A%2BB%20%26%20C%3DD%20%C4%9F%23&page=1&page_size=20"
               "&status=A%26B";
        // The slash and the question mark of the id are encoded, so the id cannot add a path
        // segment or start the query early. An id that consists of dots alone cannot be handled
        // this way and is refused, as the next table shows.
        QTest::newRow("catalog id is one encoded segment")
            << "../c 1?x"
            << "" << 1 << ""
            << "/api/v1/catalogs/..%2Fc%201%3Fx/entries?search=&page=1&page_size=20";
        // The order of the two steps shows in the count. Trimmed first, the 200 letters are cut to
        // 128; cut first, the two blanks would take up room and only 126 letters would be left.
        // The limit counts characters, not bytes: each ş is two bytes in UTF-8, so the encoded
        // text is 128 times "%C5%9F".
        QTest::newRow("long search cut to 128 characters after trimming")
            << ""
            << "  " + QString(200, QChar(0x015F)) << 1 << ""
            << "/api/v1/catalogs?search=" + QString("%C5%9F").repeated(128)
                + "&page=1&page_size=20";
    }

    void loadTargets()
    {
        QFETCH(QString, catalogId);
        QFETCH(QString, search);
        QFETCH(int, page);
        QFETCH(QString, status);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs("MANAGER"));
        // The controller must be busy and have told so once by the time load() returns, before the
        // event loop has run. A window can then disable its buttons in the same turn. The second
        // "changed" comes with the answer, after this comparison.
        rig.catalogs->load(catalogId, search, page, status);
        QVERIFY(rig.catalogs->busy());
        QCOMPARE(rig.log, QStringList { "changed" });
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + target });
        QVERIFY(rig.server.lastRequest().body.isEmpty());
    }

    void refusedLoadsSendNothing_data()
    {
        // An empty role means that the test skips signing in. Ids of one or two dots are refused
        // outright because URL handling resolves them as path segments and dots are not changed by
        // percent-encoding, so ".." would lead to a different resource.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("catalogId");
        QTest::newRow("seller") << "SELLER"
                                << "";
        QTest::newRow("role gate is case-sensitive") << "master"
                                                     << "c1";
        QTest::newRow("signed out") << ""
                                    << "";
        QTest::newRow("dot as catalog id") << "ADMIN"
                                           << ".";
        QTest::newRow("two dots as catalog id") << "ADMIN"
                                                << "..";
    }

    void refusedLoadsSendNothing()
    {
        QFETCH(QString, role);
        QFETCH(QString, catalogId);
        Rig rig;
        if (!role.isEmpty())
            QVERIFY(rig.signInAs(role));
        // Signs in with a real session where the row names a role, so that what stops the call is
        // the role or the id and not a lack of a session.
        QVERIFY(rig.quiet([&] { rig.catalogs->load(catalogId, "abc", 1); }));
        QVERIFY(!rig.catalogs->busy());
        QVERIFY(rig.sent().isEmpty());
    }

    void boundedPageKeepsOnePage_data()
    {
        // The rows describe one formula: take the stated page size, or 20 if there is none, raise
        // it to at least 1, lower it to the size asked for, and keep that many items from the
        // front. Stated 30 and asked 50 with 40 items keeps 30; stated 600 and asked 20 keeps 20.
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<int>("asked"); // the page size the list asked for
        QTest::addColumn<int>("kept"); // items kept; -1: the reply as it came

        // An undefined size leaves the key out of the reply altogether, which is a different case
        // from a stated 0: the first falls back to 20 and the second is raised to 1.
        auto page = [](const QJsonValue &size, int count) {
            QJsonObject reply { { "items", rows(count) }, { "total", 900 } };
            if (!size.isUndefined())
                reply.insert("page_size", size);
            return QJsonValue(reply);
        };
        QTest::newRow("page_size 500 and 500 items") << page(500, 500) << 100 << 100;
        QTest::newRow("no page_size keeps 20") << page(QJsonValue::Undefined, 30) << 100 << 20;
        QTest::newRow("page_size 10 and 15 items") << page(10, 15) << 100 << 10;
        QTest::newRow("page_size 0 keeps one") << page(0, 5) << 100 << 1;
        QTest::newRow("negative page_size keeps one") << page(-4, 5) << 100 << 1;
        QTest::newRow("fewer items than page_size") << page(50, 7) << 100 << 7;
        // A server that ignores the page size states what it sent: the page
        // asked for is what is kept.
        QTest::newRow("asked 20, 600 stated and sent") << page(600, 600) << 20 << 20;
        QTest::newRow("asked 50, 30 stated") << page(30, 40) << 50 << 30;
        QTest::newRow("no items: as it came")
            << QJsonValue(QJsonObject { { "supplier_id", "s-1" }, { "total", 3 } }) << 20 << -1;
    }

    void boundedPageKeepsOnePage()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(int, asked);
        QFETCH(int, kept);
        // A static function, so this needs neither a server nor a session. A reply without "items"
        // comes back unchanged and gains no "items_sent" key.
        const QVariantMap page = CatalogController::boundedPage(reply, asked);
        if (kept < 0) {
            QCOMPARE(page, reply.toObject().toVariantMap());
            return;
        }
        // The expectation is built from the reply itself, so the other fields, such as the total
        // of 900, have to pass through untouched. Only the items are cut, and one key is added:
        // 500 items cut to 100 give "items_sent" 500, while 7 items that all fit give 0.
        QVariantMap expected = reply.toObject().toVariantMap();
        const QVariantList items = expected.value("items").toList();
        expected.insert("items", items.mid(0, kept));
        // The pager says how many came when they were more than the page.
        expected.insert("items_sent", items.size() > kept ? items.size() : 0);
        QCOMPARE(page, expected);
    }

    void boundedPageOfANonObjectIsEmpty()
    {
        // An array is not wrapped into a page, nor is a missing value turned into an empty list
        // with a size; both give a map without a single key.
        QVERIFY(CatalogController::boundedPage(QJsonArray { 1, 2 }, 20).isEmpty());
        QVERIFY(CatalogController::boundedPage(QJsonValue(), 20).isEmpty());
    }

    // A read of the page shown (catalogs, or one catalog's entries) that
    // fails, or answers in another shape, leaves it under its message; a
    // failed read of another search and page shows none of its rows.
    void loadStoresOnePageOrKeepsTheShownOne_data()
    {
        // An empty message stands for an answer of the wrong shape. The exact sentence is then not
        // written in the table but checked through WrongShapes::unusable.
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sameQuery");
        const FakeResponse broken = FakeResponse::error(503, "Katalog listesi okunamıyor.");
        // The same five cases run for both lists, because the two have separate paths but share
        // the shown page and its rules.
        for (const QString &catalog : { QString(), QStringLiteral("c1") }) {
            const QByteArray list = catalog.isEmpty() ? "catalogs" : "entries";
            QTest::addRow("%s: server error", list.constData())
                << catalog << broken << "Katalog listesi okunamıyor." << true;
            QTest::addRow("%s: not an object", list.constData())
                << catalog << FakeResponse::json(rows(2, "x")) << QString() << true;
            // Here the answer is an object, as it should be, and only the type of "items" is
            // wrong. It must count as a failure and not as an empty page, or the shown rows would
            // vanish.
            QTest::addRow("%s: items not a list", list.constData())
                << catalog << FakeResponse::json(QJsonObject { { "items", "x" }, { "total", 3 } })
                << QString() << true;
            QTest::addRow("%s: another page, server error", list.constData())
                << catalog << broken << "Katalog listesi okunamıyor." << false;
            QTest::addRow("%s: another page, not an object", list.constData())
                << catalog << FakeResponse::json(rows(2, "x")) << QString() << false;
        }
    }

    void loadStoresOnePageOrKeepsTheShownOne()
    {
        QFETCH(QString, catalog);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(bool, sameQuery);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QString path = catalog.isEmpty() ? kBase : kBase + "/" + catalog + "/entries";
        // The first answer states 500 and sends 130 rows, yet the page keeps pageSize() of them.
        // This page is what the failed read that follows must leave alone or clear.
        rig.server.on("GET", path,
            FakeResponse::json(QJsonObject { { "items", rows(130) }, { "page_size", 500 } }));
        rig.catalogs->load(catalog);
        QVERIFY(rig.idle());
        // The page asked for, however many rows the answer states and sends.
        const QVariantMap shown = rig.catalogs->data();
        QCOMPARE(ids(shown).size(), rig.catalogs->pageSize());
        QVERIFY(!rig.catalogs->failed());

        // Registering the same method and path again replaces the earlier answer, so one rig can
        // give a good page, then a failure, then a good page.
        rig.server.on("GET", path, answer);
        if (sameQuery)
            rig.catalogs->load(catalog);
        else
            rig.catalogs->load(catalog, "kablo", 2, catalog.isEmpty() ? QString() : "REVIEW");
        // The page shown stays while the next one is read.
        QCOMPARE(rig.catalogs->data(), shown);
        QVERIFY(rig.idle());
        // A read that fails differs from a write that fails in one respect tested here: nothing is
        // kept for retry(), as reading again is harmless.
        QVERIFY(rig.catalogs->failed());
        // A read adds no sentence and keeps nothing to send again.
        QVERIFY2(message.isEmpty() ? WrongShapes::unusable(rig.catalogs->message())
                                   : rig.catalogs->message() == message,
            qPrintable(rig.catalogs->message()));
        QVERIFY(!rig.catalogs->pending());
        // When the same query fails, the rows still belong to what the user asked for and stay.
        // When another search, page or status fails, the old rows would stand under the wrong
        // query, so they go, while "page_size" is carried over in the otherwise emptied page.
        if (sameQuery) {
            QCOMPARE(rig.catalogs->data(), shown);
        } else {
            QVERIFY(ids(rig.catalogs->data()).isEmpty());
            QCOMPARE(rig.catalogs->data().value("page_size"), shown.value("page_size"));
        }

        // A good answer replaces the page and takes the failure away.
        rig.server.on("GET", path, FakeResponse::json(QJsonObject { { "items", rows(1, "n") } }));
        // The query differs from both earlier ones, which shows that the state left by a failure
        // does not stop the next read.
        rig.catalogs->load(catalog, "kablo", 2);
        QVERIFY(rig.idle());
        QVERIFY(!rig.catalogs->failed());
        QCOMPARE(ids(rig.catalogs->data()), QStringList { "n-0" });
    }

    // Another list never shows the rows of the one before, also when it fails.
    void anotherListDoesNotShowTheRowsBefore()
    {
        // Within one list the old page stays until the answer comes; between lists it goes at
        // once. The first check of data() therefore stands directly after load(), before the event
        // loop has run, and the second one after the failure.
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase, FakeResponse::json(QJsonObject { { "items", rows(3) } }));
        rig.catalogs->load();
        QVERIFY(rig.idle());
        rig.server.on("GET", kBase + "/c1/entries", FakeResponse::error(500, "Yok."));
        rig.catalogs->load("c1");
        QVERIFY(rig.catalogs->data().isEmpty());
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->data().isEmpty());
        QCOMPARE(rig.catalogs->message(), QStringLiteral("Yok."));

        // Nor does a list read after a worksheet.
        rig.server.on("GET", kBase + "/c1/worksheet",
            FakeResponse::json(QJsonObject { { "items", rows(2, "w") } }));
        // The worksheet fills the same data() as the two lists. Without clearing on the change,
        // worksheet rows would be taken for catalogs when the catalog read fails.
        rig.catalogs->loadWorksheet("c1", "s1");
        QVERIFY(rig.idle());
        rig.server.on("GET", kBase, FakeResponse::error(500, "Yok."));
        rig.catalogs->load();
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->data().isEmpty());
    }

    // An entry's price stands only in its currency: a price below zero, a
    // currency the client does not know, or a price whose currency is
    // missing, leaves the entry without a price (shown as missing, nothing
    // priced from it); the rest of the entry and the other entries stand.
    void entryPricesStandOnlyInTheirCurrency_data()
    {
        // Two kinds of nothing are told apart. An invalid QVariant means that the key is gone from
        // the entry, and a QVariant holding nullptr means that the JSON null of the source was
        // kept as it came.
        QTest::addColumn<QJsonValue>("price");
        QTest::addColumn<QJsonValue>("currency");
        QTest::addColumn<QVariant>("priceKept");
        QTest::addColumn<QVariant>("currencyKept");
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("as the catalog gives it")
            << QJsonValue("14.2000") << QJsonValue("EUR") << QVariant("14.2000") << QVariant("EUR");
        // An unknown currency takes the price with it, since an amount without a known unit says
        // nothing. The reverse does not hold: a price below zero is dropped but a known currency
        // beside it stays.
        QTest::newRow("below zero, in a currency not known")
            << QJsonValue("-14.20") << QJsonValue("XYZ") << QVariant() << QVariant();
        QTest::newRow("in a currency not known")
            << QJsonValue("14.20") << QJsonValue("XYZ") << QVariant() << QVariant();
        QTest::newRow("below zero")
            << QJsonValue("-14.20") << QJsonValue("EUR") << QVariant() << QVariant("EUR");
        QTest::newRow("without its currency")
            << QJsonValue("14.20") << none << QVariant() << QVariant();
        QTest::newRow("null, the source gives none")
            << QJsonValue(QJsonValue::Null) << QJsonValue("EUR") << QVariant::fromValue(nullptr)
            << QVariant("EUR");
    }

    void entryPricesStandOnlyInTheirCurrency()
    {
        QFETCH(QJsonValue, price);
        QFETCH(QJsonValue, currency);
        QFETCH(QVariant, priceKept);
        QFETCH(QVariant, currencyKept);
        Rig rig;
        QVERIFY(rig.signInAs());
        QJsonObject entry { { "id", "e-1" }, { "manufacturer_code", "NYA-1" },
            { "name", "NYA 1x1,5" }, { "unit_price", price } };
        // Leaves the key out for the row without a currency, so the controller sees an answer that
        // lacks the field and not one that holds a null.
        if (!currency.isUndefined())
            entry.insert("currency", currency);
        const QJsonObject other { { "id", "e-2" }, { "unit_price", "3.5000" },
            { "currency", "USD" } };
        rig.server.on("GET", kBase + "/c1/entries",
            FakeResponse::json(
                QJsonObject { { "items", QJsonArray { entry, other } }, { "total", 2 } }));
        rig.catalogs->load("c1");
        QVERIFY(rig.idle());
        QVERIFY(!rig.catalogs->failed());
        const QVariantList items = rig.catalogs->data().value("items").toList();
        QCOMPARE(items.size(), 2);
        // The name is checked beside the two values because the entry itself has to survive the
        // loss of its price. Reading a removed key gives an invalid QVariant, which is what the
        // table expects for a dropped value.
        const QVariantMap shown = items.at(0).toMap();
        QCOMPARE(shown.value("name").toString(), QStringLiteral("NYA 1x1,5"));
        QCOMPARE(shown.value("unit_price"), priceKept);
        QCOMPARE(shown.value("currency"), currencyKept);
        QCOMPARE(items.at(1).toMap().value("unit_price").toString(), QStringLiteral("3.5000"));
    }

    void newerListReadWins()
    {
        // Holds two different reads at once and lets the older one answer first. A plan page that
        // is out must give way to a list read: its answer is dropped without a signal and without
        // touching the plan shown.
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown(planAnswer("pl-1", "PRICES")));
        const QVariantMap shown = rig.catalogs->plan();
        rig.server.on("GET", kBase + "/plans/pl-1",
            FakeResponse::json(planAnswer("pl-1", "PRICES", 20, 2)).held());
        rig.server.on("GET", kBase + "/c1/entries",
            FakeResponse::json(QJsonObject { { "items", rows(2, "e") } }).held());
        rig.catalogs->planPage(2);
        QVERIFY(rig.held(1));
        // A list read while the plan page is out is sent, and the page's answer goes.
        rig.catalogs->load("c1");
        QVERIFY(rig.held(2));
        rig.log.clear();
        // Index 0 is the oldest held answer, here the plan page. Once it has gone the list answer
        // moves up to index 0, which is why the same call further down releases the other one.
        rig.server.release(0);
        // Waits for the in-flight count to fall to one, so the plan page's answer has been taken
        // in before the checks. Checking straight after the release would pass even if the answer
        // still changed something later.
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.catalogs->busy());
        QCOMPARE(rig.catalogs->plan(), shown);
        rig.server.release(0);
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.catalogs->data()), QStringList({ "e-0", "e-1" }));
        QCOMPARE(rig.catalogs->plan(), shown);

        // Of two list reads only the later one's answer is kept.
        rig.server.on("GET", kBase + "/c1/entries",
            FakeResponse::json(QJsonObject { { "items", rows(1, "old") } }).held());
        // The earlier answer is held while the later read is answered at once, under another
        // search. Whichever of the two arrives first, the row of the later read has to be the one
        // left at the end.
        rig.catalogs->load("c1");
        QVERIFY(rig.held(1));
        rig.server.on("GET", kBase + "/c1/entries",
            FakeResponse::json(QJsonObject { { "items", rows(1, "new") } }));
        rig.catalogs->load("c1", "x");
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.catalogs->data().size() > 0; }));
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QCOMPARE(ids(rig.catalogs->data()), QStringList { "new-0" });
    }

    void pageSizeChoices_data()
    {
        // The sizes taken are 20, 50 and 100; others are ignored without a message. The column
        // "after" doubles as the test for the signal, since each row that ends at 20 also expects
        // no "changed".
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("state"); // "idle", "busy" or "pending"
        QTest::addColumn<int>("after");
        QTest::newRow("30 is no choice") << 30 << "idle" << 20;
        QTest::newRow("0 is no choice") << 0 << "idle" << 20;
        QTest::newRow("50") << 50 << "idle" << 50;
        QTest::newRow("100") << 100 << "idle" << 100;
        QTest::newRow("the current size emits nothing") << 20 << "idle" << 20;
        QTest::newRow("50 while busy") << 50 << "busy" << 20;
        QTest::newRow("50 while a write is kept") << 50 << "pending" << 20;
    }

    void pageSizeChoices()
    {
        QFETCH(int, size);
        QFETCH(QString, state);
        QFETCH(int, after);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A held list read keeps the controller busy for as long as the test needs. In both of
        // these states the size is left at 20, so the page shown and the request under way still
        // agree with pageSize().
        if (state == "busy") {
            rig.server.on("GET", kBase, FakeResponse::json(QJsonObject()).held());
            rig.catalogs->load();
            QVERIFY(rig.held(1));
        } else if (state == "pending") {
            QVERIFY(rig.writeKept());
        }
        const int sent = rig.server.requestCount();
        rig.log.clear();
        rig.catalogs->setPageSize(size);
        QCOMPARE(rig.catalogs->pageSize(), after);
        QCOMPARE(rig.log, after != 20 ? QStringList { "changed" } : QStringList());
        // The caller reads again; the size alone sends nothing.
        QCOMPARE(rig.server.requestCount(), sent);
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        // A size that was accepted has to show in the next request, not only in the getter.
        if (after != 20) {
            rig.catalogs->load();
            QVERIFY(rig.idle());
            QCOMPARE(rig.server.lastRequest().queryValue("page_size"), QString::number(after));
        }
    }

    // -----------------------------------------------------------------------
    // The write protocol
    // A preview records nothing: failed after it reached the server, it says
    // what went wrong, holds nothing, and the next preview goes at once with
    // a new key.
    void failedPreviewHoldsNothing_data()
    {
        // Builds eight rows, four failures for each of the two ways a preview is sent. The
        // messages do not differ between the two, though a file upload and a JSON preview carry
        // their key and content in different places.
        QTest::addColumn<bool>("upload");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");

        for (const bool upload : { false, true }) {
            const QString what = upload ? "file upload: " : "json preview: ";
            QTest::newRow(qPrintable(what + "no answer"))
                << upload << closedWithoutReply()
                << "Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.";
            QTest::newRow(qPrintable(what + "server error"))
                << upload << FakeResponse::error(500, "Geçici sunucu hatası.")
                << "Geçici sunucu hatası.";
            QTest::newRow(qPrintable(what + "payment required"))
                << upload << FakeResponse::error(402, "Lisans süresi doldu.")
                << "Lisans süresi doldu.";
            // The status says success but the body is plain text, so no plan can be read from it.
            // Since a preview records nothing, this gives the general sentence and not one about
            // an uncertain outcome.
            QTest::newRow(qPrintable(what + "success that is no JSON"))
                << upload << FakeResponse::text("tamam", "text/plain")
                << "Sunucu isteği tamamlayamadı. Yeniden deneyin.";
        }
    }

    void failedPreviewHoldsNothing()
    {
        QFETCH(bool, upload);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        const QString path = upload ? kBase + "/imports/xlsx" : kBase + "/prices/preview";
        rig.server.on("POST", path, answer);
        // The same call is made twice, first against the failing answer and then against a good
        // one. The workbook is written anew on each call, which leaves its content the same, so a
        // changed key cannot be explained by a changed file.
        const auto preview = [&] {
            if (upload)
                rig.catalogs->previewWorkbook(
                    files.write("şablon 1.xlsx", "PK\x03\x04 workbook"), "PRICES");
            else
                rig.catalogs->previewPrices(
                    { { "supplier_id", "s-1" }, { "markup_rate", "25.5" } });
        };
        preview();
        QVERIFY(rig.catalogs->busy());
        QVERIFY(rig.idle());
        // This is where a preview parts from a write. After a 500 or a lost answer a write would
        // be held for retry(), but here there is nothing that could have been saved, and the
        // message must not suggest it.
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(rig.catalogs->failed());
        QCOMPARE(rig.catalogs->message(), message);
        QVERIFY(!rig.catalogs->message().contains("kaydedilmiş olabilir"));

        rig.server.on("POST", path, FakeResponse::json(planAnswer()));
        preview();
        QVERIFY(rig.idle());
        const QList<FakeRequest> sent = rig.server.requestsTo(path);
        QCOMPARE(sent.size(), 2);
        // A file upload has the bare file as its body, so its key travels in the query string. A
        // JSON request carries the key inside its body.
        const auto keyOf = [upload](const FakeRequest &request) {
            return upload ? request.queryValue("idempotency_key")
                          : request.json().toObject().value("idempotency_key").toString();
        };
        // Two different keys show that the second preview is a request of its own and not a repeat
        // of the first, which the server could otherwise answer with the earlier result.
        QVERIFY(isUuid(keyOf(sent.at(0))));
        QVERIFY(keyOf(sent.at(0)) != keyOf(sent.at(1)));
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(!rig.catalogs->failed());
        QCOMPARE(rig.catalogs->plan().value("id").toString(), QStringLiteral("pl-1"));
    }

    // A plan the server no longer knows: nothing applied, its apply off,
    // and the page says to preview again.
    void planGoneTurnsItsApplyOff()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown());
        const QString id = rig.catalogs->plan().value("id").toString();
        const QString path = kBase + "/prices/" + id + "/apply";
        // The server's own words for the 404 are too general to act on, so the controller replaces
        // them with a sentence that says nothing was changed and to preview again.
        rig.server.on("POST", path, FakeResponse::error(404, "Kaynak bulunamadı."));
        rig.catalogs->applyPlan();
        QVERIFY(rig.idle());
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(rig.catalogs->failed());
        QCOMPARE(rig.catalogs->message(),
            QStringLiteral("Bu önizleme sunucuda artık yok; uygulamanız hiçbir değişiklik yapmadı. "
                           "Önizlemeyi yeniden yapıp sonra uygulayın."));
        // The plan stays on show but its "can_apply" is turned off locally. That alone makes the
        // second applyPlan() a quiet no-op, and the server has seen one apply request in total.
        QCOMPARE(rig.catalogs->plan().value("can_apply").toBool(), false);
        QVERIFY(rig.quiet([&] { rig.catalogs->applyPlan(); }));
        QCOMPARE(rig.server.requestsTo(path).size(), 1);
        QVERIFY(!rig.log.contains("saved"));
    }

    void definiteFailureDropsTheWrite_data()
    {
        // Both answers settle the matter: a 409 and a 422 say that the server refused the request,
        // so nothing was stored and nothing needs to be retried. Compare the 503 in writeKept(),
        // which leaves the outcome open.
        QTest::addColumn<bool>("upload");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        for (const bool upload : { false, true }) {
            const QString what = upload ? "file upload: " : "json write: ";
            QTest::newRow(qPrintable(what + "conflict"))
                << upload << FakeResponse::error(409, "Katalog bu arada değişti.")
                << "Katalog bu arada değişti.";
            // An empty message marks the row whose text is checked in part. The server names the
            // field "body.discount_rate", and the user has to see it under its Turkish label
            // instead.
            QTest::newRow(qPrintable(what + "invalid fields"))
                << upload
                << FakeResponse::error(
                       422, "Gönderilen bilgiler geçersiz.", { "body.discount_rate" })
                << "";
        }
    }

    void definiteFailureDropsTheWrite()
    {
        QFETCH(bool, upload);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        const QUrl workbook = files.write("a.xlsx", "PK workbook");
        const QString path = upload ? kBase + "/imports/xlsx" : kBase + "/suppliers/s-1/discount";
        rig.server.on("POST", path, answer);
        // The values are the same on both calls, so the difference between the two keys below
        // comes from the controller treating the second call as new work.
        auto send = [&] {
            if (upload)
                rig.catalogs->previewWorkbook(workbook);
            else
                rig.catalogs->saveSupplierDiscount("s-1", "12.5", 3);
        };
        send();
        QVERIFY(rig.idle());
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(rig.catalogs->failed());
        QVERIFY(!rig.catalogs->message().endsWith(kUncertain));
        if (message.isEmpty())
            QVERIFY(rig.catalogs->message().contains(QStringLiteral("İskonto oranı")));
        else
            QCOMPARE(rig.catalogs->message(), message);
        // With nothing held, retry() has nothing to send and must not repeat the refused write.
        QVERIFY(rig.quiet([&] { rig.catalogs->retry(); }));

        // Sent again, the write is a new one with a new key.
        send();
        QVERIFY(rig.idle());
        const QList<FakeRequest> sent = rig.server.requestsTo(path);
        QCOMPARE(sent.size(), 2);
        auto keyOf = [upload](const FakeRequest &request) {
            return upload ? request.queryValue("idempotency_key")
                          : request.json().toObject().value("idempotency_key").toString();
        };
        QVERIFY(isUuid(keyOf(sent.at(1))));
        QVERIFY(keyOf(sent.at(0)) != keyOf(sent.at(1)));
    }

    void writesNeedTheRoleGateAndAnIdleController()
    {
        // Three reasons to refuse are tried in turn: no session, a role that may not write, and a
        // controller that is busy. The last needs its own rig, signed in with a role that passes
        // the gate, so that being busy is the one thing left to stop the call.
        Rig rig;
        QVERIFY(rig.quiet([&] { rig.catalogs->previewPrices({}); }));
        QVERIFY(rig.signInAs("SELLER"));
        QVERIFY(rig.quiet([&] {
            rig.catalogs->previewPrices({});
            rig.catalogs->previewManual({});
            rig.catalogs->previewShelf({});
            rig.catalogs->saveRule("s-1", "m-1", {});
            rig.catalogs->saveSupplierDiscount("s-1", "1", 1);
            rig.catalogs->link({ { "id", "e-1" } }, { { "id", "p-1" } });
            rig.catalogs->retry();
        }));
        QVERIFY(rig.sent().isEmpty());

        Rig busy;
        QVERIFY(busy.signInAs("ADMIN"));
        busy.server.on("GET", kBase, FakeResponse::json(QJsonObject()).held());
        busy.catalogs->load();
        QVERIFY(busy.held(1));
        QVERIFY(busy.quiet([&] { busy.catalogs->previewManual({ { "a", 1 } }); }));
        busy.server.releaseAll();
        QVERIFY(busy.idle());
    }

    void jsonWritesCarryTheirValuesAndAFreshKey()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // One answer that each of these writes can show.
        rig.server.setFallback([](const FakeRequest &) {
            // The calls share one rig and the answer has to satisfy each of them: "items" for the
            // previews, "rule" for the saved rule, the supplier fields for the discount. A write
            // answered with too little would be held, and the held write would get in the way of
            // the next case.
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() },
                { "rule", QJsonObject { { "id", "ru-1" } } }, { "supplier_id", "s-1" },
                { "discount_rate", "7.5" }, { "revision", 1 } });
        });
        struct Case
        {
            std::function<void()> call;
            QByteArray method;
            QString path;
            QJsonObject body; // without the key
        };
        // The first case passes a key of its own, "mine". It has to be replaced, because the check
        // below wants a UUID in that place. Values are otherwise sent as typed, so "10,5" keeps
        // its comma, and a revision of 0 is sent and not left out.
        const QList<Case> cases {
            { [&] {
                 rig.catalogs->previewManual(
                     { { "price", "10,5" }, { "idempotency_key", "mine" } });
             },
                "POST", kBase + "/manual-prices/preview", { { "price", "10,5" } } },
            { [&] {
                 rig.catalogs->previewShelf({ { "warehouse_id", "w-1" } });
             },
                "POST", kBase + "/stock/preview", { { "warehouse_id", "w-1" } } },
            { [&] {
                 rig.catalogs->saveRule("s 1", "m/1", { { "markup_rate", "30" } });
             },
                "PUT", kBase + "/rules/s%201/m%2F1", { { "markup_rate", "30" } } },
            { [&] { rig.catalogs->saveSupplierDiscount("s-1", "7.5", 0); }, "POST",
                kBase + "/suppliers/s-1/discount",
                { { "discount_rate", "7.5" }, { "expected_revision", 0 } } },
        };
        for (const Case &c : cases) {
            // Clearing first makes sure that lastRequest() belongs to this case and is not left
            // over from the one before, should the call send nothing.
            rig.server.clearRequests();
            c.call();
            QVERIFY(rig.idle());
            const FakeRequest request = rig.server.lastRequest();
            QCOMPARE(request.method, c.method);
            QCOMPARE(QString::fromLatin1(request.target), c.path);
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            // Taking the key out checks it and removes it in one step. The rest must then equal
            // the expected body exactly, so an extra field fails as well.
            QJsonObject body = request.json().toObject();
            QVERIFY(isUuid(body.take("idempotency_key").toString()));
            QCOMPARE(body, c.body);
            // Compact JSON, as the server receives it.
            QVERIFY(!request.body.contains('\n'));
        }
    }

    void successSignalsComeBeforeChanged()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("PUT", kBase + "/entries/e-1/product",
            FakeResponse::json(QJsonObject { { "id", "e-1" } }));
        // The first "changed" tells that the controller became busy. At the end "saved" precedes
        // the second "changed", so a listener that reloads on "saved" acts before the page
        // redraws. The log text "saved" also shows that the write was no longer pending at that
        // moment.
        rig.catalogs->link({ { "id", "e-1" } }, { { "id", "p-1" } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.log, QStringList({ "changed", "saved", "changed" }));
        QCOMPARE(rig.catalogs->message(), QStringLiteral("Üretici kodu ürünle eşleştirildi."));
        QVERIFY(!rig.catalogs->failed());
    }

    // A link is told as made only from an answer that names its entry and
    // carries the revision the next link goes with as a count: anything
    // else is held as of unknown outcome, never told as linked.
    void linkToldOnlyFromItsEntry_data()
    {
        // Each of these comes with status 200, so the status alone is not taken as proof. The last
        // two name the right entry but carry a revision that could not be sent as
        // "expected_revision" with the next link.
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("empty") << QJsonObject {};
        QTest::newRow("entry id as a number") << QJsonObject { { "id", 1 } };
        QTest::newRow("revision as text")
            << QJsonObject { { "id", "e-1" }, { "product_id", "p-1" }, { "link_revision", "2" } };
        QTest::newRow("revision below zero")
            << QJsonObject { { "id", "e-1" }, { "product_id", "p-1" }, { "link_revision", -1 } };
    }

    void linkToldOnlyFromItsEntry()
    {
        QFETCH(QJsonObject, answer);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("PUT", kBase + "/entries/e-1/product", FakeResponse::json(answer));
        rig.catalogs->link({ { "id", "e-1" } }, { { "id", "p-1" } });
        QVERIFY(rig.idle());
        QVERIFY(!rig.log.contains("saved"));
        // The write may well have been made, so the controller shows a failure and keeps the
        // request. An answer that has the id and simply no revision is accepted, as the test
        // before this one shows.
        QVERIFY(rig.catalogs->failed());
        QVERIFY(rig.catalogs->pending());
        QVERIFY(rig.catalogs->message() != QStringLiteral("Üretici kodu ürünle eşleştirildi."));
    }

    void discountAnswerUpdatesOnlyItsSuppliersSheet_data()
    {
        // The discount can be saved for a supplier other than the one whose worksheet is open. The
        // answer's own "supplier_id" decides whether the rows on show are changed.
        QTest::addColumn<QString>("answerSupplier");
        QTest::addColumn<bool>("updated");
        QTest::newRow("the supplier shown") << "s-1" << true;
        QTest::newRow("another supplier") << "s-2" << false;
    }

    void discountAnswerUpdatesOnlyItsSuppliersSheet()
    {
        QFETCH(QString, answerSupplier);
        QFETCH(bool, updated);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "/worksheet",
            FakeResponse::json(QJsonObject { { "supplier_id", "s-1" }, { "items", rows(2) },
                { "supplier_discount_rate", "5.0000" }, { "supplier_discount_revision", 3 } }));
        // An empty catalog id asks for the worksheet directly under the base path. The plan put on
        // show next is there to be cleared: a preview made before the discount changed no longer
        // fits it.
        rig.catalogs->loadWorksheet({}, "s-1");
        QVERIFY(rig.idle());
        QVERIFY(rig.planShown());
        const QVariantMap before = rig.catalogs->data();
        const QJsonObject answer { { "supplier_id", answerSupplier },
            { "discount_rate", "12.5000" }, { "revision", 4 },
            { "updated_at", "2025-03-14T10:00:00+03:00" } };
        rig.server.on("POST", kBase + "/suppliers/" + answerSupplier + "/discount",
            FakeResponse::json(answer));
        rig.catalogs->saveSupplierDiscount(answerSupplier, "12.5", 3);
        QVERIFY(rig.idle());

        // Loading the sheet and the plan has already written to the log, so only its last two
        // entries are compared.
        QCOMPARE(
            rig.log.mid(rig.log.size() - 2), QStringList({ "supplierDiscountSaved", "changed" }));
        // QStringList::contains compares whole entries, so "supplierDiscountSaved" does not count
        // as "saved". A discount is announced by its own signal alone.
        QVERIFY(!rig.log.contains("saved"));
        QCOMPARE(rig.discountResults, QVariantList { answer.toVariantMap() });
        QCOMPARE(rig.catalogs->rule(), answer.toVariantMap());
        QVERIFY(rig.catalogs->plan().isEmpty());
        QCOMPARE(
            rig.catalogs->message(), QStringLiteral("Tedarikçinin güncel iskontosu kaydedildi."));
        const QVariantMap data = rig.catalogs->data();
        // For another supplier the save still succeeds, is announced and clears the plan, but the
        // worksheet must stay identical down to the last field.
        if (!updated) {
            QCOMPARE(data, before);
            return;
        }
        // The rate shown is the server's "12.5000" and not the "12.5" that was typed. The revision
        // moves from 3 to 4, which is the value the next save has to send as its expected
        // revision.
        QCOMPARE(data.value("supplier_discount_rate").toString(), QStringLiteral("12.5000"));
        QCOMPARE(data.value("supplier_discount_revision").toInt(), 4);
        QCOMPARE(data.value("supplier_discount_updated_at").toString(),
            QStringLiteral("2025-03-14T10:00:00+03:00"));
        // The rows came with "5.0000" each and take the new rate without being read again. Their
        // ids and order stay the same.
        for (const QVariant &row : data.value("items").toList())
            QCOMPARE(row.toMap().value("discount_rate").toString(), QStringLiteral("12.5000"));
        QCOMPARE(ids(data), ids(before));
    }

    // A supplier discount answered with values of other types than a discount
    // has is held as a write whose outcome is unknown: the worksheet's rates
    // and the rule stay as they were, nothing is announced, and the same
    // request completes it.
    void wrongTypedDiscountIsHeld_data()
    {
        // Starts from a valid answer and names the fields whose types are to be varied. The test
        // that follows treats each resulting body in the same way, whichever field is wrong.
        WrongShapes::addColumns();
        WrongShapes::addTypedRows("discount",
            QJsonObject { { "supplier_id", "s-1" }, { "discount_rate", "12.5000" },
                { "revision", 4 }, { "updated_at", "2025-03-14T10:00:00+03:00" } },
            { "supplier_id", "discount_rate", "revision", "updated_at" });
    }

    void wrongTypedDiscountIsHeld()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "/c1/worksheet",
            FakeResponse::json(QJsonObject { { "supplier_id", "s-1" }, { "items", rows(2) },
                { "supplier_discount_rate", "5.0000" }, { "supplier_discount_revision", 3 } }));
        rig.catalogs->loadWorksheet("c1", "s-1");
        QVERIFY(rig.idle());
        const QVariantMap data = rig.catalogs->data();
        const QVariantMap rule = rig.catalogs->rule();
        const QString path = kBase + "/suppliers/s-1/discount";
        // Sent as ready-made text with a JSON content type, because the body is the thing under
        // test and must reach the client unaltered.
        rig.server.on("POST", path, FakeResponse::text(body, "application/json"));
        rig.log.clear();
        rig.catalogs->saveSupplierDiscount("s-1", "12.5", 3);
        QVERIFY(rig.idle());
        // The status was a success, so the discount may be stored. Holding the write covers both
        // possibilities: the user sees that the outcome is open, and the old rates stay until an
        // answer can be read.
        QVERIFY(rig.catalogs->pending());
        QVERIFY(rig.catalogs->failed());
        QCOMPARE(rig.catalogs->message(), WrongShapes::writeSentence() + kUncertain);
        QVERIFY(!rig.log.contains("supplierDiscountSaved"));
        QVERIFY(rig.discountResults.isEmpty());
        QCOMPARE(rig.catalogs->data(), data);
        QCOMPARE(rig.catalogs->rule(), rule);

        // Keeps the exact bytes of the first attempt. The retry has to send them again, key
        // included, so the server can recognise the repeat and does not apply the discount twice.
        const QByteArray sent = rig.server.lastRequest().body;
        // This answer has no "updated_at" and still completes the write. The field may be missing,
        // but when it is there it must have the right type.
        const QJsonObject answer { { "supplier_id", "s-1" }, { "discount_rate", "12.5000" },
            { "revision", 4 } };
        rig.server.on("POST", path, FakeResponse::json(answer));
        rig.catalogs->retry();
        QVERIFY(rig.idle());
        // The write itself: the supplier's discount is read again after it.
        QCOMPARE(rig.server.requestCount("POST", path), 2);
        QCOMPARE(rig.server.requestsTo(path).constLast().body, sent);
        QVERIFY(!rig.catalogs->pending());
        QCOMPARE(rig.discountResults, QVariantList { answer.toVariantMap() });
        QCOMPARE(rig.catalogs->data().value("supplier_discount_rate").toString(),
            QStringLiteral("12.5000"));
    }

    void savedRuleReplacesRuleAndPlan()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown());
        // Shows three things a saved rule does beside storing: rule() takes the inner "rule"
        // object and not the whole answer with its "affected" count, the plan made under the old
        // rule is dropped, and neither a message nor "saved" is given.
        const QJsonObject saved { { "id", "ru-1" }, { "revision", 2 },
            { "markup_rate", "30.0000" } };
        rig.server.on("PUT", kBase + "/rules/s-1/m-1",
            FakeResponse::json(QJsonObject { { "rule", saved }, { "affected", 4 } }));
        rig.catalogs->saveRule("s-1", "m-1", { { "markup_rate", "30" } });
        QVERIFY(rig.idle());
        QCOMPARE(rig.catalogs->rule(), saved.toVariantMap());
        QVERIFY(rig.catalogs->plan().isEmpty());
        QVERIFY(rig.catalogs->message().isEmpty());
        QVERIFY(!rig.log.contains("saved"));
    }

    void linkSendsTheEntrysStateBack_data()
    {
        // What the entry does not state is filled in: no unit goes as JSON null, no revision as 0
        // and no warnings as an empty list. The server thus receives the same four fields beside
        // the key in either row.
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QVariantMap>("product");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("body"); // without the key

        QTest::newRow("bare entry and product")
            << QVariantMap { { "id", "e-1" } } << QVariantMap { { "id", "p-1" } }
            << kBase + "/entries/e-1/product"
            << QJsonObject { { "product_id", "p-1" }, { "unit_id", QJsonValue::Null },
                   { "expected_revision", 0 }, { "acknowledged_warnings", QJsonArray() } };
        // The warnings go back word for word as acknowledged, and the revision 7 tells the server
        // which state of the entry the user saw. The slash in "e/2" is encoded to keep the id in
        // one segment.
        QTest::newRow("warnings, revision and unit go back")
            << QVariantMap { { "id", "e/2" }, { "link_revision", 7 },
                   { "warnings", QVariantList { "Birim farklı", "Fiyat eski" } } }
            << QVariantMap { { "id", "p-2" }, { "unit_id", "u-3" } }
            << kBase + "/entries/e%2F2/product"
            << QJsonObject { { "product_id", "p-2" }, { "unit_id", "u-3" },
                   { "expected_revision", 7 },
                   { "acknowledged_warnings", QJsonArray { "Birim farklı", "Fiyat eski" } } };
    }

    void linkSendsTheEntrysStateBack()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QVariantMap, product);
        QFETCH(QString, target);
        QFETCH(QJsonObject, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The general answer of the rig names no entry, so this link ends as a write of unknown
        // outcome. That does not matter here, as the test looks only at the request.
        rig.catalogs->link(entry, product);
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(QString::fromLatin1(request.target), target);
        QJsonObject sent = request.json().toObject();
        QVERIFY(isUuid(sent.take("idempotency_key").toString()));
        QCOMPARE(sent, body);
    }

    void emptyOrDotIdsSendNothing()
    {
        // An empty id would shift the path onto another resource, and a dot id would be resolved
        // away. Both are stopped before a request exists, for the rule read as well as for the
        // writes, and no signal is emitted.
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.quiet([&] {
            rig.catalogs->link({}, { { "id", "p-1" } });
            rig.catalogs->link({ { "id", ".." } }, { { "id", "p-1" } });
            rig.catalogs->saveRule("", "m-1", {});
            rig.catalogs->saveRule("s-1", ".", {});
            rig.catalogs->saveSupplierDiscount("", "5", 1);
            rig.catalogs->loadRule("s-1", "");
            rig.catalogs->loadRule("", "m-1");
            rig.catalogs->loadRule("..", "m-1");
        }));
        QVERIFY(rig.sent().isEmpty());
    }

    void signOutDropsEverythingAndLateAnswersChangeNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Builds up as much state as one session can hold here: a changed page size, a loaded
        // list, a kept write and a retry of it on its way. Each of these has to be gone after the
        // sign-out.
        rig.catalogs->setPageSize(50);
        rig.server.on("GET", kBase, FakeResponse::json(QJsonObject { { "items", rows(2) } }));
        rig.catalogs->load();
        QVERIFY(rig.idle());
        QVERIFY(rig.writeKept());
        // The repeated write would now succeed, but its answer is held. This sets up an answer to
        // the old session that arrives when the session is over.
        rig.server.on("PUT", kBase + "/rules/s-1/m-1",
            FakeResponse::json(QJsonObject { { "rule", QJsonObject { { "id", "ru-9" } } } })
                .held());
        rig.catalogs->retry();
        QVERIFY(rig.held(1));

        rig.log.clear();
        // The checks follow directly, without waiting: the state must be cleared inside the logout
        // itself, or the next user could see it for a moment. The page size returns to its
        // starting value of 20.
        rig.session->logout();
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(!rig.catalogs->busy());
        QVERIFY(!rig.catalogs->failed());
        QVERIFY(rig.catalogs->message().isEmpty());
        QVERIFY(rig.catalogs->data().isEmpty());
        QVERIFY(rig.catalogs->rule().isEmpty());
        QCOMPARE(rig.catalogs->pageSize(), 20);
        QVERIFY(rig.log.contains("changed"));
        QVERIFY(rig.quiet([&] { rig.catalogs->retry(); }));

        rig.log.clear();
        // The late answer carries a valid rule. It must neither fill rule() nor emit a signal,
        // because it belongs to the session that was left.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.catalogs->rule().isEmpty());
        QVERIFY(!rig.catalogs->pending());
    }

    // -----------------------------------------------------------------------
    // Pricing reads

    void worksheetTargets_data()
    {
        // As with the lists, the raw target fixes the order of the items: supplier, search, page,
        // page size, category, warehouse. Empty supplier, category and warehouse are left out, but
        // an empty search is sent.
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("target");

        // Two blanks and 200 letters: trimmed before the cut, 128 letters remain. Cutting before
        // trimming would leave 126.
        const QString longSearch = QStringLiteral("  ") + QString(200, QLatin1Char('a'));
        QTest::newRow("every item, in order")
            << "c/1"
            << "s+1"
            << " A+B " << 3 << "El & Aletleri"
            << "wh 1"
            << "/api/v1/catalogs/c%2F1/worksheet?supplier_id=s%2B1&search=A%2BB&page=3"
               "&page_size=20&category=El%20%26%20Aletleri&warehouse_id=wh%201";
        // Without a catalog the path has no segment for one, so the request goes to
        // "/catalogs/worksheet" and not to "/catalogs//worksheet".
        QTest::newRow("no catalog, empty search, page 0")
            << ""
            << "s-1"
            << "" << 0 << ""
            << ""
            << "/api/v1/catalogs/worksheet?supplier_id=s-1&search=&page=1&page_size=20";
        QTest::newRow("negative page, no supplier")
            << "c1"
            << ""
            << "x" << -4 << ""
            << ""
            << "/api/v1/catalogs/c1/worksheet?search=x&page=1&page_size=20";
        QTest::newRow("search cut to 128 of the trimmed text")
            << ""
            << "" << longSearch << 1 << ""
            << ""
            << "/api/v1/catalogs/worksheet?search=" + QString(128, QLatin1Char('a'))
                + "&page=1&page_size=20";
    }

    void worksheetTargets()
    {
        QFETCH(QString, catalog);
        QFETCH(QString, supplier);
        QFETCH(QString, search);
        QFETCH(int, page);
        QFETCH(QString, category);
        QFETCH(QString, warehouse);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.catalogs->loadWorksheet(catalog, supplier, search, page, category, warehouse);
        QVERIFY(rig.catalogs->busy());
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + target });
    }

    void worksheetRefusals()
    {
        Rig rig;
        QVERIFY(rig.quiet([&rig] { rig.catalogs->loadWorksheet("c1", "s1"); })); // signed out
        QVERIFY(rig.signInAs());
        QVERIFY(rig.quiet([&rig] { rig.catalogs->loadWorksheet("..", "s1"); }));
        // A kept write blocks the worksheet as well, so the page on which its outcome is open is
        // not swapped for another. The same call passes the role and id checks, which leaves the
        // kept write as the reason.
        QVERIFY(rig.writeKept());
        QVERIFY(rig.quiet([&rig] { rig.catalogs->loadWorksheet("c1", "s1"); }));

        Rig seller;
        QVERIFY(seller.signInAs("SELLER"));
        QVERIFY(seller.quiet([&seller] { seller.catalogs->loadWorksheet("c1", "s1"); }));
    }

    void worksheetWhileBusyWinsOverTheOlderRead()
    {
        // Both answers are held and released in reverse order. The newer read decides what is
        // shown, and the older answer that comes after it has to be ignored.
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase + "/c1/worksheet",
            FakeResponse::json(QJsonObject { { "items", rows(2, "old") } }).held());
        rig.catalogs->loadWorksheet("c1", "s1");
        QVERIFY(rig.held(1));
        rig.server.on("GET", kBase + "/c1/worksheet",
            FakeResponse::json(QJsonObject { { "items", rows(1, "new") } }).held());
        rig.catalogs->loadWorksheet("c1", "s1", "yeni");
        QVERIFY(rig.held(2));
        rig.server.release(1);
        // Waits on busy() itself, because the older answer is still held at the server. The
        // controller must count as finished once the read that matters has been answered.
        QVERIFY(TestSupport::waitUntil([&rig] { return !rig.catalogs->busy(); }));
        QCOMPARE(ids(rig.catalogs->data()), QStringList { "new-0" });
        rig.server.release(0);
        QVERIFY(rig.idle());
        QCOMPARE(ids(rig.catalogs->data()), QStringList { "new-0" });
    }

    void worksheetThumbnails()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The server sends 15 rows but states a page of 10, so rows 10 to 14 are cut and must not
        // cause a picture request. Of the ten left, three lack a product or a photo, which leaves
        // seven pictures to fetch.
        QJsonArray items;
        for (int i = 0; i < 15; ++i)
            items.append(QJsonObject { { "id", QStringLiteral("w-%1").arg(i) },
                { "product_id", QStringLiteral("p-%1").arg(i) },
                { "cover_photo_id", QStringLiteral("ph-%1").arg(i) } });
        // Rows of the page without a product or without a photo fetch nothing.
        items[1] = QJsonObject { { "id", "w-1" }, { "product_id", "p-1" } };
        items[2] = QJsonObject { { "id", "w-2" }, { "cover_photo_id", "ph-2" } };
        items[3]
            = QJsonObject { { "id", "w-3" }, { "product_id", "" }, { "cover_photo_id", "ph-3" } };
        rig.server.on("GET", kBase + "/worksheet",
            FakeResponse::json(QJsonObject { { "page_size", 10 }, { "items", items } }));
        // The largest picture that is kept. The fallback serves p-4 exactly this many bytes and
        // p-5 one byte more, so the two products stand on either side of the limit.
        const QByteArray exact(600000, 'j');
        // Each special case is one product: p-5 is too large, p-6 is declared as PNG, and both
        // have to be dropped. The others come as "image/jpeg; charset=binary", so the content type
        // is accepted with a parameter behind it.
        rig.server.setFallback([&exact](const FakeRequest &request) {
            if (request.path == "/api/v1/products/p-4/photos/ph-4/file")
                return FakeResponse::text(exact, "image/jpeg");
            if (request.path == "/api/v1/products/p-5/photos/ph-5/file")
                return FakeResponse::text(exact + 'j', "image/jpeg");
            if (request.path == "/api/v1/products/p-6/photos/ph-6/file")
                return FakeResponse::text("jpeg", "image/png");
            return FakeResponse::text("jpeg", "image/jpeg; charset=binary");
        });
        rig.catalogs->loadWorksheet("", "s1");
        QVERIFY(rig.idle());
        QCOMPARE(rig.catalogs->data().value("items").toList().size(), 10);

        QStringList fetched;
        for (const FakeRequest &request : rig.server.requests()) {
            if (request.path.endsWith("/file")) {
                // Counting from the empty part before the leading slash, section 6 of
                // "/api/v1/products/p-4/photos/ph-4/file" is the photo id "ph-4".
                fetched << request.path.section('/', 6, 6);
                QCOMPARE(request.queryValue("thumbnail"), QStringLiteral("true"));
                QCOMPARE(request.header("Accept"), QByteArray("image/jpeg"));
            }
        }
        // The reads run side by side; the server may take them in any order.
        fetched.sort();
        QCOMPARE(fetched, QStringList({ "ph-0", "ph-4", "ph-5", "ph-6", "ph-7", "ph-8", "ph-9" }));
        // Seven were fetched and five are kept, as p-5 and p-6 fell out. The keys are product ids,
        // and QVariantMap returns them sorted, so no sorting is needed before the comparison.
        const QVariantMap thumbnails = rig.catalogs->thumbnails();
        QCOMPARE(thumbnails.keys(), QStringList({ "p-0", "p-4", "p-7", "p-8", "p-9" }));
        QCOMPARE(TestSupport::pictureBytes(thumbnails.value("p-0").toString()), QByteArray("jpeg"));
        QCOMPARE(TestSupport::pictureBytes(thumbnails.value("p-4").toString()), exact);
    }

    void secondWorksheetDropsTheFirstPictures()
    {
        // The picture of the first worksheet is still on its way when the second worksheet is
        // asked for. The pictures must be cleared by the call itself, and the late one must not be
        // added to the new sheet's map.
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonArray first { QJsonObject {
            { "id", "w-1" }, { "product_id", "p-1" }, { "cover_photo_id", "ph-1" } } };
        rig.server.on(
            "GET", kBase + "/worksheet", FakeResponse::json(QJsonObject { { "items", first } }));
        rig.server.on("GET", "/api/v1/products/p-1/photos/ph-1/file",
            FakeResponse::text("first", "image/jpeg").held());
        rig.catalogs->loadWorksheet("", "s1");
        QVERIFY(rig.held(1));
        rig.server.on("GET", kBase + "/worksheet",
            FakeResponse::json(QJsonObject { { "items", QJsonArray() } }).held());
        rig.catalogs->loadWorksheet("", "s1", "ikinci");
        QVERIFY(rig.catalogs->thumbnails().isEmpty());
        QVERIFY(rig.held(2));
        // Index 0 is the picture and index 1 the second worksheet, in the order in which they were
        // held. Waiting until one is left makes the picture arrive while the new sheet is still
        // being read, which is the harder case.
        rig.server.release(0);
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.server.heldCount() == 1; }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->thumbnails().isEmpty());
    }

    void salePricesAndTheirThumbnail()
    {
        Rig rig;
        // Counts signals with a spy of its own, because loadPrices() is not silent when refused:
        // it empties the prices and emits one "changed" without sending anything.
        QSignalSpy changed(rig.catalogs.get(), &CatalogController::changed);
        rig.catalogs->loadPrices("p-1"); // signed out
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.server.requestCount(), 0);

        QVERIFY(rig.signInAs());
        const QJsonArray page { QJsonObject {
            { "id", "w-1" }, { "product_id", "p-9" }, { "cover_photo_id", "ph-9" } } };
        // Fills the thumbnail map with a picture from a worksheet first. The two price reads that
        // follow show when the map is left alone and when it is replaced.
        rig.server.on(
            "GET", kBase + "/worksheet", FakeResponse::json(QJsonObject { { "items", page } }));
        rig.server.setFallback(
            [](const FakeRequest &) { return FakeResponse::text("jpeg", "image/jpeg"); });
        rig.catalogs->loadWorksheet("", "s1");
        QVERIFY(rig.idle());
        QCOMPARE(rig.catalogs->thumbnails().keys(), QStringList { "p-9" });

        // Without a cover photo the worksheet's pictures stay.
        rig.server.on("GET", "/api/v1/products/p/1/sale-prices",
            FakeResponse::json(QJsonObject { { "product_id", "p/1" }, { "price_version", 3 } }));
        rig.server.clearRequests();
        rig.catalogs->loadPrices("p/1");
        QVERIFY(rig.idle());
        // The id "p/1" was registered in plain form above and leaves encoded as "p%2F1". The fake
        // server matches on the decoded path, whereas sent() shows the raw one.
        QCOMPARE(rig.sent(), QStringList { "GET /api/v1/products/p%2F1/sale-prices" });
        QCOMPARE(rig.catalogs->prices().value("price_version").toInt(), 3);
        QCOMPARE(rig.catalogs->thumbnails().keys(), QStringList { "p-9" });

        // With one, its picture becomes the map's one entry.
        rig.server.on("GET", "/api/v1/products/p-2/sale-prices",
            FakeResponse::json(
                QJsonObject { { "product_id", "p-2" }, { "cover_photo_id", "ph-2" } }));
        // The picture is asked for after the prices have come, so the test waits for the map to
        // hold the product instead of for the first answer. The worksheet's p-9 must then be gone.
        rig.catalogs->loadPrices("p-2");
        QVERIFY(
            TestSupport::waitUntil([&rig] { return rig.catalogs->thumbnails().contains("p-2"); }));
        QCOMPARE(rig.catalogs->thumbnails().keys(), QStringList { "p-2" });
        QVERIFY(rig.idle());

        // An empty or unusable id empties the prices and sends nothing.
        for (const QString &id : { QString(), QStringLiteral(".") }) {
            // On the second turn the prices are already empty and "changed" is emitted all the
            // same, so a page can rely on one signal per call.
            const int before = rig.server.requestCount();
            changed.clear();
            rig.catalogs->loadPrices(id);
            QCOMPARE(changed.count(), 1);
            QVERIFY(rig.catalogs->prices().isEmpty());
            QVERIFY(rig.drained());
            QCOMPARE(rig.server.requestCount(), before);
        }
    }

    void resolveCode()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", "/api/v1/products/p-2/sale-prices",
            FakeResponse::json(QJsonObject { { "product_id", "p-2" } }));
        // Loads prices first so that there is something to clear. Looking up a code empties them
        // as soon as the call is made, before the answer tells which product it is.
        rig.catalogs->loadPrices("p-2");
        QVERIFY(rig.idle());
        QVERIFY(!rig.catalogs->prices().isEmpty());

        // Refused while busy.
        rig.server.on("GET", kBase + "/c1/entries",
            FakeResponse::json(QJsonObject { { "items", QJsonArray() } }).held());
        rig.catalogs->load("c1");
        QVERIFY(rig.held(1));
        QVERIFY(rig.quiet([&rig] { rig.catalogs->resolveCode("869"); }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());

        // Sent while a write is kept.
        QVERIFY(rig.writeKept());
        QVariantMap resolved;
        connect(rig.catalogs.get(), &CatalogController::productResolved, this,
            [&rig, &resolved](const QVariantMap &product) {
                rig.log << "productResolved";
                resolved = product;
            });
        rig.server.on("POST", "/api/v1/products/resolve",
            FakeResponse::json(QJsonObject { { "id", "p-7" }, { "name", "Vida" } }));
        rig.log.clear();
        // The blanks that a scanner or a pasted code may bring are trimmed before sending. The
        // body is compared byte for byte and holds nothing but the code: unlike a write, a look-up
        // carries no idempotency key.
        rig.catalogs->resolveCode("  8690000000017 ");
        QVERIFY(rig.catalogs->prices().isEmpty());
        QVERIFY(rig.idle());
        // The product is announced before the closing "changed". The kept write is still pending
        // afterwards, so the look-up neither replaced nor completed it.
        QCOMPARE(rig.log, QStringList({ "changed", "productResolved", "changed" }));
        QCOMPARE(resolved.value("id").toString(), QStringLiteral("p-7"));
        QCOMPARE(rig.server.lastRequest().body, QByteArray(R"({"code":"8690000000017"})"));
        QVERIFY(rig.catalogs->prices().isEmpty());
        QVERIFY(!rig.catalogs->busy());
        QVERIFY(rig.catalogs->pending());
    }

    // A code that finds nothing tells the page, with the code as sent: the
    // server's own sentence where the refusal gives one (a product out of
    // use among them), "no product" for a 404 that says nothing, the
    // failure's own sentence otherwise. A found product tells nothing of the
    // kind.
    void unresolvedCodeIsTold_data()
    {
        // The sentence column is also the switch for the result: a null text stands for the found
        // product, where the signal must stay away and failed() must be false.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("not found, the server's sentence") << FakeResponse::error(
            404, "Bu kodla eşleşen ürün bulunamadı.") << "Bu kodla eşleşen ürün bulunamadı.";
        QTest::newRow("not found, other words")
            << FakeResponse::error(404, "Ürün kartı bulunamadı.") << "Ürün kartı bulunamadı.";
        // A 404 without a body and one whose text is only blanks are treated alike. Both get the
        // fixed sentence, since there is nothing of the server's to show.
        QTest::newRow("not found, without a sentence")
            << FakeResponse::empty(404) << "Bu kodla eşleşen ürün bulunamadı.";
        QTest::newRow("not found, a blank sentence")
            << FakeResponse::error(404, "  ") << "Bu kodla eşleşen ürün bulunamadı.";
        QTest::newRow("a product out of use")
            << FakeResponse::error(404, "Pasif ürün yeni işlemlerde seçilemez: KBL-NYAF-15-ESKI.")
            << "Pasif ürün yeni işlemlerde seçilemez: KBL-NYAF-15-ESKI.";
        QTest::newRow("a product out of use, refused")
            << FakeResponse::error(409, "Pasif ürün yeni işlemlerde seçilemez: KBL-NYAF-15-ESKI.")
            << "Pasif ürün yeni işlemlerde seçilemez: KBL-NYAF-15-ESKI.";
        QTest::newRow("refused") << FakeResponse::error(403, "Yetkiniz yok.") << "Yetkiniz yok.";
        // A look-up records nothing: an answer without a body, or none at
        // all, says the look-up could not be done, never that something may
        // have been saved.
        QTest::newRow("no content")
            << FakeResponse::empty(204) << "Sunucu isteği tamamlayamadı. Yeniden deneyin.";
        FakeResponse lost;
        lost.delivery = FakeResponse::Delivery::CloseWithoutReply;
        QTest::newRow("answer lost")
            << lost << "Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.";
        QTest::newRow("found") << FakeResponse::json(
            QJsonObject { { "id", "p-7" }, { "name", "Vida" } })
                               << QString();
    }

    void unresolvedCodeIsTold()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, sentence);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The code and the sentence are appended one after the other, so a signal emitted twice
        // would give four entries and fail the comparison. The code arrives trimmed, as it was
        // sent.
        QStringList told;
        connect(rig.catalogs.get(), &CatalogController::codeUnresolved, this,
            [&told](const QString &code, const QString &text) { told << code << text; });
        rig.server.on("POST", "/api/v1/products/resolve", answer);
        rig.catalogs->resolveCode(" XYZ-YOK-1 ");
        QVERIFY(rig.idle());
        QCOMPARE(told, sentence.isEmpty() ? QStringList() : QStringList({ "XYZ-YOK-1", sentence }));
        QCOMPARE(rig.catalogs->failed(), !sentence.isEmpty());
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(!rig.catalogs->outcomeUnknown());
    }

    // A price example at or below zero is no price: never kept as the
    // example, nor announced, and the failure says what to check.
    void unusablePriceExample_data()
    {
        // Each row spoils one price of an otherwise valid answer. The three keys cover net and
        // gross as well as card and cash, and the "0" row shows that the limit itself is refused.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("negative card price") << "card_price_net"
                                             << "-1.8750";
        QTest::newRow("zero gross card price") << "card_price_gross"
                                               << "0";
        QTest::newRow("negative cash price") << "cash_price_gross"
                                             << "-0.01";
    }

    void unusablePriceExample()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Rig rig;
        QVERIFY(rig.signInAs());
        QJsonObject answer { { "card_price_net", "153.00" }, { "card_price_gross", "183.60" },
            { "cash_price_net", "137.70" }, { "cash_price_gross", "165.24" } };
        // Overwrites the valid value under the same key, so the rest of the example stays usable
        // and the one bad price is what causes the refusal.
        answer.insert(key, value);
        rig.server.on("POST", kBase + "/prices/example", FakeResponse::json(answer));
        bool announced = false;
        connect(rig.catalogs.get(), &CatalogController::calculated, this,
            [&announced](const QVariantMap &) { announced = true; });
        rig.catalogs->calculate({ { "catalog_price", "100" } });
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->example().isEmpty());
        QVERIFY(!announced);
        QVERIFY(rig.catalogs->failed());
        QCOMPARE(rig.catalogs->message(),
            QStringLiteral("Hesaplanan satış fiyatı sıfır veya eksi çıktı; kullanılamaz. Tedarikçi "
                           "indirimini, kâr oranını ve peşin indirimini kontrol edin."));
    }

    // A calculation records nothing: an empty or lost answer says it could
    // not be done.
    void failedPriceExampleSavedNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        FakeResponse lost;
        lost.delivery = FakeResponse::Delivery::CloseWithoutReply;
        // Both answers run on one rig, so the second calculation also shows that a failed one does
        // not block the next. Neither may leave a pending request or speak of something that was
        // perhaps saved.
        for (const FakeResponse &answer : { FakeResponse::empty(200), lost }) {
            rig.server.on("POST", kBase + "/prices/example", answer);
            rig.catalogs->calculate({ { "catalog_price", "100" } });
            QVERIFY(rig.idle());
            QVERIFY(rig.catalogs->failed());
            QVERIFY2(!rig.catalogs->message().contains(QStringLiteral("kaydedilmiş olabilir")),
                qPrintable(rig.catalogs->message()));
            QVERIFY(!rig.catalogs->pending());
        }
    }

    void priceExample()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // An answer may carry fewer prices than the table of bad values above; fields that are
        // absent are not an error. The whole answer, with the request it belongs to, is kept as
        // the example.
        const QJsonObject answer { { "card_price_gross", "120.00" },
            { "request", QJsonObject { { "catalog_price", "100" } } } };
        rig.server.on("POST", kBase + "/prices/example", FakeResponse::json(answer));
        QVariantMap emitted;
        connect(rig.catalogs.get(), &CatalogController::calculated, this,
            [&emitted](const QVariantMap &result) { emitted = result; });
        rig.catalogs->calculate({ { "catalog_price", "100" }, { "discount_rate", "12.5" } });
        QVERIFY(rig.idle());
        QCOMPARE(QJsonObject::fromVariantMap(rig.catalogs->example()), answer);
        QCOMPARE(emitted, rig.catalogs->example());
        // The inputs go out as they were given and without an idempotency key, since a calculation
        // stores nothing that a repeat could double.
        QCOMPARE(QJsonDocument::fromJson(rig.server.lastRequest().body).object(),
            QJsonObject({ { "catalog_price", "100" }, { "discount_rate", "12.5" } }));

        // An input changed while a calculation is out: its answer is dropped.
        rig.server.on("POST", kBase + "/prices/example", FakeResponse::json(answer).held());
        rig.catalogs->calculate({ { "catalog_price", "101" } });
        QVERIFY(rig.held(1));
        // The answer on its way was computed from inputs that no longer hold. After this call it
        // must be thrown away, and the example from the first calculation is gone too.
        rig.catalogs->invalidateExample();
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->example().isEmpty());

        // Signed out, a calculation sends nothing and changes nothing.
        rig.session->logout();
        QVERIFY(rig.quiet([&rig] { rig.catalogs->calculate({ { "catalog_price", "1" } }); }));
    }

    // -----------------------------------------------------------------------
    // Rules

    void ruleReads_data()
    {
        // Both items are optional and the product goes first. With neither, the question mark
        // still ends the target, which the comparison in the test expects.
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
        QTest::newRow("product first") << "p 1"
                                       << "Vida & Somun"
                                       << "product_id=p%201&category=Vida%20%26%20Somun";
        QTest::newRow("category only") << ""
                                       << "A+B"
                                       << "category=A%2BB";
    }

    void ruleReads()
    {
        QFETCH(QString, productId);
        QFETCH(QString, category);
        QFETCH(QString, query);
        Rig rig;
        // No role gate on reading a rule.
        QVERIFY(rig.signInAs("USER"));
        // The path is registered with a plain slash in "s/1" and the request goes out with "%2F",
        // because the fake server matches decoded paths.
        rig.server.on(
            "GET", kBase + "/rules/s/1/m-1", FakeResponse::json(QJsonObject { { "id", "ru-1" } }));
        rig.catalogs->loadRule("s/1", "m-1", productId, category);
        // The single "changed" is checked before the answer is waited for. It tells the page that
        // the old rule has been cleared, not that a new one has come.
        QCOMPARE(rig.log, QStringList { "changed" });
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList { "GET " + kBase + "/rules/s%2F1/m-1?" + query });
        QCOMPARE(rig.catalogs->rule().value("id").toString(), QStringLiteral("ru-1"));
    }

    void ruleReadLeavesBusyAndOnlyTheLastCounts()
    {
        // A rule read runs beside the list read and has no part in busy(). The list answer is held
        // from start to end, so busy() has to stay true whatever the rule reads do.
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kBase, FakeResponse::json(QJsonObject()).held());
        rig.catalogs->load();
        QVERIFY(rig.held(1));

        rig.server.on("GET", kBase + "/rules/s-1/m-1",
            FakeResponse::json(QJsonObject { { "id", "first" } }).held());
        rig.catalogs->loadRule("s-1", "m-1");
        QVERIFY(rig.held(2));
        rig.server.on("GET", kBase + "/rules/s-1/m-2",
            FakeResponse::json(QJsonObject { { "id", "second" } }).held());
        rig.catalogs->loadRule("s-1", "m-2");
        QVERIFY(rig.held(3));
        QVERIFY(rig.catalogs->busy());
        // The held answers are the list at 0, the first rule at 1 and the second rule at 2.
        // Releasing 2 and then 1 lets the outdated rule arrive last, and it must not replace the
        // newer one.
        rig.server.release(2);
        QVERIFY(TestSupport::waitUntil([&rig] { return !rig.catalogs->rule().isEmpty(); }));
        QVERIFY(rig.catalogs->busy());
        rig.server.release(1);
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.api.inFlightCount() == 1; }));
        QCOMPARE(rig.catalogs->rule().value("id").toString(), QStringLiteral("second"));

        // A failed read leaves the rule empty and keeps the earlier message.
        rig.server.on(
            "GET", kBase + "/rules/s-1/m-3", FakeResponse::error(404, "Kural bulunamadı."));
        // Waits for failed() instead of for an idle controller, because the list read is still
        // out. The rule read before must not remain on show under the combination that failed.
        rig.catalogs->loadRule("s-1", "m-3");
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.catalogs->failed(); }));
        QVERIFY(rig.catalogs->rule().isEmpty());
        QCOMPARE(rig.catalogs->message(), QStringLiteral("Kural bulunamadı."));
        QVERIFY(rig.catalogs->busy());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
    }

    // -----------------------------------------------------------------------
    // Plans

    void planAnswerAtAnotherPageSizeIsReadAgain()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.catalogs->setPageSize(50);
        rig.server.on(
            "GET", kBase + "/plans/pl 1", FakeResponse::json(planAnswer("pl 1", "PRICES", 50)));
        // The preview answers with 20 rows a page while the view is set to 50, so the controller
        // reads page 1 of the new plan again at its own size. The list of requests is compared
        // from the second one on, as the first is the preview itself.
        QVERIFY(rig.planShown(planAnswer("pl 1", "PRICES", 20)));
        QCOMPARE(rig.sent().mid(1),
            QStringList { "GET " + kBase + "/plans/pl%201?page=1&page_size=50" });
        QCOMPARE(rig.catalogs->plan().value("page_size").toInt(), 50);

        // At the same size the preview answer stands.
        rig.server.clearRequests();
        QVERIFY(rig.planShown(planAnswer("pl-2", "PRICES", 50)));
        QCOMPARE(rig.sent().size(), 1);
        // A reply without "page_size" counts as 20.
        QJsonObject bare = planAnswer("pl-3");
        bare.remove("page_size");
        rig.server.on(
            "GET", kBase + "/plans/pl-3", FakeResponse::json(planAnswer("pl-3", "PRICES", 50)));
        rig.server.clearRequests();
        // Two requests are expected: the preview, whose missing size counts as 20 and differs from
        // 50, and the read of the plan that follows from it.
        QVERIFY(rig.planShown(bare));
        QCOMPARE(rig.sent().size(), 2);
    }

    void planPages()
    {
        Rig rig;
        // Refused for two different reasons: here there is no session, and after signing in there
        // is no plan yet whose page could be read.
        QVERIFY(rig.quiet([&] { rig.catalogs->planPage(2); }));
        QVERIFY(rig.signInAs());
        QVERIFY(rig.quiet([&] { rig.catalogs->planPage(2); }));
        QVERIFY(rig.planShown());
        rig.server.on(
            "GET", kBase + "/plans/pl-1", FakeResponse::json(planAnswer("pl-1", "PRICES", 20, 1)));
        rig.server.clearRequests();
        // Page 0 is raised to 1, as for the lists.
        rig.catalogs->planPage(0);
        QVERIFY(rig.catalogs->busy());
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kBase + "/plans/pl-1?page=1&page_size=20" });

        // A failed page keeps the plan shown.
        const QVariantMap shown = rig.catalogs->plan();
        // A page that cannot be read says nothing about the plan as a whole, so the one on show
        // stays and can still be applied. Only a 404 on the apply itself is shown, further up, to
        // turn the apply off.
        rig.server.on("GET", kBase + "/plans/pl-1", FakeResponse::error(410, "Plan süresi doldu."));
        rig.catalogs->planPage(3);
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->failed());
        QCOMPARE(rig.catalogs->message(), QStringLiteral("Plan süresi doldu."));
        QCOMPARE(rig.catalogs->plan(), shown);

        // One page at a time.
        rig.server.on("GET", kBase + "/plans/pl-1", FakeResponse::json(planAnswer()).held());
        rig.catalogs->planPage(2);
        QVERIFY(rig.held(1));
        // A second page is refused while one is out, unlike a list read, which replaces the page
        // read before it.
        QVERIFY(rig.quiet([&] { rig.catalogs->planPage(3); }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
    }

    void invalidatedPlanDropsItsPageAnswer()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown());
        rig.server.on("GET", kBase + "/plans/pl-1",
            FakeResponse::json(planAnswer("pl-1", "PRICES", 20, 2)).held());
        rig.catalogs->planPage(2);
        QVERIFY(rig.held(1));
        rig.log.clear();
        // Drops the plan at once and emits the first "changed". When the held page answer arrives
        // it may end the busy state, which gives the second one, but must not bring the plan back.
        rig.catalogs->invalidatePlan();
        QVERIFY(rig.catalogs->plan().isEmpty());
        QCOMPARE(rig.log, QStringList { "changed" });
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QVERIFY(rig.catalogs->plan().isEmpty());
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));
        // Also when there is nothing to drop.
        rig.catalogs->invalidatePlan();
        QCOMPARE(rig.log.size(), 3);
    }

    void applyPaths_data()
    {
        // The apply path follows the plan's "kind" and not the call that made the plan. The match
        // is exact: an unknown kind and "manual" in lower case both fall back to the prices path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("PRICES") << "PRICES"
                                << "/prices/";
        QTest::newRow("MANUAL") << "MANUAL"
                                << "/manual-prices/";
        QTest::newRow("QUICK_STOCK") << "QUICK_STOCK"
                                     << "/stock/";
        QTest::newRow("IMPORT") << "IMPORT"
                                << "/imports/";
        QTest::newRow("SUPPLIER_XLSX") << "SUPPLIER_XLSX"
                                       << "/imports/xlsx/";
        QTest::newRow("CATALOG_PACKAGE") << "CATALOG_PACKAGE"
                                         << "/packages/";
        QTest::newRow("unknown kind") << "SOMETHING_NEW"
                                      << "/prices/";
        QTest::newRow("kind in lower case") << "manual"
                                            << "/prices/";
    }

    void applyPaths()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The plan is put on show through the prices preview for each kind, so the prefix found
        // below can only come from the answer's "kind". Its id has a slash to check that it stays
        // one path segment.
        QVERIFY(rig.planShown(planAnswer("pl/7", kind)));
        rig.server.clearRequests();
        rig.catalogs->applyPlan();
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(QString::fromLatin1(request.target), kBase + prefix + "pl%2F7/apply");
        const QJsonObject body = request.json().toObject();
        // The body holds the hash and the key and nothing else. The hash goes back exactly as the
        // preview gave it, so the server can tell whether the plan it applies is the one the user
        // saw.
        QCOMPARE(body.keys(), QStringList({ "expected_hash", "idempotency_key" }));
        QCOMPARE(body.value("expected_hash").toString(), QStringLiteral("h-pl/7"));
    }

    void applyNeedsCanApply_data()
    {
        // The permission has to be a JSON true. The text "true" is in the table because QVariant
        // would convert it to a true bool, so the type must be checked and not only the converted
        // value.
        QTest::addColumn<QJsonValue>("canApply");
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("the text true") << QJsonValue("true");
    }

    void applyNeedsCanApply()
    {
        QFETCH(QJsonValue, canApply);
        Rig rig;
        QVERIFY(rig.signInAs());
        QJsonObject plan = planAnswer();
        plan.remove("can_apply");
        if (!canApply.isUndefined())
            plan.insert("can_apply", canApply);
        QVERIFY(rig.planShown(plan));
        QVERIFY(rig.quiet([&] { rig.catalogs->applyPlan(); }));
    }

    void appliedPlanKeepsItsRowsWithTheResult_data()
    {
        // Both answers carry "count_no", but only the shelf count mentions it in its message. The
        // kind decides the text, not the presence of the field.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("shelf count") << QJsonObject { { "kind", "QUICK_STOCK" },
            { "count_no", 42 } } << "Raf sayımı kaydedildi: 42";
        QTest::newRow("prices") << QJsonObject { { "kind", "PRICES" }, { "count_no", 42 },
            { "updated", 3 } } << "İşlem kaydedildi.";
    }

    void appliedPlanKeepsItsRowsWithTheResult()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown(planAnswer("pl-1", answer.value("kind").toString())));
        // The expected plan is built from this copy, so the rows, the hash and the paging must
        // come through the apply unchanged. Just "result" is added and "can_apply" switched off.
        const QVariantMap shown = rig.catalogs->plan();
        rig.server.setFallback(
            [answer](const FakeRequest &) { return FakeResponse::json(answer); });
        rig.log.clear();
        rig.catalogs->applyPlan();
        QVERIFY(rig.idle());
        QCOMPARE(rig.log, QStringList({ "changed", "saved", "changed" }));
        QCOMPARE(rig.catalogs->message(), message);
        QVariantMap expected = shown;
        // What waits for a review is 0 where the apply names none.
        QVariantMap result = answer.toVariantMap();
        result.insert("review", 0);
        expected.insert("result", result);
        expected.insert("can_apply", false);
        QCOMPARE(rig.catalogs->plan(), expected);
        // The switched-off "can_apply" keeps the same plan from being applied twice by a second
        // click.
        QVERIFY(rig.quiet([&] { rig.catalogs->applyPlan(); }));

        // Another page is the server's page: it carries no result.
        rig.server.on(
            "GET", kBase + "/plans/pl-1", FakeResponse::json(planAnswer("pl-1", "PRICES", 20, 2)));
        // A page read replaces the whole map instead of merging into it. The result disappears and
        // "can_apply" is again what the server says, here true.
        rig.catalogs->planPage(2);
        QVERIFY(rig.idle());
        QVERIFY(!rig.catalogs->plan().contains("result"));
        QCOMPARE(rig.catalogs->plan().value("can_apply").toBool(), true);
    }

    // -----------------------------------------------------------------------
    // Chosen files

    void workbookTargetsAndLimits_data()
    {
        // The limit is inclusive: 10 * 1024 * 1024 = 10485760 bytes still go out. An empty
        // workbook is sent as well and left to the server to judge.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << qint64(0) << true;
        QTest::newRow("exactly 10 MiB") << qint64(10485760) << true;
        QTest::newRow("one byte more") << qint64(10485761) << false;
    }

    void workbookTargetsAndLimits()
    {
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown());
        // The name has a space and letters outside ASCII, so the upload also shows how the file
        // name is encoded in the query.
        const QUrl file = files.sized("Tedarikçi şablonu.xlsx", size);
        rig.server.on("POST", kBase + "/imports/xlsx",
            FakeResponse::json(planAnswer("x-1", "SUPPLIER_XLSX")).held());
        rig.server.clearRequests();
        rig.log.clear();
        rig.catalogs->previewWorkbook(file, "PRICES");
        if (!sent) {
            // Judged once read, off the window's thread.
            QVERIFY(rig.idle());
            QCOMPARE(rig.catalogs->message(), kWorkbookUnreadable);
            QVERIFY(rig.catalogs->failed());
            QVERIFY(!rig.catalogs->pending());
            QVERIFY(!rig.catalogs->busy());
            QVERIFY(!rig.log.isEmpty());
            // Each entry of the log has to be "changed". Neither a success signal nor any other
            // may be emitted for a file that was not sent.
            QCOMPARE(rig.log.size(), int(rig.log.count(QStringLiteral("changed"))));
            // The plan shown stays.
            QCOMPARE(rig.catalogs->plan().value("id").toString(), QStringLiteral("pl-1"));
            QVERIFY(rig.drained());
            QVERIFY(rig.sent().isEmpty());
            return;
        }
        // The plan shown goes as the upload leaves.
        QVERIFY(rig.held(1));
        QVERIFY(rig.catalogs->plan().isEmpty());
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kBase + "/imports/xlsx");
        // The items are read decoded and in order to check their values. The raw target is looked
        // at separately below, where ç must appear as C3 A7, ş as C5 9F and the space as %20.
        const QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).first, QStringLiteral("idempotency_key"));
        QVERIFY(isUuid(items.at(0).second));
        QCOMPARE(items.at(1),
            qMakePair(QStringLiteral("filename"), QStringLiteral("Tedarikçi şablonu.xlsx")));
        QCOMPARE(items.at(2), qMakePair(QStringLiteral("mode"), QStringLiteral("PRICES")));
        QVERIFY(request.target.contains("filename=Tedarik%C3%A7i%20%C5%9Fablonu.xlsx&"));
        QCOMPARE(request.header("Content-Type"), kWorkbookType);
        // The body is the file itself without any wrapping, so its length equals the file size,
        // also for the empty file.
        QCOMPARE(request.body.size(), size);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.catalogs->plan().value("kind").toString(), QStringLiteral("SUPPLIER_XLSX"));
    }

    void fileChecks_data()
    {
        // One table serves the four kinds of file. The operation picks the call, and the name or
        // the size says what is wrong with the file.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name"); // "<dir>" a folder, "<zero>" a device without size
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // sparse size instead of bytes when positive
        QTest::addColumn<QString>("message");

        QTest::newRow("json: an array")
            << "json"
            << "katalog.json" << QByteArray("[1,2]") << qint64(0) << kJsonInvalid;
        QTest::newRow("json: broken")
            << "json"
            << "katalog.json" << QByteArray("{\"a\":") << qint64(0) << kJsonInvalid;
        // An empty file can be read, so it is judged by its content: no JSON object, hence the
        // "invalid" sentence and not the "unreadable" one.
        QTest::newRow("json: empty") << "json"
                                     << "katalog.json" << QByteArray() << qint64(0) << kJsonInvalid;
        QTest::newRow("json: one byte over 25 MiB")
            << "json"
            << "katalog.json" << QByteArray() << qint64(26214401) << kJsonUnreadable;
        QTest::newRow("json: a folder") << "json"
                                        << "<dir>" << QByteArray() << qint64(0) << kJsonUnreadable;
        QTest::newRow("json: missing file")
            << "json"
            << "<missing>" << QByteArray() << qint64(0) << kJsonUnreadable;
        QTest::newRow("workbook: a folder")
            << "workbook"
            << "<dir>" << QByteArray() << qint64(0) << kWorkbookUnreadable;
        // /dev/zero reports no size but gives bytes without end. A limit checked against the
        // reported size alone would let it through, so the amount actually read has to be limited
        // too.
        QTest::newRow("workbook: a device without size")
            << "workbook"
            << "<zero>" << QByteArray() << qint64(0) << kWorkbookUnreadable;
        QTest::newRow("package: empty")
            << "package"
            << "paket.ycat" << QByteArray() << qint64(0) << kPackageUnreadable;
        // 90 * 1024 * 1024 is 94371840, and this file is one byte larger. The same number is used
        // for the PDF.
        QTest::newRow("package: one byte over 90 MiB")
            << "package"
            << "paket.zip" << QByteArray() << qint64(94371841) << kPackageUnreadable;
        QTest::newRow("package: a folder")
            << "package"
            << "<dir>" << QByteArray() << qint64(0) << kPackageUnreadable;
        QTest::newRow("pdf: one byte over 90 MiB")
            << "pdf"
            << "liste.pdf" << QByteArray() << qint64(94371841) << kPdfUnreadable;
        QTest::newRow("pdf: a folder") << "pdf"
                                       << "<dir>" << QByteArray() << qint64(0) << kPdfUnreadable;
        QTest::newRow("pdf: a device without size")
            << "pdf"
            << "<zero>" << QByteArray() << qint64(0) << kPdfUnreadable;
    }

    void fileChecks()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        // The special names are turned into real URLs first. A positive size then asks for a file
        // of that length, and otherwise the bytes of the row are written.
        QUrl file;
        if (name == "<dir>")
            file = files.folder("klasör");
        else if (name == "<zero>")
            file = QUrl::fromLocalFile("/dev/zero");
        else if (name == "<missing>")
            file = QUrl::fromLocalFile(files.dir.filePath("yok.json"));
        else
            file = size > 0 ? files.sized(name, size) : files.write(name, bytes);

        QVERIFY(rig.planShown());
        const QVariantMap shown = rig.catalogs->plan();
        rig.server.clearRequests();
        rig.log.clear();
        if (operation == "json")
            rig.catalogs->previewImport(file);
        else if (operation == "workbook")
            rig.catalogs->previewWorkbook(file);
        else if (operation == "package")
            rig.catalogs->previewPackage(file);
        else
            rig.catalogs->previewPdf(file, "BOSCH", "NET", "");
        // A catalog file that is there is read on a thread of its own, the
        // controller busy meanwhile: what it holds is told once it was read.
        QTRY_VERIFY(!rig.catalogs->busy());
        // Whatever was wrong, the result is the same: the sentence for the kind of file, nothing
        // held, the earlier plan untouched and no request, neither at the server nor on its way.
        QCOMPARE(rig.catalogs->message(), message);
        QVERIFY(rig.catalogs->failed());
        QVERIFY(!rig.catalogs->pending());
        QVERIFY(!rig.log.isEmpty());
        QCOMPARE(rig.log.size(), int(rig.log.count(QStringLiteral("changed"))));
        QCOMPARE(rig.catalogs->plan(), shown);
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.sent().isEmpty());
    }

    void catalogJsonIsSentAsCompactJson()
    {
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown());
        // The file contains line breaks, its own "idempotency_key" and "create_products" set to
        // false. The first must disappear, the second be replaced by a new UUID and the third be
        // sent as true; the manufacturer and the entries have to arrive unchanged.
        const QByteArray json = "{\n  \"manufacturer\": {\"code\": \"BOSCH\"},\n"
                                "  \"entries\": [{\"code\": \"0 601\", \"price\": \"12.50\"}],\n"
                                "  \"create_products\": false,\n  \"idempotency_key\": \"old\"\n}";
        rig.server.on("POST", kBase + "/imports/preview",
            FakeResponse::json(planAnswer("im-1", "IMPORT")).held());
        // Unlike a workbook or a package, a JSON import leaves the earlier plan on show while the
        // request is out, and the answer then replaces it.
        rig.catalogs->previewImport(files.write("katalog.json", json));
        QVERIFY(rig.held(1));
        // The plan shown stays until the answer.
        QCOMPARE(rig.catalogs->plan().value("id").toString(), QStringLiteral("pl-1"));
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(QString::fromLatin1(request.target), kBase + "/imports/preview");
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.body.contains('\n'));
        QJsonObject body = request.json().toObject();
        QVERIFY(isUuid(body.take("idempotency_key").toString()));
        QCOMPARE(body,
            (QJsonObject { { "manufacturer", QJsonObject { { "code", "BOSCH" } } },
                { "entries",
                    QJsonArray { QJsonObject { { "code", "0 601" }, { "price", "12.50" } } } },
                { "create_products", true } }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.catalogs->plan().value("id").toString(), QStringLiteral("im-1"));
    }

    // A catalog file of any kind is read, checked and made ready to send on
    // a thread of its own: a file that is slow to come (a pipe whose writer
    // waits) leaves the window answering, the controller busy and nothing
    // sent, and goes out whole once it came.
    void catalogFilesAreReadOffTheWindowsThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("path");
        QTest::newRow("catalog JSON") << "katalog.json"
                                      << QByteArray(
                                             R"({"manufacturer_code":"NOAS","items":[{"code":"A1"}]})")
                                      << "/imports/preview";
        QTest::newRow("supplier workbook")
            << "tedarikci.xlsx" << QByteArray("PK\x03\x04 sheet") << "/imports/xlsx";
        QTest::newRow("catalog package")
            << "katalog.ycat" << QByteArray("PK\x03\x04 package") << "/packages/preview";
        QTest::newRow("PDF price list")
            << "fiyat listesi.pdf" << QByteArray("%PDF-1.4 list") << "/imports/pdf";
    }

    void catalogFilesAreReadOffTheWindowsThread()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, path);
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        // The content becomes available only on release(). Until then a read of this file cannot
        // finish, so a call that read it directly would not return with the writer still waiting.
        SlowFile slow(files.dir.filePath(name), bytes);
        QVERIFY(slow.made());
        rig.server.on("POST", kBase + path, FakeResponse::json(planAnswer("im-1", "IMPORT")));
        if (name.endsWith(QLatin1String(".json")))
            rig.catalogs->previewImport(slow.url());
        else if (name.endsWith(QLatin1String(".xlsx")))
            rig.catalogs->previewWorkbook(slow.url());
        else if (name.endsWith(QLatin1String(".ycat")))
            rig.catalogs->previewPackage(slow.url());
        else
            rig.catalogs->previewPdf(slow.url(), "NOAS", "NET", "");
        QVERIFY2(!slow.written(), "the file was read on the window's thread");
        QVERIFY(rig.catalogs->busy());
        // Gives the event loop a turn, so that a request sent too early would show up. Only after
        // this does an empty request log mean something.
        QCoreApplication::processEvents();
        QVERIFY(rig.sent().isEmpty());
        QVERIFY(rig.catalogs->busy());
        QVERIFY(slow.release());
        QVERIFY(rig.idle());
        QCOMPARE(rig.catalogs->plan().value("id").toString(), QStringLiteral("im-1"));
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.path, kBase + path);
        // The three uploads send the file byte for byte and carry the key in the query. The JSON
        // catalog is parsed and built anew with its key inside, so its fields are compared instead
        // of its bytes.
        if (!name.endsWith(QLatin1String(".json"))) {
            QCOMPARE(request.body, bytes);
            QCOMPARE(request.queryValue("idempotency_key").size(), 36);
            return;
        }
        QJsonObject body = request.json().toObject();
        QVERIFY(isUuid(body.take("idempotency_key").toString()));
        QCOMPARE(body.value("items").toArray().size(), 1);
        QCOMPARE(body.value("create_products"), QJsonValue(true));
    }

    void importOfAWorkbookNameIsAWorkbookPreview()
    {
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        // The ending decides, and it is matched without regard to case. The import call names no
        // mode, and the request goes out with "CATALOG".
        rig.catalogs->previewImport(files.write("prices.XLSX", "PK\x03\x04"));
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.path, kBase + "/imports/xlsx");
        QCOMPARE(request.queryValue("mode"), QStringLiteral("CATALOG"));
        QCOMPARE(request.queryValue("filename"), QStringLiteral("prices.XLSX"));
        QCOMPARE(request.body, QByteArray("PK\x03\x04"));
    }

    void packageAndPdfUploads()
    {
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.planShown());

        rig.server.on(
            "POST", kBase + "/packages/preview", FakeResponse::json(QJsonObject()).held());
        rig.catalogs->previewPackage(files.write("katalog.ycat", "P"));
        QVERIFY(rig.held(1));
        QVERIFY(rig.catalogs->plan().isEmpty());
        FakeRequest request = rig.server.lastRequest();
        // A package is sent with the key as its only query item; unlike the workbook and the PDF
        // it does not pass on its file name.
        QCOMPARE(request.query.queryItems().size(), 1);
        QVERIFY(isUuid(request.queryValue("idempotency_key")));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/zip"));
        QCOMPARE(request.body, QByteArray("P"));
        rig.server.releaseAll();
        QVERIFY(rig.idle());

        QVERIFY(rig.planShown());
        rig.server.on("POST", kBase + "/imports/pdf",
            FakeResponse::json(planAnswer("im-2", "IMPORT")).held());
        // The empty unit has to be left out of the query, which the list of four keys below
        // confirms. An empty PDF is sent, and the ampersand in the manufacturer code must be
        // encoded, or it would end the value early.
        rig.catalogs->previewPdf(files.write("fiyat listesi.pdf", ""), "BO&SCH", "GROSS", "");
        QCOMPARE(rig.catalogs->plan().value("id").toString(), QStringLiteral("pl-1"));
        QVERIFY(rig.held(1));
        request = rig.server.lastRequest();
        QStringList keys;
        for (const auto &item : request.query.queryItems(QUrl::FullyDecoded))
            keys << item.first;
        QCOMPARE(keys,
            QStringList({ "idempotency_key", "manufacturer_code", "filename", "price_basis" }));
        QCOMPARE(request.queryValue("manufacturer_code"), QStringLiteral("BO&SCH"));
        QCOMPARE(request.queryValue("filename"), QStringLiteral("fiyat listesi.pdf"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/pdf"));
        QVERIFY(request.body.isEmpty());
        rig.server.releaseAll();
        QVERIFY(rig.idle());

        rig.server.on(
            "POST", kBase + "/imports/pdf", FakeResponse::json(planAnswer("im-3", "IMPORT")));
        // With a unit given, the same call adds the optional item that was missing above.
        rig.catalogs->previewPdf(files.write("l.pdf", "%PDF-1.4"), "M", "UNKNOWN", "ADET");
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.lastRequest().queryValue("default_unit_code"), QStringLiteral("ADET"));
    }

    void fileUploadsNeedTheRoleGate()
    {
        Rig rig;
        Files files;
        QVERIFY(rig.signInAs("SELLER"));
        const QUrl json = files.write("k.json", "{}");
        // The files are valid, so only the role can stop the calls. The folder at the end would
        // earn a message if files were checked first; an empty message shows that the role is
        // asked before the file is touched.
        QVERIFY(rig.quiet([&] {
            rig.catalogs->previewImport(json);
            rig.catalogs->previewImport(files.write("k.xlsx", "PK"));
            rig.catalogs->previewWorkbook(files.write("w.xlsx", "PK"));
            rig.catalogs->previewPackage(files.write("p.zip", "PK"));
            rig.catalogs->previewPdf(files.write("l.pdf", "%PDF"), "M", "NET", "");
            // Not even a file check speaks for a refused call.
            rig.catalogs->previewWorkbook(files.folder("d"));
        }));
        QVERIFY(rig.catalogs->message().isEmpty());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // The first column names the operation and has to match one of the branches in the test
        // below; a new name here needs a branch there. Lists and worksheets are checked as
        // envelopes with items, the others as plain objects.
        WrongShapes::addColumns();
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("worksheet", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("example", AnswerReader::Shape::Object);
        // An example whose prices have other types is not shown either.
        WrongShapes::addTypedRows("example",
            QJsonObject { { "purchase_price_net", "88.0000" }, { "card_price_net", "120.0000" },
                { "card_price_gross", "144.0000" }, { "cash_price_net", "110.0000" },
                { "gross_margin_percent", "26.67" },
                { "request", QJsonObject { { "catalog_price", "100" } } } },
            { "purchase_price_net", "card_price_net", "card_price_gross", "cash_price_net",
                "gross_margin_percent", "request" });
        // A product found by its code whose values have other types is not taken.
        WrongShapes::addTypedRows("resolve",
            QJsonObject { { "id", "p-7" }, { "sku", "VD-4" }, { "name", "Vida" } },
            { "id", "sku", "name" });
        WrongShapes::addRows("prices", AnswerReader::Shape::Object);
        WrongShapes::addRows("rule", AnswerReader::Shape::Object);
        WrongShapes::addRows("plan page", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.idle());
        // Stays empty because none of these operations is a held write. The message must therefore
        // come without the added sentence about an uncertain outcome.
        QString suffix;

        if (op == "list") {
            rig.server.on("GET", kBase, wrong);
            rig.catalogs->load();
        } else if (op == "worksheet") {
            rig.server.on("GET", kBase + "/c1/worksheet", wrong);
            rig.catalogs->loadWorksheet("c1", "s1");
        } else if (op == "example") {
            rig.server.on("POST", kBase + "/prices/example", wrong);
            rig.catalogs->calculate({ { "supplier_id", "s-1" } });
        } else if (op == "resolve") {
            rig.server.on("POST", "/api/v1/products/resolve", wrong);
            connect(rig.catalogs.get(), &CatalogController::productResolved, this,
                [&rig] { rig.log << "productResolved"; });
            rig.catalogs->resolveCode("869");
        } else if (op == "prices") {
            rig.server.on("GET", "/api/v1/products/p-1/sale-prices", wrong);
            rig.catalogs->loadPrices("p-1");
        } else if (op == "rule") {
            rig.server.on("GET", kBase + "/rules/s-1/m-1", wrong);
            rig.catalogs->loadRule("s-1", "m-1");
        } else if (op == "plan page") {
            QVERIFY(rig.planShown());
            const QVariantMap plan = rig.catalogs->plan();
            rig.server.on("GET", kBase + "/plans/" + plan.value("id").toString(), wrong);
            rig.catalogs->planPage(2);
            QVERIFY(rig.idle());
            // A plan was on show before this read, so it is checked here that it survives. The
            // common checks at the end leave the plan out for the same reason.
            QCOMPARE(rig.catalogs->plan(), plan);
        } else if (op == "preview") {
            // A plan records nothing until it is applied: nothing is held.
            rig.server.on("POST", kBase + "/prices/preview", wrong);
            rig.catalogs->previewPrices({ { "supplier_id", "s-1" } });
            QVERIFY(rig.idle());
            QVERIFY(rig.catalogs->plan().isEmpty());
        }
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::says(rig.catalogs->message(), {}, suffix),
            qPrintable(rig.catalogs->message()));
        QVERIFY(rig.catalogs->failed());
        QVERIFY(!rig.catalogs->pending());
        // Looks at the rows and not at the whole map, since a failed list read may still carry its
        // page size. The other getters were empty from the start and must not have picked up part
        // of the wrong answer.
        QVERIFY(ids(rig.catalogs->data()).isEmpty());
        QVERIFY(rig.catalogs->example().isEmpty());
        QVERIFY(rig.catalogs->prices().isEmpty());
        QVERIFY(rig.catalogs->rule().isEmpty());
        QVERIFY(!rig.log.contains("saved"));
        QVERIFY(!rig.log.contains("productResolved"));
    }
};

// Runs the tests on a QCoreApplication, which supplies the event loop that the network and the
// waiting need without requiring a display. The moc file is included after it because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogController)

#include "tst_catalogcontroller.moc"
