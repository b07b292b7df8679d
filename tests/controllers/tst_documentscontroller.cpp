/*
 * Drives DocumentsController against a FakeServer: a test registers answers, calls the controller,
 * then compares the requests received, the controller's state and the order of its signals. Each
 * test builds its own Rig, so no state passes from one to the next. The rig's opened() and
 * previewed() bring the controller to a starting state and clear the logs, so that later
 * comparisons see just the step under test. Answers marked held() wait for releaseAll(), which
 * lets a test act while a request is on its way. Many cases turn on one rule: a write whose
 * outcome is unknown stays pending and goes again with the same bytes.
 */
#include "ControllerRig.h"
#include "DocumentsController.h"
#include "FailingFileSaver.h"
#include "RecordingFileOpener.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// The body of the last write the server received: a write answered again
// may be followed by a read of its record.
QByteArray lastWrite(const FakeServer &server)
{
    const QList<FakeRequest> requests = server.requests();
    // Searching from the newest request back passes over a GET that followed the write and stops
    // at the latest write, not at an earlier attempt.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->method != "GET")
            return it->body;
    }
    // A server that received no write gives an empty body, which cannot equal the JSON body a
    // caller compares it with.
    return {};
}

// What a held document advises when it may have been saved.
const QString kUnknownAdvice = QStringLiteral(
    " Belge listesinde kontrol edin; belgeyi yeniden girmeyin, aynı belgeyi yeniden deneyin.");

using TestSupport::contentsOf;
using TestSupport::entriesOf;
using TestSupport::isKey;
using TestSupport::utc;
using TestSupport::writeFile;

// The list is read from this path itself, and a single document from this path with its family and
// id added. The next constant is the same path with the family "forms", so tests may reach a form
// document through either of the two.
const QString kDocuments = QStringLiteral("/api/v1/documents");
const QString kForms = QStringLiteral("/api/v1/documents/forms");
// These sentences are compared word for word with message(), so a change of wording in the
// controller has to be made here too.
const QString kSaved = QStringLiteral("Belge kaydedildi.");
const QString kPdfSaved = QStringLiteral("PDF kaydedildi. Dosyayı açarak yazdırabilirsiniz.");
const QString kPdfNotWritten = QStringLiteral("PDF dosyasına yazılamadı.");
// Expected when a download has another content type than PDF or an empty body, as the download
// table below shows.
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
// A PDF with bytes that a text conversion would damage.
const QByteArray kPdf = QByteArray("%PDF-1.4\n1 0 obj <<>> endobj\n\x00\xff trailer\n%%EOF\n", 47);

// Builds a list answer whose total equals its rows. The count may be larger than a page, which is
// how listOf(35) shows the controller trimming what it was given. Numbers are padded to four
// digits, so row 7 is IRS/2026/0007.
QJsonObject listOf(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "family", "forms" }, { "id", QStringLiteral("d-%1").arg(i) },
            { "document_no", QStringLiteral("IRS/2026/%1").arg(i, 4, 10, QLatin1Char('0')) } });
    return QJsonObject { { "items", items }, { "total", count }, { "page", 1 } };
}

// Kinds are numbered from K0, so the twentieth type is K19; the sign-in test relies on that to see
// where a longer answer is cut.
QJsonObject typesOf(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "kind", QStringLiteral("K%1").arg(i) },
            { "name", QStringLiteral("Tür %1").arg(i) } });
    return QJsonObject { { "items", items } };
}

// Nothing is checked here: the refusal cases pass families, ids and kinds that the controller has
// to turn down.
QJsonObject documentOf(const QString &family, const QString &id, const QString &kind,
    const QString &number = QStringLiteral("IRS/2026/0001"))
{
    return QJsonObject { { "family", family }, { "id", id }, { "kind", kind },
        { "document_no", number }, { "grand_total", "1250.00" } };
}

// What the wizard hands over for a sales order with one line.
QVariantMap orderFields()
{
    // Quantities and prices are text with their decimals written out, not numbers. The routing
    // test compares these lines with the request body, so any conversion on the way would show
    // there.
    return QVariantMap { { "title", "Karadeniz Otel siparişi" }, { "customer_id", "cus-7" },
        { "document_date", "2026-03-02" }, { "notes", "A+B & C=D ğüşı" },
        { "lines",
            QVariantList { QVariantMap { { "product_id", "prd-1" }, { "quantity", "3.000" },
                { "unit_price_net", "4500.0000" }, { "discount_rate", "5" } } } } };
}

// The kind is SALE whatever was previewed, so a test can tell the controller's own kind from the
// one the server answered. The totals are fixed text and are not worked out from the line.
QJsonObject calculationAnswer(const QString &hash = QStringLiteral("h-1"))
{
    // Its one line priced, as every line sent is.
    QJsonObject answer { { "grand_total", "16245.00" }, { "document_date", "2026-03-02" },
        { "kind", "SALE" },
        { "lines",
            QJsonArray {
                QJsonObject { { "quantity", "3.000" }, { "unit_price_net", "4500.0000" } } } } };
    // An empty hash leaves the key out altogether instead of sending an empty text. This is the
    // answer after which a save must carry no hash.
    if (!hash.isEmpty())
        answer.insert("expected_hash", hash);
    return answer;
}

// The controller on the shared core, with a log of its signals. Requests
// without a route get an empty list.
struct Rig : ControllerRig
{
    // A test that needs writes to fail passes its own saver, which has to outlive the rig because
    // just its address is kept. Without one, the rig uses the plain saver it owns.
    explicit Rig(FileSaver *fileSaver = nullptr)
        : saver(fileSaver ? fileSaver : &plainSaver)
    {
        documents = std::make_unique<DocumentsController>(&api, session.get(), saver, &opener);
        busy = [this] { return documents->busy(); };
        // This also answers the read of the types that follows sign-in, so tests that do not care
        // about types need no route for it and do not start with a failure.
        server.setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() } });
        });
        note(documents.get(), &DocumentsController::changed, "changed");
        note(documents.get(), &DocumentsController::previewed, "previewed");
        note(documents.get(), &DocumentsController::documentLoaded, "documentLoaded");
        // Logs what a listener would find at the moment of the signal. Tests expect the plain
        // "saved", so the controller must have let go of its pending write before it announces the
        // save.
        QObject::connect(documents.get(), &DocumentsController::saved,
            [this] { log << (documents->pending() ? "saved while pending" : "saved"); });
        note(documents.get(), &DocumentsController::reset, "reset");
        QObject::connect(documents.get(), &DocumentsController::fileSaved,
            [this](const QUrl &url) { savedFiles << url; });
    }

    // Opens `record` as the server answers it; logs start empty afterwards.
    bool opened(const QJsonObject &record)
    {
        // The route is registered under the record's own family and id, so this helper suits
        // records that can be asked for by their id. Tests with unusable ids register a route of
        // their own and open that instead.
        const QString family = record.value("family").toString();
        const QString id = record.value("id").toString();
        // Routes are written with the id as it stands, while the request carries it encoded: the
        // id mkb/7 travels as mkb%2F7 and still meets this route.
        server.on("GET", kDocuments + '/' + family + '/' + id, FakeResponse::json(record));
        documents->open(family, id);
        // False when the controller did not come to rest or holds no document. Callers wrap the
        // call in QVERIFY, so a failed preparation ends the test here and not at a later,
        // misleading comparison.
        if (!idle() || documents->document().isEmpty())
            return false;
        return logsCleared();
    }

    // Previews a sales order against `answer`; logs start empty afterwards.
    bool previewed(const QJsonObject &answer = calculationAnswer())
    {
        // The calculate route stays registered after this returns, so a later preview in the same
        // test gets the same answer unless the route is replaced.
        server.on("POST", kForms + "/calculate", FakeResponse::json(answer));
        documents->preview("SALES_ORDER", orderFields());
        // A calculation on hand is what makes a following save() possible, so its absence counts
        // as a failed preparation.
        if (!idle() || documents->calculation().isEmpty())
            return false;
        return logsCleared();
    }

    // Every state a refused call must leave alone.
    QVariantList snapshot() const
    {
        // Taken before and after a call that must be refused, and compared as one list. A new
        // piece of public state has to be added here, or a refused call could change it without
        // any test noticing.
        return { documents->types(), documents->listing(), documents->document(),
            documents->calculation(), documents->exportResult(), documents->busy(),
            documents->pending(), documents->failed(), documents->message() };
    }

    // The saver and the opener are declared ahead of the controller that holds their addresses.
    // Members are destroyed in reverse order, so both are still alive while the controller goes.
    FileSaver plainSaver;
    FileSaver *saver;
    RecordingFileOpener opener;
    std::unique_ptr<DocumentsController> documents;
    QList<QUrl> savedFiles;
};

} // namespace

// Lets a data table carry a whole answer in one column. The macro has to stand at global scope,
// outside the unnamed namespace above.
Q_DECLARE_METATYPE(FakeResponse)

class TestDocumentsController : public QObject
{
    Q_OBJECT

private slots:
    // Set before any controller exists, so that standard locations with a test variant lead there
    // and not to the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // -- types and list ----------------------------------------------------

    void typesLoadAtSignInForCommerceRoles_data()
    {
        // The three roles with the commerce right load the types, and USER stands for a role
        // without it. The same flag decides below whether the reads asked for by hand are sent.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("loads");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("SELLER") << "SELLER" << true;
        QTest::newRow("SALES") << "SALES" << true;
        QTest::newRow("USER") << "USER" << false;
    }

    void typesLoadAtSignInForCommerceRoles()
    {
        QFETCH(QString, role);
        QFETCH(bool, loads);
        Rig rig;
        // The route has to be there before signing in, because the types are asked for as part of
        // it. Twenty-five are offered so that the limit of twenty shows.
        rig.server.on("GET", kDocuments + "/types", FakeResponse::json(typesOf(25)));
        rig.serveSignIn(FakeAccount { role });
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());
        // For a role without the right the expected list is empty: the controller holds the
        // request back itself and does not wait for the server to refuse it.
        QCOMPARE(rig.sent(), loads ? QStringList { "GET /api/v1/documents/types" } : QStringList());
        // Of the 25 types answered, K0 to K19 are kept. The last one is looked at as well, so
        // keeping the wrong twenty would fail too.
        QCOMPARE(rig.documents->types().size(), loads ? 20 : 0);
        if (loads)
            QCOMPARE(rig.documents->types().constLast().toMap().value("kind"), QVariant("K19"));
        // Every read needs the commerce right.
        rig.server.clearRequests();
        rig.documents->load("irsaliye");
        rig.documents->loadTypes();
        QVERIFY(rig.idle());
        // Two requests, the list and the types, or none at all. The requests of the sign-in were
        // cleared before, so they do not count.
        QCOMPARE(rig.sent().size(), loads ? 2 : 0);
    }

    void listQuery_data()
    {
        // The target column holds the request line exactly as sent, and the search column the text
        // the server gets out of it.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("search"); // as the server decodes it
        const QString base = kDocuments + "?search=";
        // Pages below 1 are raised to 1: both 0 and -3 ask for page=1. The empty search and kind
        // still appear in the address.
        QTest::newRow("page 0 asks page 1")
            << QString() << QString() << 0 << base + "&kind=&page=1&page_size=20" << QString();
        QTest::newRow("page -3 asks page 1")
            << QString() << "INVOICE" << -3 << base + "&kind=INVOICE&page=1&page_size=20"
            << QString();
        // A page above 1 goes through unchanged, with the search and the kind both filled in.
        QTest::newRow("later page")
            << QString("IRS") << QString("DISPATCH") << 4
            << base + "IRS&kind=DISPATCH&page=4&page_size=20" << QString("IRS");
        QTest::newRow("search arrives as typed")
            << "A+B & C=D ğüşı" << QString() << 1
            << base + "A%2BB%20%26%20C%3DD%20%C4%9F%C3%BC%C5%9F%C4%B1&kind=&page=1&page_size=20"
            << "A+B & C=D ğüşı";
        // The limit counts UTF-16 units. Of 200 letters 128 are sent. In the row after this one,
        // 127 letters and an emoji of two units make 129; a plain cut at 128 would leave half of
        // the emoji, so it is dropped whole and 127 letters go out.
        QTest::newRow("200 characters send 128")
            << QString(200, 'x') << QString() << 1
            << base + QString(128, 'x') + "&kind=&page=1&page_size=20" << QString(128, 'x');
        // A character outside the basic plane would be cut in half.
        QTest::newRow("no half character at the cut")
            << QString(127, 'y') + QStringLiteral("😀") << QString() << 1
            << base + QString(127, 'y') + "&kind=&page=1&page_size=20" << QString(127, 'y');
    }

    void listQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, kind);
        QFETCH(int, page);
        QFETCH(QString, target);
        QFETCH(QString, search);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.documents->load(query, kind, page);
        QVERIFY(rig.idle());
        // Comparing the whole target fixes the order of the parameters and their encoding: a plus
        // sign goes as %2B and a space as %20. A bare plus could be read as a space by a server.
        QCOMPARE(rig.sent(), QStringList { "GET " + target });
        QCOMPARE(rig.server.lastRequest().queryValue("search"), search);
        // The parameter is present even when the kind is empty, which a comparison of its value
        // alone would not tell.
        QVERIFY(rig.server.lastRequest().query.hasQueryItem("kind"));
    }

    void listAnswerKeepsOnePage_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("total");
        // The rows are cut to a page of 20 while the total stays at the 35 the server told, since
        // the pager needs the full number.
        QTest::newRow("35 items keep 20") << listOf(35) << 20 << 35;
        // Three rows without a total: the controller counts the rows it has and gives 3.
        QJsonObject untold = listOf(3);
        untold.remove("total");
        QTest::newRow("no total counts the rows") << untold << 3 << 3;
    }

    void listAnswerKeepsOnePage()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, kept);
        QFETCH(int, total);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kDocuments, FakeResponse::json(answer));
        rig.documents->load();
        QVERIFY(rig.idle());
        const QVariantMap listing = rig.documents->listing();
        QVERIFY(listing.contains("items"));
        QCOMPARE(listing.value("items").toList().size(), kept);
        QCOMPARE(listing.value("total").toInt(), total);
        // One signal as the read starts and one as it ends; the rows, the total and the busy state
        // are all announced by the second.
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));
    }

    void olderListAnswerOnlyLowersBusy()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The first search is held back and will fail, while the second is answered at once. The
        // answers so arrive in the opposite order of the requests.
        rig.server.on("GET", kDocuments, [](const FakeRequest &request) {
            if (request.queryValue("search") == "eski")
                return FakeResponse::error(500, "Eski liste bozuk.").held();
            return FakeResponse::json(listOf(2));
        });
        rig.documents->load("eski");
        QVERIFY(rig.held(1));
        rig.documents->load("yeni");
        // Waits for the rows and not for idle(), because the held request keeps the controller
        // busy until it is released.
        QTRY_COMPARE(rig.documents->listing().value("total").toInt(), 2);
        QVERIFY(rig.documents->busy());
        rig.log.clear();
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The late failure gives a single signal, for the busy state. Its error text, its failed
        // mark and its missing rows must not touch the newer list.
        QCOMPARE(rig.log, QStringList { "changed" });
        QCOMPARE(rig.documents->listing().value("total").toInt(), 2);
        QVERIFY(!rig.documents->failed());
        QVERIFY(rig.documents->message().isEmpty());
    }

    // A failed read of the list shown keeps its rows; one of another search
    // shows none of them under it. The total known stays for the pager.
    void failedReadKeepsOnlyTheRowsOfItsQuery_data()
    {
        QTest::addColumn<QString>("search");
        // Three rows are loaded before the failing read. The same search keeps all 3, another
        // search shows 0, and the total reads 3 in both cases.
        QTest::addColumn<int>("rows");
        QTest::newRow("the same search") << QString() << 3;
        QTest::newRow("another search") << QStringLiteral("x") << 0;
    }
    void failedReadKeepsOnlyTheRowsOfItsQuery()
    {
        QFETCH(QString, search);
        QFETCH(int, rows);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kDocuments, FakeResponse::json(listOf(3)));
        rig.documents->load();
        QVERIFY(rig.idle());
        // Replaces the route of the successful read, so the next load gets the refusal.
        rig.server.on("GET", kDocuments, FakeResponse::error(422, "Arama geçersiz."));
        rig.documents->load(search);
        QVERIFY(rig.idle());
        QVERIFY(rig.documents->failed());
        // Compares the beginning alone, which leaves room for words the controller may add after
        // the server's sentence.
        QVERIFY(rig.documents->message().startsWith("Arama geçersiz."));
        QCOMPARE(rig.documents->listing().value("items").toList().size(), rows);
        QCOMPARE(rig.documents->listing().value("total").toInt(), 3);
        // The next read that succeeds clears both the failed mark and the message of the one
        // before it.
        rig.server.on("GET", kDocuments, FakeResponse::json(listOf(1)));
        rig.documents->load();
        QVERIFY(rig.idle());
        QVERIFY(!rig.documents->failed());
        QVERIFY(rig.documents->message().isEmpty());
    }

    // -- opening -------------------------------------------------------------

    void openReadsOneDocument()
    {
        // The id holds a space and a slash. Both have to be encoded as part of one segment, %20
        // and %2F; a bare slash would address a different resource.
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kForms + "/irs 1/2",
            FakeResponse::json(documentOf("forms", "irs 1/2", "DISPATCH")));
        rig.documents->open("forms", "irs 1/2");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET /api/v1/documents/forms/irs%201%2F2" });
        QCOMPARE(rig.documents->document().value("kind"), QVariant("DISPATCH"));
        // The document is announced before the last "changed", so a listener of documentLoaded
        // already finds it in place.
        QCOMPARE(rig.log, QStringList({ "changed", "documentLoaded", "changed" }));
    }

    void openRefusals_data()
    {
        // Families are matched with their letter case, so "Forms" is not "forms". An id of ".."
        // would be resolved as a step up in the path and is refused like an empty one.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("id");
        QTest::newRow("family of another case") << QString("Forms") << QString("d-1");
        QTest::newRow("unknown family") << QString("orders") << QString("d-1");
        QTest::newRow("empty id") << QString("forms") << QString();
        QTest::newRow("id that is no segment") << QString("sales") << QString("..");
    }

    void openRefusals()
    {
        QFETCH(QString, family);
        QFETCH(QString, id);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A document is open before the refused call, so the comparison of the snapshots also
        // proves that the call does not clear it.
        QVERIFY(rig.opened(documentOf("forms", "d-0", "COLLECTION")));
        const QVariantList before = rig.snapshot();
        rig.documents->open(family, id);
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());
        QCOMPARE(rig.snapshot(), before);
    }

    // -- preview and save: routing ---------------------------------------------

    void routing_data()
    {
        // A row gives the kind asked for, the path and kind of its calculation, the path of its
        // save, the family the server answers and the family the saved document must end up with.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("calculatePath");
        QTest::addColumn<QString>("sentKind");
        QTest::addColumn<QString>("savePath");
        QTest::addColumn<QString>("answerFamily");
        QTest::addColumn<QString>("family"); // of the saved document
        // Shortens the rows by turning plain literals into the QString columns. The arguments
        // follow the order of the columns above and are all of one type, so the compiler would not
        // catch two of them swapped.
        auto row = [](const char *name, const char *kind, const char *calculatePath,
                       const char *sentKind, const char *savePath, const char *answerFamily,
                       const char *family) {
            QTest::newRow(name) << QString::fromUtf8(kind) << QString::fromUtf8(calculatePath)
                                << QString::fromUtf8(sentKind) << QString::fromUtf8(savePath)
                                << QString::fromUtf8(answerFamily) << QString::fromUtf8(family);
        };
        const char *sales = "/api/v1/sales/calculate";
        const char *forms = "/api/v1/documents/forms/calculate";
        // An invoice is calculated as a SALE and saved under its own path, and its family becomes
        // "sales" although the server answered "forms".
        row("invoice", "INVOICE", sales, "SALE", "/api/v1/sales/invoice", "forms", "sales");
        // A proforma keeps its kind for the calculation. Its empty answer family stands for an
        // answer without one, which the controller fills in as "sales".
        row("proforma", "PROFORMA", sales, "PROFORMA", "/api/v1/sales", "", "sales");
        row("dispatch", "DISPATCH", forms, "DISPATCH", "/api/v1/documents/forms", "forms", "forms");
        // Outside the sales kinds the server's family is kept: "receipts" stays "receipts"
        // although the receipt was posted to the forms.
        row("collection keeps the server's family", "COLLECTION", forms, "COLLECTION",
            "/api/v1/documents/forms", "receipts", "receipts");
        // Kinds are matched with their letter case: "invoice" in small letters is not INVOICE and
        // takes the route of the forms, with its kind sent unchanged.
        row("any other kind goes to the forms", "invoice", forms, "invoice",
            "/api/v1/documents/forms", "forms", "forms");
    }

    void routing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, calculatePath);
        QFETCH(QString, sentKind);
        QFETCH(QString, savePath);
        QFETCH(QString, answerFamily);
        QFETCH(QString, family);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", calculatePath, FakeResponse::json(calculationAnswer()));
        QJsonObject saved = documentOf(answerFamily, "new-1", kind);
        // Removes the key itself, as an empty family and a missing one are different answers.
        if (answerFamily.isEmpty())
            saved.remove("family");
        rig.server.on("POST", savePath, FakeResponse::json(saved));

        QVariantMap fields = orderFields();
        fields.insert("kind", "QUOTE"); // the controller's kind wins
        // A sale goes without a date of its own, as the wizard sends it.
        if (calculatePath.startsWith(QLatin1String("/api/v1/sales")))
            fields.remove("document_date");
        rig.documents->preview(kind, fields);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "POST " + calculatePath });
        const QJsonObject previewBody = rig.server.lastRequest().json().toObject();
        // The kind sent comes from the call and the routing. The QUOTE among the fields was put
        // there to be overridden.
        QCOMPARE(previewBody.value("kind").toString(), sentKind);
        QCOMPARE(previewBody.value("lines"), QJsonValue::fromVariant(fields.value("lines")));
        // The server answered SALE on each row, yet the calculation shows the kind the caller
        // asked for. An invoice therefore reads INVOICE here, not the SALE it was sent as.
        QCOMPARE(rig.documents->calculation().value("kind"), QVariant(kind));
        QCOMPARE(rig.log, QStringList({ "changed", "previewed", "changed" }));

        rig.log.clear();
        rig.documents->save();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().constLast(), "POST " + savePath);
        QJsonObject saveBody = rig.server.lastRequest().json().toObject();
        // The key is different for each save, so it is checked by its form and taken out before
        // the bodies are compared.
        QVERIFY(isKey(saveBody.take("idempotency_key")));
        // A save sends what was previewed, with the hash of the calculation added and nothing else
        // changed. That ties the saved document to the figures the user saw.
        QJsonObject expected = previewBody;
        expected.insert("expected_hash", "h-1");
        QCOMPARE(saveBody, expected);
        QCOMPARE(rig.documents->document().value("family").toString(), family);
        QCOMPARE(rig.documents->message(), kSaved);
        QVERIFY(rig.documents->calculation().isEmpty());
        // The document comes first, then the saved signal, then the last "changed". By then the
        // calculation has been dropped.
        QCOMPARE(rig.log, QStringList({ "changed", "documentLoaded", "saved", "changed" }));
        // The draft is gone: nothing more to save.
        rig.documents->save();
        // Without a draft save() returns at once and does not become busy, so there is nothing to
        // wait for here.
        QCOMPARE(rig.documents->busy(), false);
    }

    void previewAnswerWithoutHashLeavesNoHash()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVariantMap fields = orderFields();
        // A hash among the page's own fields must not reach the server. The hash of a save comes
        // from the calculation's answer, and this answer has none, so the body must lack the key
        // completely.
        fields.insert("expected_hash", "from-the-page");
        rig.server.on("POST", kForms + "/calculate", FakeResponse::json(calculationAnswer("")));
        rig.documents->preview("SALES_ORDER", fields);
        QVERIFY(rig.idle());
        rig.server.on(
            "POST", kForms, FakeResponse::json(documentOf("forms", "s-1", "SALES_ORDER")));
        rig.documents->save();
        QVERIFY(rig.idle());
        QVERIFY(!rig.server.lastRequest().json().toObject().contains("expected_hash"));
    }

    void previewAnswerAfterInvalidateIsSetAside()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The answer is held so that the draft can be withdrawn while its calculation is still on
        // its way.
        rig.server.on(
            "POST", kForms + "/calculate", FakeResponse::json(calculationAnswer()).held());
        rig.documents->preview("DISPATCH", orderFields());
        QVERIFY(rig.held(1));
        rig.documents->invalidate();
        rig.log.clear();
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The late answer lowers the busy state and nothing more: no "previewed" is logged and no
        // calculation appears.
        QCOMPARE(rig.log, QStringList { "changed" });
        QVERIFY(rig.documents->calculation().isEmpty());
        // With the draft withdrawn this sends nothing, so the calculation remains the one request
        // the server saw.
        rig.documents->save();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList { "POST /api/v1/documents/forms/calculate" });
    }

    void failedPreviewKeepsNoDraft()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The refusal names a field besides its sentence; the message still begins with the
        // server's own words.
        rig.server.on("POST", kForms + "/calculate",
            FakeResponse::error(422, "Belge geçersiz.", { "lines.0.quantity" }));
        rig.documents->preview("SALES_ORDER", orderFields());
        QVERIFY(rig.idle());
        QVERIFY(rig.documents->failed());
        QVERIFY(rig.documents->message().startsWith("Belge geçersiz."));
        rig.documents->save();
        QVERIFY(rig.drained());
        // The single request is the calculation. A failed one leaves no draft behind, so the save
        // after it does not go out.
        QCOMPARE(rig.sent().size(), 1);
    }

    void saveBeforePreviewDoesNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Nothing was calculated, so there is no draft: the call sends no request and raises no
        // signal.
        rig.documents->save();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());
    }

    // -- the pending write ------------------------------------------------------

    // A definite refusal drops the write and keeps the draft: saved again,
    // it goes under a new key. A refusal as stale (the document changed
    // after its calculation) also withdraws the draft's token: nothing is
    // saved until a new calculation.
    void definiteFailureDropsTheWriteAndKeepsTheDraft_data()
    {
        // The two answers differ in what becomes of the draft. After 422 it can be saved again as
        // it is, while after 409 its figures are out of date and it needs a new calculation.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("refused") << 422 << "Depo seçin.";
        QTest::newRow("stale") << 409 << "Önizleme eskidi; yeniden hesaplayın.";
    }

    void definiteFailureDropsTheWriteAndKeepsTheDraft()
    {
        QFETCH(int, status);
        QFETCH(QString, refusal);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // The route stays for the second save as well, so after a 422 that one is refused in the
        // same way and two requests can be compared.
        rig.server.on("POST", kForms, FakeResponse::error(status, refusal));
        rig.documents->save();
        QVERIFY(rig.idle());
        QCOMPARE(rig.documents->message(), refusal);
        QVERIFY(rig.documents->failed());
        // A definite refusal means that nothing was saved, so there is no write to hold and the
        // user is free to go on.
        QVERIFY(!rig.documents->pending());
        QCOMPARE(rig.documents->calculation().value("grand_total"), QVariant("16245.00"));
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));

        rig.documents->save();
        QVERIFY(rig.idle());
        const QList<FakeRequest> saves = rig.server.requestsTo(kForms);
        // The draft's hash is gone after a stale refusal, and the second save() did not send
        // anything: one request in all.
        if (status == 409) {
            QCOMPARE(saves.size(), 1);
            QVERIFY(rig.documents->calculation().value("expected_hash").isNull());
            return;
        }
        QCOMPARE(saves.size(), 2);
        const QJsonValue first = saves.at(0).json().toObject().value("idempotency_key");
        const QJsonValue second = saves.at(1).json().toObject().value("idempotency_key");
        QVERIFY(isKey(first) && isKey(second));
        // The refused write is finished, so saving again is a new write with its own key. The same
        // key would mark it as a repeat of the refused one.
        QVERIFY(first != second);
    }

    void uncertainOutcomeKeepsTheWriteForAnIdenticalRetry_data()
    {
        // Three ways of not knowing whether the document was saved: no reply at all, a server
        // error, and a success whose body cannot be read. All three must lead to the same held
        // write.
        QTest::addColumn<FakeResponse>("answer");
        FakeResponse silence;
        silence.delivery = FakeResponse::Delivery::CloseWithoutReply;
        QTest::newRow("no answer") << silence;
        QTest::newRow("500") << FakeResponse::error(500, "Sunucu hatası.");
        QTest::newRow("success without a usable answer")
            << FakeResponse::text("kaydedildi", "text/plain");
    }

    void uncertainOutcomeKeepsTheWriteForAnIdenticalRetry()
    {
        QFETCH(FakeResponse, answer);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on("POST", kForms, answer);
        rig.documents->save();
        QVERIFY(rig.idle());
        // The write is held and marked as failed at once: the user is told of a problem, while the
        // request stays ready to go again. The calculation stays too, as the draft may still have
        // to be completed.
        QVERIFY(rig.documents->pending());
        QVERIFY(rig.documents->failed());
        QVERIFY(!rig.documents->message().isEmpty());
        QVERIFY(!rig.documents->calculation().isEmpty());

        // Replaces the uncertain answer with a good one, so the retry finds out what became of the
        // write.
        rig.server.on(
            "POST", kForms, FakeResponse::json(documentOf("forms", "s-9", "SALES_ORDER")));
        rig.log.clear();
        // The network layer may itself resend a request whose connection
        // closed unanswered; each copy carries the same bytes.
        const qsizetype sentBefore = rig.server.requestsTo(kForms).size();
        rig.documents->retry();
        QVERIFY(rig.idle());
        const QList<FakeRequest> saves = rig.server.requestsTo(kForms);
        // Counts from the requests seen before the retry and not from one, so that copies sent by
        // the network layer do not upset the comparison. The retry itself adds exactly one.
        QCOMPARE(saves.size(), sentBefore + 1);
        // The same bytes mean the same idempotency key, by which the server can tell a repeat from
        // a second document.
        for (const FakeRequest &save : saves)
            QCOMPARE(save.body, saves.at(0).body);
        QVERIFY(!rig.documents->pending());
        QCOMPARE(rig.documents->message(), kSaved);
        QCOMPARE(rig.documents->document().value("id"), QVariant("s-9"));
        // Answered to a resend, the document is read again to tell a change
        // made since: that read announces changes only.
        QCOMPARE(
            rig.log.mid(0, 4), QStringList({ "changed", "documentLoaded", "saved", "changed" }));
        // How many signals the later read raises is left open, but none of them may be another
        // "saved" or "documentLoaded".
        QCOMPARE(rig.log.mid(4).count("changed"), rig.log.size() - 4);
        // The write was let go when it succeeded, so a second retry has nothing to send.
        rig.documents->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestsTo(kForms).size(), sentBefore + 1);
    }

    // While a write's outcome is unknown only the retry, the list and the
    // types work.
    void heldWriteRefusesEverythingButRetryAndReads()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "mkb-1", "COLLECTION")));
        // A 503 does not tell whether the reversal was carried out, so it is held like a failed
        // save.
        rig.server.on("POST", kForms + "/mkb-1/reverse", FakeResponse::error(503, "Bakımda."));
        rig.documents->reverse("Yanlış tutar girildi");
        QVERIFY(rig.idle());
        QVERIFY(rig.documents->pending());
        rig.server.clearRequests();
        rig.log.clear();
        // Taken while the write is held. The calls that follow must leave the pending state, the
        // message and the open document just as they are.
        const QVariantList before = rig.snapshot();

        QTemporaryDir dir;
        // Opening, previewing, saving, reversing, clearing and exporting would each replace or
        // drop something the held write still needs, so they are refused without a request or a
        // signal.
        rig.documents->open("forms", "mkb-2");
        rig.documents->preview("DISPATCH", orderFields());
        rig.documents->save();
        rig.documents->reverse("Yanlış tutar girildi");
        rig.documents->invalidate();
        rig.documents->clearDraft();
        rig.documents->savePdf(QUrl::fromLocalFile(dir.filePath("a.pdf")));
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());
        QCOMPARE(rig.snapshot(), before);

        // The list and the types remain readable, since the user is advised to look for the
        // document in the list before trying again.
        rig.documents->load();
        rig.documents->loadTypes();
        QVERIFY(rig.idle());
        rig.documents->retry();
        QVERIFY(rig.idle());
        // The order shows the two reads followed by a single reversal. The calls refused above
        // were not put in a queue, or they would turn up here.
        QCOMPARE(rig.sent(),
            QStringList({ "GET /api/v1/documents?search=&kind=&page=1&page_size=20",
                "GET /api/v1/documents/types", "POST /api/v1/documents/forms/mkb-1/reverse" }));
    }

    void retryWaitsWhileBusy()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on("POST", kForms, FakeResponse::error(500, "Sunucu hatası."));
        rig.documents->save();
        QVERIFY(rig.idle());
        // A held read of the list makes the controller busy while the write is still pending.
        rig.server.on("GET", kDocuments, FakeResponse::json(listOf(1)).held());
        rig.documents->load();
        QVERIFY(rig.held(1));
        // Ignored while busy, and not remembered: after the list has arrived the server has still
        // seen one save. The user has to ask again.
        rig.documents->retry();
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestsTo(kForms).size(), 1);
    }

    void signOutDuringASaveDropsEverything()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on(
            "POST", kForms, FakeResponse::json(documentOf("forms", "s-1", "SALES_ORDER")).held());
        rig.documents->save();
        QVERIFY(rig.held(1));
        QVERIFY(rig.documents->busy());
        // A write counts as pending from the moment it is sent, not just after it has failed.
        QVERIFY(rig.documents->pending());
        rig.log.clear();
        rig.session->logout();
        QVERIFY(!rig.documents->busy());
        QVERIFY(!rig.documents->pending());
        // Signing out lets go of the request and the held write at once, without waiting for the
        // answer, and "reset" follows the change of state.
        QCOMPARE(rig.log, QStringList({ "changed", "reset" }));
        // The state right after signing out. The answer that arrives later must leave it as it is,
        // so no document of the former session appears.
        const QVariantList empty = rig.snapshot();
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QCOMPARE(rig.snapshot(), empty);
        QCOMPARE(rig.log, QStringList({ "changed", "reset" }));
        QVERIFY(rig.documents->calculation().isEmpty());
        // Neither a held write nor a draft outlives the session, so both calls send nothing and
        // the one save from before remains.
        rig.documents->retry();
        rig.documents->save();
        QCOMPARE(rig.server.requestsTo(kForms).size(), 1);
    }

    // -- reversal -------------------------------------------------------------

    void reverseSendsTheReasonAsTyped_data()
    {
        // Both receipt kinds can be reversed; other kinds are turned down in reverseRefusals.
        QTest::addColumn<QString>("kind");
        QTest::newRow("collection") << "COLLECTION";
        QTest::newRow("payment") << "PAYMENT";
    }

    void reverseSendsTheReasonAsTyped()
    {
        QFETCH(QString, kind);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A draft on hand does not hinder a reversal and does not leak into it: the body compared
        // below has the reason and its key, and no fields of the order.
        QVERIFY(rig.previewed());
        QVERIFY(rig.opened(documentOf("forms", "mkb/7", kind)));
        QJsonObject answer = documentOf("forms", "mkb/7", kind);
        answer.insert("reversed_by", "TRK/2026/0001");
        rig.server.on("POST", kForms + "/mkb/7/reverse", FakeResponse::json(answer));
        // The blanks around the reason are part of the case: they reach the server untrimmed.
        rig.documents->reverse("  Yanlış müşteri ");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "POST /api/v1/documents/forms/mkb%2F7/reverse" });
        QJsonObject body = rig.server.lastRequest().json().toObject();
        // Checked and taken out, so that the rest of the body can be compared as a whole.
        QVERIFY(isKey(body.take("idempotency_key")));
        QCOMPARE(body, QJsonObject({ { "reason", "  Yanlış müşteri " } }));
        QCOMPARE(rig.documents->document().value("reversed_by"), QVariant("TRK/2026/0001"));
        QCOMPARE(rig.documents->document().value("family"), QVariant("forms"));
        QCOMPARE(rig.documents->message(), kSaved);
        // The same signals in the same order as a save, so a page needs no separate handling for a
        // reversal.
        QCOMPARE(rig.log, QStringList({ "changed", "documentLoaded", "saved", "changed" }));
    }

    // A reversal refused because the receipt is closed already, on its first
    // send or sent again after an answer that did not come: the receipt is
    // read again and shown closed, naming the reversal that closes it, and
    // nothing offers to send one again.
    void refusedReversalShowsTheReceiptAsItIs_data()
    {
        // Decides whether the refusal answers the first send or a retry after a 500. The end state
        // has to be the same, apart from the number of requests.
        QTest::addColumn<bool>("resent");
        QTest::newRow("first send refused") << false;
        QTest::newRow("refused when sent again") << true;
    }

    void refusedReversalShowsTheReceiptAsItIs()
    {
        QFETCH(bool, resent);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "mkb-1", "COLLECTION")));
        const QString path = kForms + "/mkb-1/reverse";
        const FakeResponse closed
            = FakeResponse::error(409, QStringLiteral("Makbuz zaten ters kayıtla kapatıldı."));
        // When resent, the first answer is a 500, which leaves the reversal pending and makes the
        // retry possible.
        rig.server.on("POST", path, resent ? FakeResponse::error(500, "Sunucu hatası.") : closed);
        QJsonObject now = documentOf("forms", "mkb-1", "COLLECTION");
        now.insert("reversed_by", "TRK/2026/0009");
        // Replaces the route that opened() registered. The read after the refusal now returns the
        // receipt with the number of the reversal that closed it.
        rig.server.on("GET", kDocuments + "/forms/mkb-1", FakeResponse::json(now));
        rig.documents->reverse("Yanlış tutar girildi");
        QVERIFY(rig.idle());
        if (resent) {
            QVERIFY(rig.documents->pending());
            rig.server.on("POST", path, closed);
            rig.documents->retry();
            QVERIFY(rig.idle());
        }
        // The refusal is definite even on a retry, so the held write ends there.
        QVERIFY(!rig.documents->pending());
        QCOMPARE(rig.server.requestCount("POST", path), resent ? 2 : 1);
        QCOMPARE(rig.documents->document().value("reversed_by"), QVariant("TRK/2026/0009"));
        // The receipt shown is up to date, yet the call itself still counts as failed. The message
        // joins the server's refusal with the number of the existing reversal.
        QVERIFY(rig.documents->failed());
        QVERIFY2(rig.documents->message().contains("Makbuz zaten ters kayıtla kapatıldı.")
                && rig.documents->message().contains("TRK/2026/0009"),
            qPrintable(rig.documents->message()));
        // The retry must not add a request: still 1 for a refused first send and 2 for a refused
        // resend.
        rig.documents->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", path), resent ? 2 : 1);
    }

    void reverseRefusals_data()
    {
        // A reversal needs an open document of the family "forms", the kind COLLECTION or PAYMENT
        // in that letter case, and an id that can stand as a path segment. Each row breaks one of
        // these.
        QTest::addColumn<QJsonObject>("record"); // empty: nothing opened
        QTest::newRow("nothing opened") << QJsonObject();
        QTest::newRow("sales order") << documentOf("forms", "sip-1", "SALES_ORDER");
        QTest::newRow("collection outside the forms") << documentOf("sales", "mkb-1", "COLLECTION");
        QTest::newRow("receipt kind of another case") << documentOf("forms", "mkb-1", "Payment");
        QTest::newRow("id that is no segment") << documentOf("forms", ".", "PAYMENT");
    }

    void reverseRefusals()
    {
        QFETCH(QJsonObject, record);
        Rig rig;
        QVERIFY(rig.signInAs());
        if (!record.isEmpty()) {
            const QString family = record.value("family").toString();
            // The record is served under the stand-alone id "x", because an id such as "." could
            // not be asked for. The controller then judges the family, kind and id found in the
            // answer.
            rig.server.on("GET", kDocuments + '/' + family + "/x", FakeResponse::json(record));
            rig.documents->open(family, "x");
            QVERIFY(rig.idle());
            // The opening left a request and signals behind; they are cleared so that the empty
            // lists below speak of the reversal alone.
            rig.server.clearRequests();
            rig.log.clear();
        }
        rig.documents->reverse("Yanlış tutar girildi");
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());
        QVERIFY(!rig.documents->pending());
    }

    // -- clearing ---------------------------------------------------------------

    void clearDraftDropsDraftDocumentAndMessage()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "d-1", "DISPATCH")));
        // A failing calculation puts a message and the failed mark beside the open document, so
        // that there is something of each kind to clear.
        rig.server.on("POST", kForms + "/calculate", FakeResponse::error(422, "Belge geçersiz."));
        rig.documents->preview("DISPATCH", orderFields());
        QVERIFY(rig.idle());
        QVERIFY(rig.documents->failed());
        rig.log.clear();
        rig.documents->clearDraft();
        // Clearing raises "changed" twice and no other signal; in particular it is not announced
        // as a "reset".
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));
        QVERIFY(rig.documents->document().isEmpty());
        QVERIFY(rig.documents->message().isEmpty());
        QVERIFY(!rig.documents->failed());
        rig.documents->save();
        QVERIFY(rig.drained());
        // No save went out: the path compared is that of the save itself, so the calculation
        // before it does not count.
        QCOMPARE(rig.server.requestsTo(kForms).size(), 0);
    }

    void clearDraftSetsAsideAnOpeningOnItsWay()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The opening is held so that clearDraft() is called while the controller is busy.
        rig.server.on("GET", kForms + "/d-1",
            FakeResponse::json(documentOf("forms", "d-1", "DISPATCH")).held());
        rig.documents->open("forms", "d-1");
        QVERIFY(rig.held(1));
        rig.log.clear();
        rig.documents->clearDraft(); // refused: busy
        QCOMPARE(rig.log, QStringList());
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The refused call has no later effect either: the opening runs to its end and its
        // document is shown.
        QVERIFY(!rig.documents->document().isEmpty());
    }

    // -- PDF ----------------------------------------------------------------------

    void pdfIsWrittenAndRecorded()
    {
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "irs/1", "DISPATCH", "IRS/2026/0001")));
        // A content type with parameters still counts as a PDF. The slash of the id is written
        // plainly here and travels encoded.
        rig.server.on("GET", kForms + "/irs/1/pdf",
            FakeResponse::text(kPdf, "application/pdf; charset=binary"));
        // The name holds a literal "%25" and letters outside ASCII. Were it decoded once too
        // often, the file would be called "İrsaliye % ç.pdf" and the comparisons below would fail.
        const QUrl target = QUrl::fromLocalFile(dir.filePath("İrsaliye %25 ç.pdf"));
        rig.documents->savePdf(target);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET /api/v1/documents/forms/irs%2F1/pdf" });
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.header("Accept"), "application/pdf");
        QVERIFY(!request.hasHeader("Content-Type"));
        QCOMPARE(contentsOf(dir.filePath("İrsaliye %25 ç.pdf")), kPdf);
        // The finished file is alone in its folder, so nothing used while writing it was left
        // behind.
        QCOMPARE(entriesOf(dir.path()), QStringList { "İrsaliye %25 ç.pdf" });
        const QVariantMap result = rig.documents->exportResult();
        QCOMPARE(result.value("url").toUrl(), target);
        QCOMPARE(result.value("file_name"), QVariant("İrsaliye %25 ç.pdf"));
        QCOMPARE(result.value("document_no"), QVariant("IRS/2026/0001"));
        // The size reported is compared with the file on disk, not with the length of the answer.
        QCOMPARE(result.value("bytes").toLongLong(),
            QFileInfo(dir.filePath("İrsaliye %25 ç.pdf")).size());
        QCOMPARE(rig.savedFiles, QList<QUrl> { target });
        QCOMPARE(rig.documents->message(), kPdfSaved);
        QVERIFY(!rig.documents->failed());
        // Saving a PDF changes no document: there is no "documentLoaded" or "saved", and the
        // finished file is announced by its own signal.
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));

        // The next export starts with an empty result.
        rig.server.on(
            "GET", kForms + "/irs/1/pdf", FakeResponse::text(kPdf, "application/pdf").held());
        rig.documents->savePdf(target);
        // The old result is gone as soon as the next download starts, before any answer, so that
        // nobody opens the earlier file as the new one.
        QVERIFY(rig.documents->exportResult().isEmpty());
        QVERIFY(rig.held(1));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
    }

    void pdfRefusals_data()
    {
        // The target, the open document and the state of the controller are refused separately: a
        // row is wrong in one of the three and usable in the others.
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<QJsonObject>("record"); // empty: nothing opened
        QTest::addColumn<QString>("state");
        const QUrl local = QUrl::fromLocalFile(QDir::temp().filePath("belge.pdf"));
        const QJsonObject dispatch = documentOf("forms", "d-1", "DISPATCH");
        QJsonObject noFamily = dispatch;
        noFamily.remove("family");
        QTest::newRow("web address") << QUrl("https://ornek.com.tr/belge.pdf") << dispatch << "";
        QTest::newRow("plain web address") << QUrl("http://127.0.0.1/belge.pdf") << dispatch << "";
        QTest::newRow("relative name") << QUrl("belge.pdf") << dispatch << "";
        QTest::newRow("no document") << local << QJsonObject() << "";
        QTest::newRow("family missing") << local << noFamily << "";
        QTest::newRow("unknown family") << local << documentOf("orders", "d-1", "DISPATCH") << "";
        QTest::newRow("empty id") << local << documentOf("forms", "", "DISPATCH") << "";
        QTest::newRow("busy") << local << dispatch << "busy";
        QTest::newRow("pending") << local << dispatch << "pending";
    }

    void pdfRefusals()
    {
        QFETCH(QUrl, target);
        QFETCH(QJsonObject, record);
        QFETCH(QString, state);
        Rig rig;
        QVERIFY(rig.signInAs());
        if (!record.isEmpty()) {
            // The opened record as the server gave it, whatever its family.
            rig.server.on("GET", kForms + "/x", FakeResponse::json(record));
            // Opened as "x" although most of these records carry another id, so the controller
            // takes the later path from the record and not from the call.
            rig.documents->open("forms", "x");
            QVERIFY(rig.idle());
        }
        // The held list keeps the controller busy throughout the refused call.
        if (state == "busy") {
            rig.server.on("GET", kDocuments, FakeResponse::json(listOf(1)).held());
            rig.documents->load();
            QVERIFY(rig.held(1));
        } else if (state == "pending") {
            // A pending write is reached the real way, by a calculation that succeeds and a save
            // that is answered with a 500.
            rig.server.on("POST", kForms + "/calculate", FakeResponse::json(calculationAnswer()));
            rig.server.on("POST", kForms, FakeResponse::error(500, "Sunucu hatası."));
            rig.documents->preview("SALES_ORDER", orderFields());
            QVERIFY(rig.idle());
            rig.documents->save();
            QVERIFY(rig.idle());
            QVERIFY(rig.documents->pending());
        }
        rig.server.clearRequests();
        rig.log.clear();
        // Taken after the preparation, so it includes the busy or pending state that the refused
        // call must not disturb.
        const QVariantList before = rig.snapshot();
        rig.documents->savePdf(target);
        QCOMPARE(rig.log, QStringList());
        QCOMPARE(rig.snapshot(), before);
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // Looks under both ids, the one the document was opened with and the one its record
        // carries, since a download sent by mistake could use either.
        QCOMPARE(rig.server.requestsTo(kForms + "/x/pdf").size(), 0);
        QCOMPARE(rig.server.requestsTo(kForms + "/d-1/pdf").size(), 0);
        QVERIFY(rig.savedFiles.isEmpty());
    }

    void downloadsThatAreNoPdfWriteNothing_data()
    {
        // The content type and the body are judged separately. A PDF type whose body lacks the
        // "%PDF-" beginning gets its own sentence, another type or an empty body the general one,
        // and a 404 the server's words.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("%PDF without the dash") << FakeResponse::text("%PDF1.4\n%%EOF\n",
            "application/pdf") << "Sunucu geçerli bir PDF döndürmedi.";
        QTest::newRow("web page") << FakeResponse::text("<html>%PDF-</html>", "text/html")
                                  << kGeneric;
        QTest::newRow("other type")
            << FakeResponse::text(kPdf, "application/octet-stream") << kGeneric;
        QTest::newRow("empty body") << FakeResponse::text("", "application/pdf") << kGeneric;
        QTest::newRow("not found")
            << FakeResponse::error(404, "Belge bulunamadı.") << "Belge bulunamadı.";
    }

    void downloadsThatAreNoPdfWriteNothing()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A file already stands at the target, so the test also shows that a failed download
        // leaves it untouched.
        QVERIFY(writeFile(dir.filePath("belge.pdf"), "eski belge"));
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("sales", "f-1", "INVOICE")));
        rig.server.on("GET", kDocuments + "/sales/f-1/pdf", answer);
        rig.documents->savePdf(QUrl::fromLocalFile(dir.filePath("belge.pdf")));
        QVERIFY(rig.idle());
        QVERIFY(rig.documents->failed());
        QCOMPARE(rig.documents->message(), message);
        QVERIFY(rig.documents->exportResult().isEmpty());
        QVERIFY(rig.savedFiles.isEmpty());
        QCOMPARE(contentsOf(dir.filePath("belge.pdf")), QByteArray("eski belge"));
        // The folder holds the old file and nothing else, so no partial or temporary file remains.
        QCOMPARE(entriesOf(dir.path()), QStringList { "belge.pdf" });
    }

    void unwritableTargetsKeepTheOldFile_data()
    {
        // The first two targets cannot be written at all, while the third is a usable one whose
        // write is made to break off.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("breakWrite");
        QTest::newRow("missing folder") << "yok/belge.pdf" << false;
        QTest::newRow("folder in the file's place") << "klasor" << false;
        QTest::newRow("write broken off midway") << "belge.pdf" << true;
    }

    void unwritableTargetsKeepTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, breakWrite);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("klasor"));
        QVERIFY(writeFile(dir.filePath("belge.pdf"), "eski belge"));
        // Declared before the rig, which keeps its address, and therefore destroyed after it.
        FailingFileSaver failing;
        Rig rig(breakWrite ? &failing : nullptr);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("purchases", "a-1", "PURCHASE_RECEIPT")));
        rig.server.on(
            "GET", kDocuments + "/purchases/a-1/pdf", FakeResponse::text(kPdf, "application/pdf"));
        rig.documents->savePdf(QUrl::fromLocalFile(dir.filePath(name)));
        QVERIFY(rig.idle());
        // The download itself is made once; the failure comes from the writing and so gets the
        // sentence about the file, not one about the server.
        QCOMPARE(rig.server.requestsTo(kDocuments + "/purchases/a-1/pdf").size(), 1);
        QVERIFY(rig.documents->failed());
        QCOMPARE(rig.documents->message(), kPdfNotWritten);
        QVERIFY(rig.documents->exportResult().isEmpty());
        QVERIFY(rig.savedFiles.isEmpty());
        QCOMPARE(contentsOf(dir.filePath("belge.pdf")), QByteArray("eski belge"));
        // The entries are those set up above, so neither a partial file nor the missing folder
        // "yok" was created.
        QCOMPARE(entriesOf(dir.path()), QStringList({ "belge.pdf", "klasor" }));
        QVERIFY(entriesOf(dir.filePath("klasor")).isEmpty());
    }

    // This platform has no document provider behind "content" URLs: the PDF
    // is fetched, the write fails and nothing appears in the working folder.
    void contentTargetIsDownloadedThenFails_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::newRow("provider document")
            << QUrl("content://com.ornek.belgeler/document/teklif.pdf");
        QTest::newRow("bare name") << QUrl("content:teklif.pdf");
    }

    void contentTargetIsDownloadedThenFails()
    {
        QFETCH(QUrl, target);
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        // The working folder is moved into an empty one, because a target like
        // "content:teklif.pdf" taken for a relative name would create its file there.
        QVERIFY(QDir::setCurrent(dir.path()));
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("quotes", "q-1", "QUOTE")));
        rig.server.on(
            "GET", kDocuments + "/quotes/q-1/pdf", FakeResponse::text(kPdf, "application/pdf"));
        rig.documents->savePdf(target);
        // The result is kept and checked after the working folder is restored. QVERIFY leaves the
        // function when it fails, and later tests would then run inside a folder that is about to
        // be removed.
        const bool idle = rig.idle();
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(idle);
        QCOMPARE(rig.server.requestsTo(kDocuments + "/quotes/q-1/pdf").size(), 1);
        QCOMPARE(rig.documents->message(), kPdfNotWritten);
        QVERIFY(rig.documents->failed());
        QVERIFY(rig.savedFiles.isEmpty());
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    void openingADocumentMidDownloadWritesNothing_data()
    {
        QTest::addColumn<QString>("id");
        // Opening the same document again counts like opening another one: the export belongs to
        // the opening it was started from.
        QTest::newRow("another document") << "d-2";
        QTest::newRow("the same document again") << "d-1";
    }

    void openingADocumentMidDownloadWritesNothing()
    {
        QFETCH(QString, id);
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "d-1", "DISPATCH")));
        // The PDF is held so that a document can be opened while the download is on its way;
        // unlike a pending write, a download does not block open().
        rig.server.on(
            "GET", kForms + "/d-1/pdf", FakeResponse::text(kPdf, "application/pdf").held());
        rig.server.on(
            "GET", kForms + '/' + id, FakeResponse::json(documentOf("forms", id, "DISPATCH")));
        rig.documents->savePdf(QUrl::fromLocalFile(dir.filePath("belge.pdf")));
        QVERIFY(rig.held(1));
        rig.documents->open("forms", id);
        // Waits for the document and not for idle(), since the held download keeps the controller
        // busy.
        QTRY_COMPARE(rig.documents->document().value("id"), QVariant(id));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The export set aside is not reported as a failure: it leaves no message, no result and
        // no file.
        QVERIFY(rig.documents->message().isEmpty());
        QVERIFY(!rig.documents->failed());
        QVERIFY(rig.documents->exportResult().isEmpty());
        QVERIFY(rig.savedFiles.isEmpty());
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    void signOutMidDownloadWritesNothing()
    {
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "d-1", "DISPATCH")));
        rig.server.on(
            "GET", kForms + "/d-1/pdf", FakeResponse::text(kPdf, "application/pdf").held());
        rig.documents->savePdf(QUrl::fromLocalFile(dir.filePath("belge.pdf")));
        QVERIFY(rig.held(1));
        // Signing out ends the busy state at once, while the server still holds the answer.
        rig.session->logout();
        QVERIFY(!rig.documents->busy());
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.savedFiles.isEmpty());
        // The PDF arrives after the session has ended and must not be written, although its target
        // was valid when it was chosen.
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    void suggestedPdfUrl_data()
    {
        QTest::addColumn<QJsonObject>("record"); // empty: nothing opened
        QTest::addColumn<QString>("name");
        // Slashes become dashes, so the number IRS/2026/0001 stays readable as IRS-2026-0001.pdf
        // and names no folders.
        QTest::newRow("number with slashes")
            << documentOf("forms", "d-1", "DISPATCH", "IRS/2026/0001") << "IRS-2026-0001.pdf";
        // The two leading dots are dropped and the slash becomes a dash: "../x" gives "-x.pdf",
        // which stays inside the proposed folder.
        QTest::newRow("number that climbs out")
            << documentOf("forms", "d-1", "DISPATCH", "../x") << "-x.pdf";
        // Without a usable number the proposal falls back to a fixed name, whether a document is
        // open or not.
        QTest::newRow("empty number") << documentOf("forms", "d-1", "DISPATCH", "") << "belge.pdf";
        QTest::newRow("no document") << QJsonObject() << "belge.pdf";
    }

    void suggestedPdfUrl()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, name);
        Rig rig;
        QVERIFY(rig.signInAs());
        if (!record.isEmpty())
            QVERIFY(rig.opened(record));
        const QUrl proposal = rig.documents->suggestedPdfUrl();
        QVERIFY(proposal.isLocalFile());
        const QFileInfo file(proposal.toLocalFile());
        QCOMPARE(file.fileName(), name);
        // The folder is compared apart from the name: whatever the number holds, the proposal lies
        // directly in the documents folder.
        QCOMPARE(file.absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .absolutePath());
    }

    void openPdfHandsTheWrittenFileToTheSystem()
    {
        QTemporaryDir dir;
        Rig rig;
        QVERIFY(rig.signInAs());
        // Before an export there is no file to hand over, so the opener is not called.
        rig.documents->openPdf(); // nothing written yet
        QVERIFY(rig.opener.opened.isEmpty());
        QVERIFY(rig.opened(documentOf("forms", "d-1", "DISPATCH")));
        rig.server.on("GET", kForms + "/d-1/pdf", FakeResponse::text(kPdf, "application/pdf"));
        const QUrl target = QUrl::fromLocalFile(dir.filePath("belge.pdf"));
        rig.documents->savePdf(target);
        QVERIFY(rig.idle());
        rig.log.clear();
        rig.documents->openPdf();
        // The opener receives the very address the PDF was saved to, and a successful opening
        // changes no state that would need a signal.
        QCOMPARE(rig.opener.opened, QList<QUrl> { target });
        QCOMPARE(rig.log, QStringList());

        // From here the opener reports that the system could not open the file. The user is then
        // pointed to the folder, as the file itself was written.
        rig.opener.answer = false;
        rig.documents->openPdf();
        QVERIFY(rig.documents->failed());
        QCOMPARE(rig.documents->message(),
            "PDF dosyası açılamadı. Dosyayı kaydettiğiniz klasörden açın.");
        QCOMPARE(rig.log, QStringList { "changed" });
    }

    // -- the business day -----------------------------------------------------------

    void todayIsTheMachinesDateAtEachRead()
    {
        Rig rig;
        // On this date New York is five hours behind UTC, so 04:59:59Z is still 1 March there and
        // 05:00:00Z begins 2 March. The expected dates presuppose that the tests run with that
        // local time.
        QDateTime now = utc("2026-03-02T04:59:59Z"); // 23:59:59 of 1 March in New York
        // The clock reads the variable by reference, so assigning a new time to it moves the
        // controller's clock as well.
        rig.documents->setClock([&now] { return now; });
        QCOMPARE(rig.documents->today(), "2026-03-01");
        now = utc("2026-03-02T05:00:00Z");
        QCOMPARE(rig.documents->today(), "2026-03-02");
        // Read through the property system too, which is how a page gets it. No signal goes with
        // the new day, as the date is worked out when it is read.
        QCOMPARE(rig.documents->property("today").toString(), "2026-03-02");
        QCOMPARE(rig.log, QStringList());
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        // The list and the types are answers with rows in an envelope, while the other three are
        // single objects; the shape decides which bodies count as wrong for a row.
        WrongShapes::addColumns();
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("types", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        WrongShapes::addRows("save", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        // Registered before signing in, so that types are already loaded and their survival can be
        // checked.
        rig.server.on("GET", kDocuments + "/types", FakeResponse::json(typesOf(3)));
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kDocuments, FakeResponse::json(listOf(4)));
        rig.documents->load(QString(), QString(), 1);
        QVERIFY(rig.idle());
        // The rows and the types known before the wrong answer. A failed read must leave both of
        // them as they are.
        const QVariantMap listing = rig.documents->listing();
        const QVariantList types = rig.documents->types();
        QCOMPARE(types.size(), 3);

        if (op == "list") {
            rig.server.on("GET", kDocuments, wrong);
            rig.documents->load(QString(), QString(), 1);
        } else if (op == "types") {
            rig.server.on("GET", kDocuments + "/types", wrong);
            rig.documents->loadTypes();
        } else if (op == "open") {
            // A document is open before the failing read, so the check below can show that it is
            // closed and not left standing under the wrong id.
            QVERIFY(rig.opened(documentOf("forms", "d-1", "DELIVERY_NOTE")));
            rig.server.on("GET", kDocuments + "/forms/d-2", wrong);
            rig.documents->open("forms", "d-2");
        } else if (op == "preview") {
            rig.server.on("POST", kForms + "/calculate", wrong);
            rig.documents->preview("SALES_ORDER", orderFields());
        } else if (op == "save") {
            // A save differs from the reads: its answer cannot be used, but the document may have
            // been saved. It is therefore held, with advice added to the message, and has its own
            // checks.
            QVERIFY(rig.previewed());
            const QVariantMap calculation = rig.documents->calculation();
            rig.server.on("POST", kForms, wrong);
            rig.documents->save();
            QVERIFY(rig.idle());
            QCOMPARE(rig.documents->message(), WrongShapes::writeSentence() + kUnknownAdvice);
            QVERIFY(rig.documents->failed());
            QVERIFY(rig.documents->pending());
            QVERIFY(!rig.log.contains("saved"));
            QCOMPARE(rig.documents->calculation(), calculation);
            // The bytes of the uncertain save, kept because the requests are cleared before the
            // retry.
            const QByteArray sent = rig.server.lastRequest().body;
            rig.server.on(
                "POST", kForms, FakeResponse::json(documentOf("forms", "d-9", "SALES_ORDER")));
            rig.server.clearRequests();
            rig.documents->retry();
            QVERIFY(rig.idle());
            // Looks for the last write and not the last request, as the retry may be followed by a
            // read of the document.
            QCOMPARE(lastWrite(rig.server), sent);
            QVERIFY(!rig.documents->pending());
            QCOMPARE(rig.documents->document().value("id").toString(), QStringLiteral("d-9"));
            // The common checks below expect an error without a held write and no open document,
            // which does not hold for a save.
            return;
        }
        QVERIFY(rig.idle());
        QVERIFY2(
            WrongShapes::unusable(rig.documents->message()), qPrintable(rig.documents->message()));
        QVERIFY(rig.documents->failed());
        QCOMPARE(rig.documents->listing(), listing);
        QCOMPARE(rig.documents->types(), types);
        // A document that could not be read leaves none open.
        QVERIFY(rig.documents->document().isEmpty());
        // No calculation and no pending write: an unreadable calculation gives no draft, and reads
        // have nothing to hold.
        QVERIFY(rig.documents->calculation().isEmpty());
        QVERIFY(!rig.documents->pending());
        QVERIFY(!rig.log.contains("documentLoaded"));
        QVERIFY(!rig.log.contains("previewed"));
    }

    // A new document's calculation answered with totals, lines or a hash of
    // other types opens no review, for a form and for a sale alike: it fails
    // with the reader's sentence, nothing can be saved, and the document
    // shown stays.
    void wrongTypedCalculationOpensNoReview_data()
    {
        WrongShapes::addColumns();
        // A well-formed calculation, from which the table is made by giving the keys named below
        // values of other types.
        const QJsonObject calculation { { "subtotal", "1000.00" }, { "discount_total", "0.00" },
            { "tax_total", "200.00" }, { "grand_total", "1200.00" }, { "expected_hash", "h-1" },
            { "lines",
                QJsonArray { QJsonObject { { "quantity", "2.000" },
                    { "unit_price_net", "500.0000" }, { "tax_rate_snapshot", "20" },
                    { "grand_total", "1200.00" }, { "description_snapshot", "Kombi bakımı" } } } },
            { "customer_snapshot", QJsonObject { { "name", "Boğaziçi Sitesi" } } },
            { "payment_terms", QJsonObject { { "mode", "CASH" } } },
            { "document_date", "2026-03-14" }, { "stock_effect", "Stok değişmez." } };
        // A dotted name reaches inside: "lines.0.quantity" is the quantity of the first line, and
        // "customer_snapshot.name" a key of the nested object.
        const QStringList keys { "subtotal", "tax_total", "grand_total", "expected_hash", "lines",
            "lines.0.quantity", "lines.0.tax_rate_snapshot", "lines.0.grand_total",
            "customer_snapshot", "customer_snapshot.name", "payment_terms", "document_date",
            "stock_effect" };
        // The first argument becomes the op column and is used below as the kind to preview, so it
        // has to be a kind the controller can route.
        WrongShapes::addTypedRows("SALES_ORDER", calculation, keys);
        WrongShapes::addTypedRows(
            "PROFORMA", calculation, { "grand_total", "lines.0.grand_total" });
    }

    void wrongTypedCalculationOpensNoReview()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "d-1", "DELIVERY_NOTE")));
        const QVariantMap document = rig.documents->document();
        // A proforma is calculated by the sales and a sales order by the forms, so both routes are
        // tried with the same kind of damage.
        const QString path
            = op == "PROFORMA" ? QStringLiteral("/api/v1/sales/calculate") : kForms + "/calculate";
        rig.server.on("POST", path, FakeResponse::text(body, "application/json"));
        rig.documents->preview(op, orderFields());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestsTo(path).size(), 1);
        QVERIFY(rig.documents->failed());
        QVERIFY2(
            WrongShapes::unusable(rig.documents->message()), qPrintable(rig.documents->message()));
        QVERIFY(!rig.log.contains("previewed"));
        QVERIFY(rig.documents->calculation().isEmpty());
        QVERIFY(!rig.documents->pending());
        // A failed calculation leaves the open document alone, unlike a failed opening, which
        // closes it.
        QCOMPARE(rig.documents->document(), document);
        // Nothing calculated can be saved.
        rig.server.clearRequests();
        // The missing calculation also means that there is no draft, so save() sends nothing.
        rig.documents->save();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount(), 0);
    }

    // A collection receipt answered with values of other types than a
    // document has is held as one whose outcome is unknown: the document shown
    // and the draft with its calculation stay, and the same request completes
    // it.
    void wrongTypedDocumentIsHeld_data()
    {
        WrongShapes::addColumns();
        // The receipt is a complete document, spoiled in one of the named keys at a time. Its
        // number and id return below in the good answer.
        WrongShapes::addTypedRows("collection",
            documentOf("forms", "d-9", "COLLECTION", "MKB/2026/0007"),
            { "id", "kind", "document_no", "grand_total", "family" });
    }

    void wrongTypedDocumentIsHeld()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(documentOf("forms", "d-1", "DELIVERY_NOTE")));
        const QVariantMap document = rig.documents->document();
        // The draft comes after the opening, so both a shown document and a calculation are there
        // to be kept.
        QVERIFY(rig.previewed());
        const QVariantMap calculation = rig.documents->calculation();
        rig.server.on("POST", kForms, FakeResponse::text(body, "application/json"));
        rig.documents->save();
        QVERIFY(rig.idle());
        // The server did answer with a success, so the receipt may exist. That is why the write is
        // held and not dropped as refused.
        QVERIFY(rig.documents->pending());
        QVERIFY(rig.documents->failed());
        QCOMPARE(rig.documents->message(), WrongShapes::writeSentence() + kUnknownAdvice);
        QVERIFY(!rig.log.contains("saved"));
        QVERIFY(!rig.log.contains("documentLoaded"));
        QCOMPARE(rig.documents->document(), document);
        QCOMPARE(rig.documents->calculation(), calculation);

        // Kept before the retry, to show that the same request and so the same key completes the
        // save.
        const QByteArray sent = rig.server.lastRequest().body;
        rig.server.on("POST", kForms,
            FakeResponse::json(documentOf("forms", "d-9", "COLLECTION", "MKB/2026/0007")));
        rig.documents->retry();
        QVERIFY(rig.idle());
        QCOMPARE(lastWrite(rig.server), sent);
        QVERIFY(!rig.documents->pending());
        QCOMPARE(rig.documents->document().value("id").toString(), QStringLiteral("d-9"));
    }

    void listCountsOnlyTheRecordsShown()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Four entries, of which two are objects; the null and the bare text are left out. The
        // answer tells no total, so the count falls back to the 2 rows kept and not to the 4
        // received.
        rig.server.on("GET", kDocuments,
            FakeResponse::text(R"({"items":[{"id":"d-1"},null,{"id":"d-2"},"d-3"],"page":1})",
                "application/json"));
        rig.documents->load(QString(), QString(), 1);
        QVERIFY(rig.idle());
        QCOMPARE(rig.documents->listing().value("items").toList().size(), 2);
        QCOMPARE(rig.documents->listing().value("total").toInt(), 2);
    }
};

// Runs without a graphical application, as the controller and its helpers are used here without
// any window.
QTEST_GUILESS_MAIN(TestDocumentsController)
#include "tst_documentscontroller.moc"
