/*
 * Drives a CountController against a fake server and checks the requests it sends, the state it
 * keeps and the order of its signals, from the list through opening, entries and review to apply
 * or cancel. Each test builds its own Rig, signs in, routes an answer, calls the controller and
 * waits before it compares. An answer has to be routed before the call that needs it, and a later
 * route for the same path replaces the earlier one. Two outcomes of a write run through the tests:
 * a definite refusal drops it, while an unknown outcome holds it until retry() sends the same
 * bytes again.
 */
#include "ControllerRig.h"
#include "CountController.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

using TestSupport::isKey;

// Serves two requests: GET reads a page of the list, POST creates a count.
const QString kCounts = QStringLiteral("/api/v1/stock-counts");
// The path of the count that openCount() builds by default. Rig::reviewed() and Rig::writes() use
// it too, so they fit only a test whose open count has the id "c-1".
const QString kCount = QStringLiteral("/api/v1/stock-counts/c-1");
const QString kResolve = QStringLiteral("/api/v1/products/resolve");
const QString kDone = QStringLiteral("İşlem kaydedildi.");
const QString kApplied
    = QStringLiteral("Sayım tamamlandı. Farklar stok hareketi olarak kaydedildi.");
// How a held write is completed: by the buttons that resend it, each named
// once as it reads; an entry's stand in its line editor and on the page.
const QString kEntryRetryHint = QStringLiteral(
    " Miktarı yeniden girmeyin; Aynı kaydı kontrol et / tekrar dene düğmesi (sayfada Aynı isteği "
    "tekrar dene) aynı isteği yeniden gönderir.");
const QString kRetryHint = QStringLiteral(
    " Yeniden başlatmayın; Aynı isteği tekrar dene düğmesi aynı isteği yeniden gönderir.");
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");

// `counted` is a JSON value and not a string so that null can stand for a line not counted yet.
// The expected quantity is "5.000" and the difference null whatever is counted: the tests compare
// whole lines and don't calculate with them.
QJsonObject line(const QString &productId, const QJsonValue &counted)
{
    return QJsonObject { { "product_id", productId }, { "sku_snapshot", "SKU-" + productId },
        { "name_snapshot", "Ürün " + productId }, { "expected_quantity", "5.000" },
        { "counted_quantity", counted }, { "difference", QJsonValue::Null },
        { "unit_code", "ADET" }, { "stale", false } };
}

// An open count of three products: counted, uncounted and counted again.
QJsonObject openCount(const QString &id = QStringLiteral("c-1"), int revision = 3)
{
    // The default revision 3 is what the entry and cancel tests expect to find as
    // "expected_revision".
    return QJsonObject { { "id", id }, { "state", "OPEN" }, { "revision", revision },
        { "count_no", "SAY-2026-0001" }, { "title", "Ekim depo kontrolü" },
        { "warehouse_code", "MERKEZ" },
        { "lines",
            QJsonArray {
                line("p-1", "4.000"), line("p-2", QJsonValue::Null), line("p-3", "1.500") } } };
}

// Takes the document by value, so the caller's copy keeps its state; insert() replaces the value
// of a key that is already there.
QJsonObject withState(QJsonObject document, const QString &state)
{
    document.insert("state", state);
    return document;
}

// Revision 7 differs on purpose from the open count's 3: when an apply sends 7, it is proved to
// have taken the revision from the review and not from the document.
QJsonObject reviewAnswer(bool canApply = true)
{
    return QJsonObject { { "can_apply", canApply }, { "revision", 7 }, { "expected_hash", "h-7" },
        { "errors", QJsonArray() }, { "lines", QJsonArray { line("p-1", "4.000") } },
        { "changed_lines", 1 } };
}

// An entry is answered with its one line and the count's new revision, not with the whole count.
QJsonObject entryAnswer(const QString &productId, int revision, const QJsonValue &counted)
{
    return QJsonObject { { "revision", revision }, { "line", line(productId, counted) } };
}

// An undefined `total` leaves the key out of the answer, which is how a test asks for a page
// without one. The number of items and the total are independent: listAnswer(3, 45) is three rows
// of a list of 45.
QJsonObject listAnswer(int count, const QJsonValue &total)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "id", QStringLiteral("c-%1").arg(i) },
            { "count_no", QStringLiteral("SAY-%1").arg(i) } });
    QJsonObject answer { { "items", items } };
    if (!total.isUndefined())
        answer.insert("total", total);
    return answer;
}

// Keeps the order of the lines, so a test can see that a row was replaced where it stood and that
// a new one went to the end.
QStringList productIds(const QVariantMap &document)
{
    QStringList ids;
    for (const QVariant &entry : document.value("lines").toList())
        ids << entry.toMap().value("product_id").toString();
    return ids;
}

// The controller on the shared core, with a log of its signals. The list
// answers an empty page unless a test routes it.
struct Rig : ControllerRig
{
    Rig()
    {
        // Made in the body, when the base already has its api and session. As a member of the
        // derived struct it is also destroyed before them.
        counts = std::make_unique<CountController>(&api, session.get());
        // Captures `this`, so a Rig must stay where it was built and not be copied or moved.
        busy = [this] { return counts->busy(); };
        // Signing in to a gated role reads the list at once, so this route has to stand before any
        // test signs in.
        server.on("GET", kCounts, FakeResponse::json(listAnswer(0, 0)));
        note(counts.get(), &CountController::changed, "changed");
        note(counts.get(), &CountController::documentLoaded, "documentLoaded");
        note(counts.get(), &CountController::productSelected, "productSelected");
        note(counts.get(), &CountController::applied, "applied");
    }

    // Opens `document` as the server answers it; logs start empty afterwards.
    bool opened(const QJsonObject &document = openCount())
    {
        server.on(
            "GET", kCounts + '/' + document.value("id").toString(), FakeResponse::json(document));
        counts->open(document.value("id").toString());
        // Compares the whole document, so a field lost or altered on the way in fails here. The
        // helper returns a bool for the caller's QVERIFY, since QVERIFY itself returns from the
        // function it stands in without a value.
        if (!idle() || counts->document() != document.toVariantMap())
            return false;
        return logsCleared();
    }

    bool reviewed(const QJsonObject &answer = reviewAnswer())
    {
        // Needs an open count: without one preview() sends nothing, the review stays empty and the
        // comparison below fails.
        server.on("POST", kCount + "/preview", FakeResponse::json(answer));
        counts->preview();
        if (!idle() || counts->review() != answer.toVariantMap())
            return false;
        return logsCleared();
    }

    // `suffix` starts with its slash, as in "/entries". The requests come in the order they were
    // sent, so value(0) is the first write and constLast() the latest.
    QList<FakeRequest> writes(const QString &suffix) const
    {
        return server.requestsTo(kCount + suffix);
    }

    // Every state a refused call must leave alone.
    QVariantList snapshot() const
    {
        // A list of values compares by content, so one QCOMPARE of two snapshots covers the ten
        // properties. Signals are not part of it; tests check those through the log.
        return { counts->documents(), counts->document(), counts->review(), counts->product(),
            counts->message(), counts->failed(), counts->busy(), counts->pending(), counts->page(),
            counts->pages() };
    }

    std::unique_ptr<CountController> counts;
};

} // namespace

// Lets FakeResponse be a column of test data, as in the tests for failed reads and uncertain
// entries. The macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(FakeResponse)

class TestCountController : public QObject
{
    Q_OBJECT

private slots:
    // -- role gate and sign-in ----------------------------------------------

    void signInLoadsTheListForTheGatedRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("gated");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        QTest::newRow("SELLER") << "SELLER" << false;
        QTest::newRow("USER") << "USER" << false;
        // Role names are compared with their case: "master" gets no more than a seller does.
        QTest::newRow("lower case") << "master" << false;
    }

    void signInLoadsTheListForTheGatedRoles()
    {
        QFETCH(QString, role);
        QFETCH(bool, gated);
        Rig rig;
        // Replaces the rig's empty page before the sign-in, because the sign-in itself sends the
        // list request that is counted below.
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(2, 2)));
        rig.serveSignIn(FakeAccount { role });
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());
        // A gated role sends exactly one request, for page 1; the others send none, not even one
        // that the server could refuse.
        QCOMPARE(rig.sent(), gated ? QStringList { "GET " + kCounts + "?page=1" } : QStringList());
        QCOMPARE(rig.counts->documents().size(), gated ? 2 : 0);
        if (gated)
            return;

        // Nothing but `select` works for the other roles.
        rig.log.clear();
        // Taken after the sign-in has settled, so a difference found later can only come from the
        // calls that follow.
        const QVariantList before = rig.snapshot();
        rig.counts->refresh(2);
        rig.counts->open("c-1");
        rig.counts->resolve("8690000000017");
        rig.counts->create("w-1", "Ekim", true);
        rig.counts->save("1");
        rig.counts->preview();
        rig.counts->apply();
        rig.counts->cancel();
        rig.counts->retry();
        // Waits before the checks, so that a request started by one of these calls would show
        // among those sent.
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.snapshot(), before);
        QCOMPARE(rig.log, QStringList());

        // Choosing a product is local work: it needs neither a role nor an open count. The record
        // has only "id", and the controller adds "product_id" from it.
        rig.counts->select(QVariantMap { { "id", "p-9" }, { "sku", "KLM-9" } });
        QCOMPARE(rig.counts->product().value("product_id").toString(), QStringLiteral("p-9"));
        QCOMPARE(rig.log, QStringList({ "changed", "productSelected" }));
    }

    // -- list ------------------------------------------------------------------

    void refreshAsksForAPage_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("page");
        // Page numbers below 1 become 1, so 0 and -3 both ask for "?page=1".
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("5") << 5 << 5;
    }

    void refreshAsksForAPage()
    {
        QFETCH(int, asked);
        QFETCH(int, page);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The held answer keeps the request running until releaseAll(), which gives the test time
        // to look at the state in between.
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(3, 45)).held());
        rig.counts->refresh(asked);
        // The page is set before the answer arrives.
        QCOMPARE(rig.counts->page(), page);
        QVERIFY(rig.counts->busy());
        QVERIFY(TestSupport::waitUntil([&] { return rig.server.heldCount() == 1; }));
        QCOMPARE(rig.sent(), QStringList { "GET " + kCounts + "?page=" + QString::number(page) });
        // One request at a time.
        rig.counts->refresh(2);
        // The second refresh() came while the first was running and is dropped, not queued: after
        // the release there is still one request.
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().size(), 1);
        QCOMPARE(rig.counts->documents().size(), 3);
        // 45 counts at 20 a page fill two pages and start a third.
        QCOMPARE(rig.counts->pages(), 3);
        QVERIFY(!rig.counts->failed());
        // A read says nothing of its own.
        QCOMPARE(rig.counts->message(), QString());
    }

    void pagesFollowTheTotal_data()
    {
        // The total is kept as a JSON value so that rows can also hold a missing or a wrongly
        // typed one.
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("pages");
        QTest::newRow("0") << QJsonValue(0) << 1;
        QTest::newRow("1") << QJsonValue(1) << 1;
        QTest::newRow("20") << QJsonValue(20) << 1;
        // A total below 1 still gives one page, so the page number 1 is always within range.
        QTest::newRow("negative") << QJsonValue(-5) << 1;
        QTest::newRow("21") << QJsonValue(21) << 2;
        QTest::newRow("40") << QJsonValue(40) << 2;
        // Together with the two rows before it this fixes the page size at 20 and the rounding
        // upwards: 21 and 40 give 2, while 41 gives 3.
        QTest::newRow("41") << QJsonValue(41) << 3;
        // 2147483647 / 20 is 107374182.35, rounded up to 107374183. Adding 19 before the division
        // would overflow a 32-bit int here, so the rounding has to be done another way or in a
        // wider type.
        QTest::newRow("largest int") << QJsonValue(2147483647) << 107374183;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 1;
        // Text is not converted: "41" counts as no total and gives one page, not three.
        QTest::newRow("text") << QJsonValue("41") << 1;
    }

    void pagesFollowTheTotal()
    {
        QFETCH(QJsonValue, total);
        QFETCH(int, pages);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(1, total)));
        rig.counts->refresh();
        QVERIFY(rig.idle());
        QCOMPARE(rig.counts->pages(), pages);
    }

    void failedListReadKeepsTheList()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Two rows and a total of 41, so there are three pages and a state that the failed reads
        // below could visibly damage.
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(2, 41)));
        rig.counts->refresh();
        QVERIFY(rig.idle());
        rig.server.on("GET", kCounts, FakeResponse::error(503, "Bakımda."));
        rig.counts->refresh(3);
        QVERIFY(rig.idle());
        QCOMPARE(rig.counts->documents().size(), 2);
        QCOMPARE(rig.counts->pages(), 3);
        // The page is set when the request starts, so it stands at 3 although the rows are still
        // those of the earlier read.
        QCOMPARE(rig.counts->page(), 3);
        QVERIFY(rig.counts->failed());
        QCOMPARE(rig.counts->message(), QStringLiteral("Bakımda."));

        // Items that are not a list are a failure too: the list stays.
        rig.server.on(
            "GET", kCounts, FakeResponse::json(QJsonObject { { "items", "yok" }, { "total", 4 } }));
        // This answer comes with a success status, so the failure has to be found in its content.
        // Its total of 4 must not be taken over without its items either.
        rig.counts->refresh();
        QVERIFY(rig.idle());
        QCOMPARE(rig.counts->documents().size(), 2);
        QVERIFY(rig.counts->failed());
        QVERIFY2(WrongShapes::unusable(rig.counts->message()), qPrintable(rig.counts->message()));
    }

    // -- opening ---------------------------------------------------------------

    void openNeedsAnIdThatStandsAsASegment_data()
    {
        // An empty id would make the path that of the list, and "." and ".." are removed when a
        // path is resolved, so the request would reach another resource than a count.
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void openNeedsAnIdThatStandsAsASegment()
    {
        QFETCH(QString, id);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The snapshot includes message and failed flag: the refused call shows no error, it
        // simply does nothing.
        const QVariantList before = rig.snapshot();
        rig.counts->open(id);
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.snapshot(), before);
        QCOMPARE(rig.log, QStringList());
    }

    void openEncodesTheId()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A slash would split the id into two segments and a question mark would start a query, so
        // both are percent-encoded. No answer is routed for this path; only the request matters
        // here.
        rig.counts->open("a/b?c");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kCounts + "/a%2Fb%3Fc" });
    }

    // Nothing may be counted into the count shown before the one asked for.
    void openingAnUnknownIdClosesTheDocument()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.reviewed());
        // Gives the controller a product besides the document and the review, so that all three
        // have something to lose.
        rig.counts->select(line("p-1", "4.000").toVariantMap());
        rig.log.clear();
        rig.server.on("GET", kCounts + "/c-404", FakeResponse::error(404, "Sayım bulunamadı."));
        rig.counts->open("c-404");
        // The product and the review go when the opening starts.
        QVERIFY(rig.counts->product().isEmpty());
        QVERIFY(rig.counts->review().isEmpty());
        QVERIFY(rig.idle());
        // The id asked for is not that of the count shown, so the failed opening leaves no
        // document at all instead of the old one.
        QVERIFY(rig.counts->document().isEmpty());
        QVERIFY(rig.counts->failed());
        QCOMPARE(rig.counts->message(), QStringLiteral("Sayım bulunamadı."));
        // documentLoaded comes although the read failed: the document went from c-1 to empty, and
        // whoever shows it has to hear of that.
        QCOMPARE(
            rig.log, QStringList({ "changed", "productSelected", "changed", "documentLoaded" }));
    }

    // The count on screen read again and not read stays as it was last read,
    // whatever the read failed of; entries go on into it.
    void aFailedReadOfTheOpenCountKeepsIt_data()
    {
        QTest::addColumn<FakeResponse>("failure");
        QTest::newRow("a server error") << FakeResponse::error(503, "Sunucu hatası");
        // A success that parses as an object but has neither id nor lines. It has to count as a
        // failed read, just like the 503.
        QTest::newRow("an answer that cannot be used")
            << FakeResponse::json(QJsonObject { { "state", "OPEN" } });
    }

    void aFailedReadOfTheOpenCountKeepsIt()
    {
        QFETCH(FakeResponse, failure);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // Replaces the good answer that opened() routed for the same path, so only the second
        // reading fails.
        rig.server.on("GET", kCounts + "/c-1", failure);
        rig.counts->open("c-1");
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->failed());
        // Here the id asked for is the one already shown. That is the difference from an unknown
        // id, where the document is emptied.
        QCOMPARE(rig.counts->document(), openCount().toVariantMap());
        QVERIFY(rig.log.contains("documentLoaded"));
    }

    // -- choosing the product --------------------------------------------------

    void selectTakesTheDocumentsLine_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QVariantMap>("product");
        const QVariantMap lookupRow { { "id", "p-9" }, { "sku", "KLM-9" }, { "name", "Kelepçe" } };
        QVariantMap chosen = lookupRow;
        // A product that the count has no line for keeps its whole record and gains "product_id",
        // the key that entries are sent with.
        chosen.insert("product_id", "p-9");
        QTest::newRow("no line of its own") << lookupRow << chosen;
        // The record only serves to find the line: p-2 is on the count, so the product becomes
        // that line with its quantities, and the record's own fields are not merged in.
        QTest::newRow("lookup row with a line") << QVariantMap { { "id", "p-2" },
            { "sku", "SKU-p-2" } } << line("p-2", QJsonValue::Null).toVariantMap();
        // "product_id" wins over "id".
        QTest::newRow("resolution record") << QVariantMap { { "id", "x" }, { "product_id", "p-3" } }
                                           << line("p-3", "1.500").toVariantMap();
        // The id becomes the text "12" under "product_id", while "id" keeps its number.
        QTest::newRow("numeric id")
            << QVariantMap { { "id", 12 } } << QVariantMap { { "id", 12 }, { "product_id", "12" } };
    }

    void selectTakesTheDocumentsLine()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QVariantMap, product);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.counts->select(record);
        QCOMPARE(rig.counts->product(), product);
        QCOMPARE(rig.log, QStringList({ "changed", "productSelected" }));
        QCOMPARE(rig.sent(), QStringList());
    }

    void resolveSendsTheTrimmedCode()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // The answer is handled like a record given to select(): it names p-2, which the count
        // has, so the product becomes the count's line and not the answer itself.
        rig.server.on("POST", kResolve,
            FakeResponse::json(QJsonObject { { "product_id", "p-2" }, { "sku", "SKU-p-2" } }));
        rig.counts->resolve("  869 0001 \t");
        QVERIFY(rig.idle());
        // Blanks and the tab around the code go, but the blank inside "869 0001" stays. Inactive
        // products are asked for as well.
        QCOMPARE(rig.server.lastRequest().json().toObject(),
            QJsonObject({ { "code", "869 0001" }, { "include_inactive", true } }));
        QCOMPARE(rig.counts->product(), line("p-2", QJsonValue::Null).toVariantMap());
        QVERIFY(rig.log.contains("productSelected"));

        // Blanks send an empty code; the server's refusal leaves the product.
        rig.log.clear();
        // The p-2 chosen above is still the product, which lets the checks below show that a
        // refusal leaves it alone.
        rig.server.on("POST", kResolve, FakeResponse::error(404, "Ürün bulunamadı."));
        rig.counts->resolve("   ");
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.lastRequest().json().toObject().value("code"), QJsonValue(""));
        QCOMPARE(rig.counts->product(), line("p-2", QJsonValue::Null).toVariantMap());
        QVERIFY(!rig.log.contains("productSelected"));
        QVERIFY(rig.counts->failed());
        QCOMPARE(rig.counts->message(), QStringLiteral("Ürün bulunamadı."));
    }

    // An answer that comes after another view opened belongs to the view
    // that asked: the count page's code lookup stays the page's when the line
    // editor opened meanwhile.
    void answerCarriesTheVisitThatAsked()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // beginVisit() returns the name of the visit, which is later compared with the owner of
        // the message.
        const QString page = rig.counts->beginVisit(QStringLiteral("counts"));
        QVERIFY(rig.opened());
        FakeResponse refused = FakeResponse::error(404, "Ürün bulunamadı.");
        // Keeps the refusal back, so that the second visit can begin while the lookup is still
        // running.
        refused.hold = true;
        rig.server.on("POST", kResolve, refused);
        rig.counts->resolve("YOK-1");
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.server.heldCount() == 1; }));
        // From here on the current visit is the editor's. An owner taken when the answer arrives,
        // and not when the request was sent, would be this one.
        const QString editor = rig.counts->beginVisit(page + QStringLiteral("/countLine"));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.counts->message(), QStringLiteral("Ürün bulunamadı."));
        QCOMPARE(rig.counts->outcomeOwner(), page);
        QVERIFY(rig.counts->outcomeOwner() != editor);
    }

    // -- entries ---------------------------------------------------------------

    void saveSendsTheEntry_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("recount");
        // An undefined value stands for "no such key", because QJsonObject::value() gives the same
        // for a key that is missing.
        QTest::addColumn<QJsonValue>("sent");
        // The blanks are trimmed and the decimal comma becomes a point: "  12,5 " goes out as
        // "12.5", still as text.
        QTest::newRow("comma and blanks") << "  12,5 " << false << QJsonValue("12.5");
        QTest::newRow("empty") << "" << false << QJsonValue("");
        // A recount names no quantity, so the 7 passed to save() must not appear in the request.
        QTest::newRow("recount") << "7" << true << QJsonValue(QJsonValue::Undefined);
    }

    void saveSendsTheEntry()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, recount);
        QFETCH(QJsonValue, sent);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.counts->select(QVariantMap { { "id", "p-2" } });
        rig.server.on("POST", kCount + "/entries",
            FakeResponse::json(entryAnswer("p-2", 4, QJsonValue::Null)));
        rig.counts->save(quantity, recount);
        // True as soon as the write is sent, before any answer, and false again once a usable
        // answer is in.
        QVERIFY(rig.counts->pending());
        QVERIFY(rig.idle());
        const QJsonObject body = rig.writes("/entries").value(0).json().toObject();
        QCOMPARE(body.value("product_id"), QJsonValue("p-2"));
        QCOMPARE(body.value("mode"), QJsonValue(recount ? "RECOUNT" : "SET"));
        // The revision of the count as it was opened, which lets the server refuse an entry made
        // on an outdated count.
        QCOMPARE(body.value("expected_revision"), QJsonValue(3));
        QVERIFY(isKey(body.value("idempotency_key")));
        QCOMPARE(body.value("quantity"), sent);
        // A set entry has product, mode, revision, key and quantity. A recount lacks the quantity,
        // which leaves four, so no key slips in unnoticed.
        QCOMPARE(body.size(), recount ? 4 : 5);
        QVERIFY(!rig.counts->pending());
    }

    void saveNeedsAnOpenDocumentAndAProduct()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A product but no document: the first of the three cases in which nothing may be sent.
        rig.counts->select(QVariantMap { { "id", "p-2" } });
        rig.counts->save("1");
        // An applied count is shown like an open one, but it takes no entry, review or cancel.
        QVERIFY(rig.opened(withState(openCount(), "APPLIED")));
        rig.counts->select(QVariantMap { { "id", "p-2" } });
        rig.counts->save("1");
        rig.counts->preview();
        rig.counts->cancel();
        // Opening drops the product chosen before, so the save that follows has an open count and
        // nothing to enter.
        QVERIFY(rig.opened());
        rig.counts->save("1");
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
    }

    // An entry does the work of one line: its answer replaces the product's
    // row of the lines in place (or adds a row), the rest of the count is
    // neither copied nor shown again, and `document` stays in step. The same
    // for a count whose lines were made ready at once and for one whose
    // lines were made ready on the controller's thread.
    void entryAnswerPatchesTheDocument_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("three lines") << 3;
        // Goes past the AsideLines limit by 500 lines, which takes the count clearly into the
        // second way of preparing its lines.
        QTest::newRow("lines made ready aside") << int(CountController::AsideLines) + 500;
    }

    void entryAnswerPatchesTheDocument()
    {
        QFETCH(int, size);
        Rig rig;
        QVERIFY(rig.signInAs());
        QJsonObject count = openCount();
        QJsonArray lines = count.value("lines").toArray();
        // The added ids start at "p-13", as the first one is made from 3 lines + 10. They can't
        // meet p-1 to p-3, nor p-8, which has to be absent until the test adds it.
        while (lines.size() < size)
            lines.append(line(QStringLiteral("p-%1").arg(lines.size() + 10), "1.000"));
        count.insert("lines", lines);
        QVERIFY(rig.opened(count));
        QVERIFY(rig.reviewed());
        // The pointer is kept for the whole test: entries must change this model's rows and not
        // put another model in its place.
        CountLinesModel *rows = rig.counts->lines();
        QCOMPARE(rows->count(), size);
        // The spies start after the count was opened, so the filling of the model is not counted
        // and a reset seen later comes from an entry.
        QSignalSpy changedRows(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy insertedRows(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

        // A product with a line: replaced in place.
        rig.counts->select(QVariantMap { { "id", "p-2" } });
        QCOMPARE(rig.counts->product(), line("p-2", QJsonValue::Null).toVariantMap());
        rig.server.on(
            "POST", kCount + "/entries", FakeResponse::json(entryAnswer("p-2", 4, "9.000")));
        // Cleared after select(), whose two signals would otherwise stand before those of the
        // save.
        rig.log.clear();
        rig.counts->save("9");
        QVERIFY(rig.idle());
        QCOMPARE(changedRows.size(), 1);
        // The first and the last changed row are both 1, the place of p-2 counted from 0, so one
        // row is redrawn and not the whole list.
        QCOMPARE(changedRows.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changedRows.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(insertedRows.size(), 0);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(rows->at(1), line("p-2", "9.000").toVariantMap());
        QVariantMap document = rig.counts->document();
        QCOMPARE(productIds(document).mid(0, 3), QStringList({ "p-1", "p-2", "p-3" }));
        QCOMPARE(document.value("lines").toList().size(), size);
        QCOMPARE(
            document.value("lines").toList().at(1).toMap(), line("p-2", "9.000").toVariantMap());
        QCOMPARE(document.value("revision").toInt(), 4);
        // The header is a property of its own beside the full document; both have to carry the new
        // revision.
        QCOMPARE(rig.counts->documentHeader().value("revision").toInt(), 4);
        // The entry's answer has no count number, so this value has to survive from the opening.
        QCOMPARE(document.value("count_no").toString(), QStringLiteral("SAY-2026-0001"));
        // The chosen product follows its line, so it shows the quantity just saved and not the one
        // it was chosen with.
        QCOMPARE(rig.counts->product(), line("p-2", "9.000").toVariantMap());
        // The review was made from the lines before this entry and no longer describes the count.
        QVERIFY(rig.counts->review().isEmpty());
        QCOMPARE(rig.counts->reviewLines()->count(), 0);
        QCOMPARE(rig.log, QStringList({ "changed", "productSelected", "changed" }));

        // A product without one: appended; the entry carries the new revision.
        rig.counts->select(QVariantMap { { "id", "p-8" }, { "sku", "YENİ-8" } });
        rig.server.on(
            "POST", kCount + "/entries", FakeResponse::json(entryAnswer("p-8", 5, "2.000")));
        rig.counts->save("2");
        QVERIFY(rig.idle());
        QCOMPARE(insertedRows.size(), 1);
        // The first inserted row equals the old number of lines: with 3 lines in rows 0 to 2 the
        // new one is row 3.
        QCOMPARE(insertedRows.at(0).at(1).toInt(), size);
        // Still the single change from the first entry: an appended line announces an insertion
        // only.
        QCOMPARE(changedRows.size(), 1);
        QCOMPARE(reset.size(), 0);
        const QList<FakeRequest> entries = rig.writes("/entries");
        QCOMPARE(entries.size(), 2);
        // 4 is the revision from the first entry's answer. If the document kept its 3, the server
        // would see an outdated count.
        QCOMPARE(entries.at(1).json().toObject().value("expected_revision"), QJsonValue(4));
        // A new entry needs a new key. With the first one's key the server could take it for a
        // repeat of that entry.
        QVERIFY(entries.at(0).json().toObject().value("idempotency_key")
            != entries.at(1).json().toObject().value("idempotency_key"));
        document = rig.counts->document();
        QCOMPARE(productIds(document).constLast(), QStringLiteral("p-8"));
        QCOMPARE(document.value("lines").toList().size(), size + 1);
        QCOMPARE(document.value("revision").toInt(), 5);
        QVERIFY(!rig.log.contains("documentLoaded"));
        // Nothing was read again.
        QCOMPARE(rig.server.requestCount("GET", kCount), 0);
        QCOMPARE(rig.server.requestCount("GET", kCounts), 0);
        // The added line is found as the others are.
        rig.counts->select(QVariantMap { { "id", "p-8" } });
        QCOMPARE(rig.counts->product(), line("p-8", "2.000").toVariantMap());

        // The entry emptied the review: there is nothing to apply.
        rig.counts->apply();
        QVERIFY(rig.drained());
        QCOMPARE(rig.writes("/apply").size(), 0);
    }

    void uncertainEntryWaitsForTheSameRetry_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        // In each of these rows the server may have recorded the entry before things went wrong,
        // so the controller may not treat it as refused.
        QTest::newRow("server error") << FakeResponse::error(500, "Veritabanı meşgul.");
        QTest::newRow("no answer") << FakeResponse::hangUp();
        QTest::newRow("unusable success") << FakeResponse::text("ok", "text/plain");
    }

    void uncertainEntryWaitsForTheSameRetry()
    {
        QFETCH(FakeResponse, answer);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.counts->select(QVariantMap { { "id", "p-2" } });
        rig.server.on("POST", kCount + "/entries", answer);
        rig.counts->save("3,250");
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->pending());
        QVERIFY(rig.counts->failed());
        // What came back, that the entry may be saved, and how to resend it,
        // said once.
        QVERIFY2(
            rig.counts->message().endsWith(kEntryRetryHint), qPrintable(rig.counts->message()));
        QVERIFY(rig.counts->message().contains(QStringLiteral("kaydedilmiş olabilir")));
        // The two are those in the retry hint, one for the editor's button and one for the page's.
        // A third would mean that the error text gives the same advice again.
        QCOMPARE(rig.counts->message().count(QStringLiteral("tekrar dene")), 2);
        QVERIFY(!rig.counts->message().contains(QStringLiteral("Tekrar dene")));
        const QVariantMap product = rig.counts->product();
        const QVariantMap document = rig.counts->document();

        // Only the retry is accepted.
        rig.log.clear();
        // Even select() is refused here, although it sends nothing: changing the product or the
        // count would leave the held entry without the state it belongs to.
        rig.counts->select(QVariantMap { { "id", "p-1" } });
        rig.counts->open("c-1");
        rig.counts->save("4");
        rig.counts->preview();
        rig.counts->cancel();
        rig.counts->refresh();
        rig.counts->resolve("x");
        rig.counts->create("w-1", "Başka", false);
        QVERIFY(rig.drained());
        // The one request is the first save; opened() had cleared those before it.
        QCOMPARE(rig.server.requests().size(), 1);
        QCOMPARE(rig.log, QStringList());
        QCOMPARE(rig.counts->product(), product);

        // Once more unknown, then answered: the same bytes each time.
        rig.counts->retry();
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->pending());
        rig.server.on(
            "POST", kCount + "/entries", FakeResponse::json(entryAnswer("p-2", 4, "3.250")));
        rig.counts->retry();
        QVERIFY(rig.counts->busy());
        // Called while the second retry is running and therefore ignored: three requests in all,
        // not four.
        rig.counts->retry();
        QVERIFY(rig.idle());
        const QList<FakeRequest> entries = rig.writes("/entries");
        QCOMPARE(entries.size(), 3);
        // The whole body is compared, which includes the idempotency key. The same key is what
        // lets the server recognise an entry it has already recorded.
        QCOMPARE(entries.at(1).body, entries.at(0).body);
        QCOMPARE(entries.at(2).body, entries.at(0).body);
        QCOMPARE(entries.at(0).json().toObject().value("quantity"), QJsonValue("3.250"));
        QVERIFY(!rig.counts->pending());
        QVERIFY(!rig.counts->failed());
        QCOMPARE(rig.counts->message(), kDone);
        QCOMPARE(rig.counts->document().value("revision").toInt(), 4);
        QVERIFY(document != rig.counts->document());
    }

    void definiteEntryFailureDropsTheWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.reviewed());
        rig.counts->select(QVariantMap { { "id", "p-2" } });
        rig.server.on("POST", kCount + "/entries",
            FakeResponse::error(409, "Sayım başka bir kullanıcı tarafından değiştirildi."));
        rig.counts->save("3");
        QVERIFY(rig.idle());
        QVERIFY(!rig.counts->pending());
        QVERIFY(rig.counts->failed());
        QCOMPARE(rig.counts->message(),
            QStringLiteral("Sayım başka bir kullanıcı tarafından değiştirildi."));
        // The review goes even though the entry failed, since the refusal says that the count has
        // changed. The document stays at revision 3 until it is read again.
        QVERIFY(rig.counts->review().isEmpty());
        QCOMPARE(rig.counts->document(), openCount().toVariantMap());
        QCOMPARE(rig.counts->product(), line("p-2", QJsonValue::Null).toVariantMap());
        // No write is held any more, so the retry sends nothing and the count of entries stays at
        // one.
        rig.counts->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.writes("/entries").size(), 1);
    }

    // -- review, apply, cancel, create -------------------------------------------

    void previewTellsWhetherItCanBeApplied_data()
    {
        QTest::addColumn<bool>("canApply");
        QTest::addColumn<QString>("message");
        QTest::newRow("ready") << true
                               << "Farklar hazır. Onayladığınızda stok defterine işlenecek.";
        QTest::newRow("not ready") << false << "Sayılmayan veya değişen satırları kontrol edin.";
    }

    void previewTellsWhetherItCanBeApplied()
    {
        QFETCH(bool, canApply);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("POST", kCount + "/preview", FakeResponse::json(reviewAnswer(canApply)));
        rig.counts->preview();
        QVERIFY(rig.idle());
        // The review is asked for with an empty object: the count is named by the path alone.
        QCOMPARE(rig.server.lastRequest().body, QByteArray("{}"));
        QCOMPARE(rig.counts->review(), reviewAnswer(canApply).toVariantMap());
        QCOMPARE(rig.counts->message(), message);
        // A review that can't be applied is still a successful answer; only its message tells the
        // two apart.
        QVERIFY(!rig.counts->failed());

        // Only a review that can be applied lets the apply go.
        rig.server.on("POST", kCount + "/apply", FakeResponse::error(409, "Farklar değişti."));
        rig.counts->apply();
        QVERIFY(rig.idle());
        QCOMPARE(rig.writes("/apply").size(), canApply ? 1 : 0);

        // A failed review leaves none.
        QVERIFY(rig.reviewed());
        rig.server.on("POST", kCount + "/preview", FakeResponse::error(422, "Sayım kapalı."));
        rig.counts->preview();
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->review().isEmpty());
        QVERIFY(rig.counts->failed());
    }

    void applyPostsTheReviewAndReadsTheList()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.reviewed());
        rig.counts->select(QVariantMap { { "id", "p-1" } });
        // Moves to page 2, so that the list read after the apply can be seen to stay on the
        // current page instead of returning to the first.
        rig.counts->refresh(2);
        QVERIFY(rig.idle());
        const QJsonObject applied = withState(openCount("c-1", 8), "APPLIED");
        rig.server.on("POST", kCount + "/apply", FakeResponse::json(applied));
        // Held, so that the state after the apply's answer and before the list's can be checked.
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(1, 21)).held());
        rig.server.clearRequests();
        rig.log.clear();
        rig.counts->apply();
        QVERIFY(TestSupport::waitUntil([&] { return rig.server.heldCount() == 1; }));

        const QJsonObject body = rig.writes("/apply").value(0).json().toObject();
        // The revision and the hash are those of the review, 7 and "h-7", not the document's
        // revision 3: what is applied is exactly what was shown.
        QCOMPARE(body.value("expected_revision"), QJsonValue(7));
        QCOMPARE(body.value("expected_hash"), QJsonValue("h-7"));
        QVERIFY(isKey(body.value("idempotency_key")));
        QCOMPARE(body.size(), 3);
        // While the list read runs, the apply sentence shows.
        QCOMPARE(rig.counts->document(), applied.toVariantMap());
        QVERIFY(rig.counts->product().isEmpty());
        QVERIFY(rig.counts->review().isEmpty());
        QVERIFY(rig.counts->busy());
        // Busy but no longer pending: the write is settled, and only the list is still being read.
        QVERIFY(!rig.counts->pending());
        QCOMPARE(rig.counts->message(), kApplied);
        QCOMPARE(rig.sent().last(), "GET " + kCounts + "?page=2");

        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The list read that follows keeps the apply's sentence.
        QCOMPARE(rig.counts->message(), kApplied);
        // A total of 21 at 20 a page.
        QCOMPARE(rig.counts->pages(), 2);
        QCOMPARE(rig.log.count("applied"), 1);
        // "applied" comes after the signals for the document and the product, so whoever reacts to
        // it already finds the applied count and no product.
        QCOMPARE(rig.log.mid(0, 5),
            QStringList({ "changed", "documentLoaded", "productSelected", "applied", "changed" }));

        // An applied count takes no entries, reviews or cancels.
        rig.counts->select(QVariantMap { { "id", "p-1" } });
        rig.counts->save("1");
        rig.counts->preview();
        rig.counts->cancel();
        rig.counts->apply();
        QVERIFY(rig.drained());
        // The single request is the apply made earlier; the four calls above added none.
        QCOMPARE(rig.writes("/entries").size() + rig.writes("/preview").size()
                + rig.writes("/cancel").size() + rig.writes("/apply").size(),
            1);
    }

    void failedListAfterAWriteKeepsTheDocument()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        const QJsonObject cancelled = withState(openCount("c-1", 4), "CANCELLED");
        rig.server.on("POST", kCount + "/cancel", FakeResponse::json(cancelled));
        // The cancel succeeds and only the list read after it fails, which must not make the
        // cancel look uncertain.
        rig.server.on("GET", kCounts, FakeResponse::error(500, "Liste okunamadı."));
        rig.counts->cancel();
        QVERIFY(rig.idle());
        // A cancel carries the revision but no idempotency key. A repeated one can therefore be
        // refused because of its own first send, which the next test is about.
        QCOMPARE(rig.writes("/cancel").value(0).json().toObject(),
            QJsonObject({ { "expected_revision", 3 } }));
        QCOMPARE(rig.counts->document(), cancelled.toVariantMap());
        QVERIFY(rig.counts->failed());
        // A list that can be read leaves the write's sentence in place, but one that fails
        // replaces it with its error.
        QCOMPARE(rig.counts->message(), QStringLiteral("Liste okunamadı."));
        QVERIFY(!rig.counts->pending());
        QVERIFY(!rig.log.contains("applied"));
    }

    // A cancel held as uncertain, sent again and refused as a conflict: the
    // count read again tells whether the earlier send cancelled it. Only a
    // cancelled count is told as cancelled, whatever its revision moved on
    // by since; another change is said as such.
    void cancelSentAgainMeetsAConflict_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("revision");
        QTest::addColumn<bool>("readable");
        // The sentence depends on the state that was read and not on the revision: both cancelled
        // rows expect the same one, at revision 4 and at 5.
        QTest::addColumn<QString>("message");
        const QString notCancelled = QStringLiteral(
            "Sayım siz iptal ederken başka bir işlemle değişti; iptal kaydedilmedi. Sayım "
            "sunucudaki son hâliyle gösteriliyor; kontrol edin.");
        // The count shows no one who cancelled it: a cancelled count may be
        // the person's cancel or another account's, never told as theirs.
        const QString cancelled = QStringLiteral(
            "Sayım iptal edilmiş, ama iptalin sizin gönderiminizle mi başka bir işlemle mi "
            "yapıldığı bilinmiyor: sayım iptal edeni göstermiyor. Sayım sunucudaki son hâliyle "
            "gösteriliyor.");
        QTest::newRow("cancelled, by the earlier send or another's")
            << "CANCELLED" << 4 << true << cancelled;
        QTest::newRow("cancelled, revision moved on since")
            << "CANCELLED" << 5 << true << cancelled;
        QTest::newRow("another person's entry") << "OPEN" << 5 << true << notCancelled;
        QTest::newRow("another person's apply") << "APPLIED" << 4 << true << notCancelled;
        // Unread, the count proves nothing: the cancel stays held, and its
        // retry looks again.
        QTest::newRow("count not read")
            << "" << 5 << false
            << "Aynı işlem yeniden gönderildi ve reddedildi: Sayım değişti. Kayıt okunamadı: "
               "Bakım. Sonuç hâlâ bilinmiyor. Hiçbir şey yeniden gönderilmedi. “Aynı isteği "
               "tekrar dene” ile yeniden bakın.";
    }

    void cancelSentAgainMeetsAConflict()
    {
        QFETCH(QString, state);
        QFETCH(int, revision);
        QFETCH(bool, readable);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // The connection ends without an answer, so the cancel may or may not have reached the
        // count and is held.
        rig.server.on("POST", kCount + "/cancel", FakeResponse::hangUp());
        rig.counts->cancel();
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->pending());

        // The 409 alone settles nothing: the revision may have moved through the first send or
        // through someone else's change. That is why the count is read next.
        rig.server.on("POST", kCount + "/cancel", FakeResponse::error(409, "Sayım değişti."));
        const QJsonObject now = withState(openCount("c-1", revision), state);
        rig.server.on(
            "GET", kCount, readable ? FakeResponse::json(now) : FakeResponse::error(503, "Bakım."));
        rig.log.clear();
        rig.counts->retry();
        QVERIFY(rig.idle());
        // The first send and the retry. Reading the count afterwards must not lead to a third
        // cancel.
        QCOMPARE(rig.writes("/cancel").size(), 2);
        // Any state that could be read ends the waiting, even one that leaves open who cancelled.
        QCOMPARE(rig.counts->pending(), !readable);
        QCOMPARE(rig.counts->message(), message);
        // True in each row, a cancelled count included, because the controller can't tell that the
        // cancel was this account's.
        QVERIFY(rig.counts->failed());
        // Unknown in two cases: the count is cancelled but not by whom, or it could not be read.
        // An open or applied count shows that this cancel did not take effect.
        QCOMPARE(rig.counts->outcomeUnknown(), state == QLatin1String("CANCELLED") || !readable);
        // The count shows as it is now; unread, it stays as it was.
        QCOMPARE(rig.counts->document(), (readable ? now : openCount()).toVariantMap());
        QCOMPARE(rig.log.contains("documentLoaded"), readable);
    }

    void definiteApplyFailureDropsTheReview()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.reviewed());
        // A definite refusal, unlike the uncertain answers that keep a write held.
        rig.server.on("POST", kCount + "/apply", FakeResponse::error(409, "Farklar değişti."));
        rig.counts->apply();
        QVERIFY(rig.idle());
        QVERIFY(!rig.counts->pending());
        QVERIFY(rig.counts->review().isEmpty());
        QCOMPARE(rig.counts->document(), openCount().toVariantMap());
        QCOMPARE(rig.counts->message(), QStringLiteral("Farklar değişti."));
        QVERIFY(!rig.log.contains("applied"));
        // Applying again needs a new review.
        rig.counts->apply();
        // Neither call sends anything: apply() has no review to work from and retry() has no held
        // write.
        rig.counts->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.writes("/apply").size(), 1);
        // The count itself is still open, so a new review can be fetched at once.
        QVERIFY(rig.reviewed());
    }

    void createSendsTheCountAndLoadsIt_data()
    {
        QTest::addColumn<bool>("fullWarehouse");
        QTest::addColumn<QString>("scope");
        QTest::newRow("whole warehouse") << true << "WAREHOUSE";
        QTest::newRow("empty") << false << "EMPTY";
    }

    void createSendsTheCountAndLoadsIt()
    {
        QFETCH(bool, fullWarehouse);
        QFETCH(QString, scope);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Chosen beforehand to show that the new count starts without the product of an earlier
        // choice.
        rig.counts->select(QVariantMap { { "id", "p-1" } });
        rig.log.clear();
        // A 201 has to pass as a success just like a 200. The id "c-2" shows that the document is
        // the one from the answer.
        rig.server.on("POST", kCounts, FakeResponse::json(openCount("c-2", 1), 201));
        // The title is trimmed at its ends only; the ampersand and the tags go to the server as
        // typed. The warehouse id travels in the body and not in the path, so its blank needs no
        // encoding.
        rig.counts->create("w 1", "  Ekim depo & raf <b>kontrolü</b> ", fullWarehouse);
        QVERIFY(rig.idle());
        // The create and the list read share this path, so value(0) relies on the create having
        // been sent first.
        const QJsonObject body = rig.server.requestsTo(kCounts).value(0).json().toObject();
        QCOMPARE(body.value("warehouse_id"), QJsonValue("w 1"));
        QCOMPARE(body.value("title"), QJsonValue("Ekim depo & raf <b>kontrolü</b>"));
        QCOMPARE(body.value("scope"), QJsonValue(scope));
        QVERIFY(isKey(body.value("idempotency_key")));
        QCOMPARE(rig.counts->document().value("id").toString(), QStringLiteral("c-2"));
        QVERIFY(rig.counts->product().isEmpty());
        // The list is read again after the create, so that it includes the new count.
        QCOMPARE(rig.sent().last(), "GET " + kCounts + "?page=1");
        QCOMPARE(rig.log.count("documentLoaded"), 1);
        QVERIFY(!rig.log.contains("applied"));
    }

    void writesOfACountWithoutAUsableIdSendNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // open() refuses this id, so the count gets it from the create's answer instead, which is
        // shown as it came.
        QJsonObject document = openCount("..");
        rig.server.on("POST", kCounts, FakeResponse::json(document));
        rig.counts->create("w-1", "Ekim", true);
        QVERIFY(rig.idle());
        QCOMPARE(rig.counts->document().value("id").toString(), QStringLiteral(".."));
        rig.server.clearRequests();
        rig.counts->select(QVariantMap { { "id", "p-1" } });
        rig.counts->save("1");
        rig.counts->preview();
        rig.counts->cancel();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        // The writes are refused before they are held. Otherwise the controller would wait for a
        // retry that could never be sent.
        QVERIFY(!rig.counts->pending());
    }

    // -- sign-out --------------------------------------------------------------

    void signOutDropsEverything()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(2, 45)));
        // From here to the failed save each property gets a value other than its initial one: page
        // 3 of 3, a document, a review, a product and a held entry.
        rig.counts->refresh(3);
        QVERIFY(rig.idle());
        QVERIFY(rig.opened());
        QVERIFY(rig.reviewed());
        rig.counts->select(QVariantMap { { "id", "p-1" } });
        // Leaves the entry held, so the sign-out also has a write to forget.
        rig.server.on("POST", kCount + "/entries", FakeResponse::error(502, "Ağ geçidi."));
        rig.counts->save("1");
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->pending());
        rig.log.clear();

        rig.session->logout();
        QVERIFY(TestSupport::waitUntil([&] { return !rig.session->authenticated(); }));
        // Three signals, each once: the state is emptied in one step and not property by property.
        QCOMPARE(rig.log, QStringList({ "changed", "documentLoaded", "productSelected" }));
        QVERIFY(!rig.counts->pending());
        QVERIFY(!rig.counts->busy());
        QVERIFY(!rig.counts->failed());
        QVERIFY(rig.counts->message().isEmpty());
        QVERIFY(rig.counts->documents().isEmpty());
        QVERIFY(rig.counts->document().isEmpty());
        QVERIFY(rig.counts->review().isEmpty());
        QVERIFY(rig.counts->product().isEmpty());
        QCOMPARE(rig.counts->page(), 1);
        QCOMPARE(rig.counts->pages(), 1);

        // The next session starts with nothing to retry.
        QVERIFY(rig.signInAs());
        rig.counts->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
    }

    void signOutWhileAWriteRunsDropsItsAnswer()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // The answer is ready but kept back, so the sign-out falls between the write and its
        // answer.
        rig.server.on("POST", kCount + "/cancel",
            FakeResponse::json(withState(openCount(), "CANCELLED")).held());
        rig.counts->cancel();
        QVERIFY(TestSupport::waitUntil([&] { return rig.server.heldCount() == 1; }));
        rig.session->logout();
        QVERIFY(TestSupport::waitUntil([&] { return !rig.session->authenticated(); }));
        // Released only after the sign-out. The late answer holds a cancelled count, which must
        // not appear in the emptied controller.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(!rig.counts->busy());
        QVERIFY(!rig.counts->pending());
        QVERIFY(rig.counts->document().isEmpty());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // Each row names an operation and a body; the test function chooses the call by the
        // operation's name.
        WrongShapes::addColumns();
        // The list is answered by an envelope around its items, the other operations by a plain
        // object, so the set of wrong bodies differs.
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        WrongShapes::addRows("resolve", AnswerReader::Shape::Object);
        // A product or a review whose values have other types is not shown.
        WrongShapes::addTypedRows("resolve",
            QJsonObject { { "product_id", "p-9" }, { "sku", "KLM-9" },
                { "name", "Buat klemensi 4 mm²" }, { "unit_code", "KUTU" },
                { "unit_id", "u-kutu" } },
            { "product_id", "sku", "name", "unit_code", "unit_id" });
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        WrongShapes::addTypedRows("preview", reviewAnswer(),
            { "can_apply", "revision", "expected_hash", "errors", "lines", "changed_lines" });
        WrongShapes::addRows("entry", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // The content type is the usual one, so it is the body alone that makes the answer
        // unusable.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        rig.server.on("GET", kCounts, FakeResponse::json(listAnswer(2, 2)));
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.counts->select(line("p-1", "4.000").toVariantMap());
        const QVariantList documents = rig.counts->documents();
        const QVariantMap product = rig.counts->product();
        QCOMPARE(documents.size(), 2);
        // What the document should be afterwards: the open count, unless the operation closes it.
        QVariantMap document = openCount().toVariantMap();

        if (op == "list") {
            rig.server.on("GET", kCounts, wrong);
            rig.counts->refresh(1);
        } else if (op == "open") {
            rig.server.on("GET", kCounts + "/c-2", wrong);
            rig.counts->open("c-2");
            // The id asked for, c-2, is not the one shown, so a failed opening empties the
            // document.
            document.clear();
        } else if (op == "resolve") {
            rig.server.on("POST", QStringLiteral("/api/v1/products/resolve"), wrong);
            rig.counts->resolve("KLM-9");
        } else if (op == "preview") {
            rig.server.on("POST", kCount + "/preview", wrong);
            rig.counts->preview();
        } else if (op == "entry") {
            rig.server.on("POST", kCount + "/entries", wrong);
            rig.counts->save("2");
            QVERIFY(rig.idle());
            // A write needs another sentence than a read: it says what came back and then how to
            // send the entry again.
            QCOMPARE(rig.counts->message(), WrongShapes::writeSentence() + kEntryRetryHint);
            QVERIFY(rig.counts->failed());
            // The entry may have been recorded: it is held for the same retry.
            QVERIFY(rig.counts->pending());
            QCOMPARE(rig.counts->document(), document);
            // Kept from the first send, since the requests are cleared before the retry.
            const QByteArray sent = rig.server.lastRequest().body;
            rig.server.on(
                "POST", kCount + "/entries", FakeResponse::json(entryAnswer("p-1", 4, "2.000")));
            rig.server.clearRequests();
            rig.counts->retry();
            QVERIFY(rig.idle());
            // The count is read again after the answer; the entry went as sent.
            QCOMPARE(rig.writes("/entries").constLast().body, sent);
            QVERIFY(!rig.counts->pending());
            // The checks below are for operations that leave nothing held, so the entry ends here.
            return;
        }
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::unusable(rig.counts->message()), qPrintable(rig.counts->message()));
        QVERIFY(rig.counts->failed());
        QVERIFY(!rig.counts->pending());
        QCOMPARE(rig.counts->documents(), documents);
        QCOMPARE(rig.counts->document(), document);
        // No review existed before, so after a wrong answer to preview() none of its content may
        // have been taken over.
        QVERIFY(rig.counts->review().isEmpty());
        // An opening drops the product when it starts, so it is left out here.
        if (op == "list" || op == "resolve")
            QCOMPARE(rig.counts->product(), product);
    }

    // An entry or a completion answered with values of other types than the
    // count has is held as a write whose outcome is unknown: the open count,
    // its lines and the chosen product stay as they were, no completion is
    // announced, and the same request completes it.
    void wrongTypedWriteIsHeld_data()
    {
        WrongShapes::addColumns();
        // A name with a dot means a field inside "line". The answer keeps its outline, but one of
        // the listed fields has a value of another type.
        WrongShapes::addTypedRows("entry", entryAnswer("p-1", 4, "2.000"),
            { "revision", "line", "line.product_id", "line.counted_quantity",
                "line.expected_quantity" });
        WrongShapes::addTypedRows("apply", withState(openCount("c-1", 8), "APPLIED"),
            { "id", "state", "revision", "lines", "count_no" });
    }

    void wrongTypedWriteIsHeld()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.counts->select(line("p-1", "4.000").toVariantMap());
        const QVariantMap document = rig.counts->document();
        const QVariantMap product = rig.counts->product();
        const QString path = kCount + (op == "entry" ? "/entries" : "/apply");
        // The answer that completes the write on the retry. The wrong bodies are variants of the
        // same answer, so the wrong value is the only difference.
        QJsonObject good = entryAnswer("p-1", 4, "2.000");
        if (op == "apply") {
            QVERIFY(rig.reviewed());
            good = withState(openCount("c-1", 8), "APPLIED");
        }
        // Empty for an entry and filled for an apply. A held apply keeps its review, unlike one
        // that was refused.
        const QVariantMap review = rig.counts->review();
        rig.server.on("POST", path, FakeResponse::text(body, "application/json"));
        rig.server.clearRequests();
        rig.log.clear();
        if (op == "entry")
            rig.counts->save("2");
        else
            rig.counts->apply();
        QVERIFY(rig.idle());
        QVERIFY(rig.counts->pending());
        QVERIFY(rig.counts->failed());
        QCOMPARE(rig.counts->message(),
            WrongShapes::writeSentence() + (op == "entry" ? kEntryRetryHint : kRetryHint));
        QCOMPARE(rig.counts->document(), document);
        QCOMPARE(rig.counts->product(), product);
        QCOMPARE(rig.counts->review(), review);
        QCOMPARE(rig.log.count("applied"), 0);
        QCOMPARE(rig.log.count("documentLoaded"), 0);
        // The list is read after a completed write, not after a held one, so only the write itself
        // was sent.
        QCOMPARE(rig.sent(), QStringList { "POST " + path });

        const QByteArray sent = rig.server.lastRequest().body;
        rig.server.on("POST", path, FakeResponse::json(good));
        rig.server.clearRequests();
        rig.counts->retry();
        QVERIFY(rig.idle());
        // The first request after the clearing is the retry, and it has to match the first send
        // byte for byte.
        QCOMPARE(rig.server.requestsTo(path).value(0).body, sent);
        QVERIFY(!rig.counts->pending());
        QVERIFY(!rig.counts->failed());
        // Once for the apply, although it was sent twice: the announcement belongs to the usable
        // answer and not to the sending.
        QCOMPARE(rig.log.count("applied"), op == "apply" ? 1 : 0);
    }
};

// Starts a core application without a GUI, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCountController)

#include "tst_countcontroller.moc"
