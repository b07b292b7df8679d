/*
 * Drives the controller against a fake server and compares what was sent, what is shown and which
 * signals were logged. A test usually signs in through the rig, sets the server's answer for a
 * path, calls the controller, waits with `drained()` and then checks. Writes get the closest look:
 * a sale or settings save of unknown outcome is held for a retry, whereas an electronic document's
 * send is queried and its prepare read again. Tables of misshapen answers run the same paths, and
 * what was shown before must not be replaced by them.
 */
#include "ApiResult.h"
#include "BusinessController.h"
#include "ControllerRig.h"
#include "FailingFileSaver.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

namespace {

// The body of the last write the server received: a write answered again
// may be followed by a read of its record.
QByteArray lastWrite(const FakeServer &server)
{
    // The list is taken once, since both iterators must belong to the same container. The walk
    // goes from the newest request backwards, so reads that followed the write are passed over;
    // with no write at all the result is an empty body.
    const QList<FakeRequest> requests = server.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->method != "GET")
            return it->body;
    }
    return {};
}

// What a held sale and the company settings advise when they may have been
// carried out.
const QString kDocumentAdvice = QStringLiteral(
    " Satış listesinde kontrol edin; belgeyi yeniden girmeyin, aynı belgeyi yeniden deneyin.");
// Begins with a blank, as the advice above does, because both are joined to the end of another
// sentence.
const QString kCompanyAdvice = QStringLiteral(" Ayarları yeniden girmeyin; aynı kaydı yeniden "
                                              "deneyin. Kaydedildiyse ayarlar yeniden okunur.");

const QString kCalculate = QStringLiteral("/api/v1/sales/calculate");
const QString kSales = QStringLiteral("/api/v1/sales");
const QString kSettings = QStringLiteral("/api/v1/company/settings");
const QString kProfile = QStringLiteral("/api/v1/company/profile");
const QString kTest = QStringLiteral("/api/v1/company/integration/test");
// The opened invoice "f-1" is numbered "S-f-1" (documentOf): the sentence
// names it, as it stays on the sales list.
const QString kSendMayHaveGone = QStringLiteral(
    "S-f-1 numaralı belgenin e-belge gönderiminin sonucu bilinmiyor; e-belge gönderilmiş "
    "olabilir. Gönderimi tekrar başlatmayın; belgeyi açıp Durumu sorgula ile durumunu öğrenin.");
// Appended to the client's own sentence when the send never left, hence the blank in front.
const QString kNamedDoNotResend
    = QStringLiteral(" S-f-1 numaralı belgenin gönderimini tekrar başlatmayın; durumu sorgulayın.");

// A small record the controller accepts as a document. The number is derived from the id, so `f-1`
// becomes `S-f-1`, and the total is text, as amounts are in these answers.
QJsonObject documentOf(const QString &id, const QString &kind)
{
    return QJsonObject { { "id", id }, { "kind", kind }, { "document_no", "S-" + id },
        { "grand_total", "120.00" } };
}

// `notes` is an invalid QVariant on purpose: previewMakesTheDraft checks that it is sent as a JSON
// null and not left out.
QVariantMap saleFields()
{
    return QVariantMap { { "kind", "SALE" }, { "customer_id", "c-1" }, { "warehouse_id", "w-1" },
        { "notes", QVariant() },
        { "lines",
            QVariantList { QVariantMap { { "product_id", "p-1" }, { "quantity", "2" } } } } };
}

// The revision is what a later save must send back as `expected_revision`. The record only says
// whether an account is stored; a test that needs a user name in the answer adds it.
QJsonObject companySettings(int revision, bool credentials)
{
    return QJsonObject { { "revision", revision }, { "credentials_configured", credentials },
        { "profile", QJsonObject { { "legal_name", "Yarnelit Ticaret A.Ş." } } },
        { "integration", QJsonObject { { "provider", "UYUMSOFT" } } } };
}

// The controller on the shared core, with a log of its signals.
struct Rig : ControllerRig
{
    // Without an argument the rig's own `saver` writes the files. A saver passed in is used
    // through its pointer, so it has to be declared before the rig and outlive it.
    explicit Rig(FileSaver *fileSaver = nullptr)
    {
        business = std::make_unique<BusinessController>(
            &api, session.get(), fileSaver ? fileSaver : &saver);
        // Served before the sign-in, because signing in starts the company load. Revision 7 from
        // here is the one a save after the sign-in must carry, and the one that stays when later
        // reads are not taken over.
        server.on("GET", kSettings, FakeResponse::json(companySettings(7, true)));
        server.on("GET", kProfile, FakeResponse::json(QJsonObject { { "legal_name", "Firma" } }));
        // Logs the signals by name in the order they come, so a test can compare a whole sequence,
        // such as `documentLoaded` before `saved`, and not just counts.
        note(business.get(), &BusinessController::changed, "changed");
        note(business.get(), &BusinessController::companyLoaded, "companyLoaded");
        note(business.get(), &BusinessController::previewed, "previewed");
        note(business.get(), &BusinessController::documentLoaded, "documentLoaded");
        note(business.get(), &BusinessController::saved, "saved");
        note(business.get(), &BusinessController::reset, "reset");
    }

    // The controller goes first, while the API, the session and the saver it was given pointers to
    // still exist.
    ~Rig() { business.reset(); }

    // A successful preview: the draft is ready to save.
    bool previewed()
    {
        // The answer repeats the one line of saleFields() with a price and brings the hash `h-1`,
        // which a save has to send back to name the calculation it rests on.
        server.on("POST", kCalculate,
            FakeResponse::json(
                QJsonObject { { "grand_total", "120.00" }, { "expected_hash", "h-1" },
                    { "lines",
                        QJsonArray { QJsonObject {
                            { "quantity", "2.000" }, { "unit_price_net", "50.0000" } } } } }));
        business->preview(saleFields());
        // An ended request is not enough: an answer the controller rejected leaves the calculation
        // empty, and the test that follows would then save nothing for the wrong reason.
        if (!drained() || business->calculation().isEmpty())
            return false;
        // Clears the recorded requests and signals, so later counts start at zero: after a preview
        // and one save, `requestCount()` is 1.
        return logsCleared();
    }

    // Opens document `id` of `kind`; an invoice's e-document read answers `eDocument`.
    bool opened(const QString &id, const QString &kind,
        const FakeResponse &eDocument = FakeResponse::error(404, "Yok."))
    {
        // These registrations replace earlier answers for the same paths. A test that wants
        // another answer for a later read must set it after this call.
        server.on("GET", kSales + "/" + id, FakeResponse::json(documentOf(id, kind)));
        server.on("GET", kSales + "/" + id + "/e-document", eDocument);
        business->openDocument(id);
        // Compares the id, since a failed read may leave no document or an earlier one open and
        // the rest of the test would work on that.
        if (!drained() || business->document().value("id") != id)
            return false;
        return logsCleared();
    }

    // The last request of either kind. Where the controller may read a record after its write,
    // lastWrite() has to be used instead.
    QJsonObject lastBody() const { return server.lastRequest().json().toObject(); }

    // Declared before `business`, so it is built earlier and destroyed later than the controller
    // that may point to it.
    FileSaver saver;
    std::unique_ptr<BusinessController> business;
};

} // namespace

// Lets a test table carry a whole server answer in a column. It must stand at global scope and
// before the first `addColumn` or QFETCH that uses the type.
Q_DECLARE_METATYPE(FakeResponse)

class TestBusinessController : public QObject
{
    Q_OBJECT

private slots:
    // -- the frame and the gates -------------------------------------------------

    void signedOutSendsNothing()
    {
        // No sign-in takes place. Each call has to return before it sends or signals; `busy()` is
        // checked too, because a call that raised it and then gave up would leave the page
        // waiting.
        Rig rig;
        rig.business->loadCompany();
        rig.business->loadDocuments();
        rig.business->openDocument("s-1");
        rig.business->preview(saleFields());
        rig.business->saveCompany({}, {}, "u", "p", false);
        rig.business->testConnection();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 0);
        QCOMPARE(rig.log, QStringList());
        QVERIFY(!rig.business->busy());
    }

    void companyAndListKeepBusyUntilBoth()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Revision 8 differs from the 7 read at the sign-in, so the wait for 8 further down can
        // only end through the answer released there.
        rig.server.on("GET", kSettings, FakeResponse::json(companySettings(8, true)).held());
        rig.server.on(
            "GET", kSales, FakeResponse::json(QJsonObject { { "items", QJsonArray() } }).held());
        rig.business->loadCompany();
        rig.business->loadDocuments();
        QTRY_COMPARE(rig.server.heldCount(), 2);
        rig.server.release(0);
        QTRY_COMPARE(rig.business->company().value("revision").toInt(), 8);
        // One of two loads has finished. The list is still out, so the first answer must not end
        // the busy state for both.
        QVERIFY(rig.business->busy());
        rig.server.releaseAll();
        QTRY_VERIFY(!rig.business->busy());
    }

    void secondListLoadWins_data()
    {
        QTest::addColumn<int>("firstReleased");
        // The index of the held answer let go first: with 1 the newer request is answered before
        // the older one.
        QTest::newRow("answers in order") << 0;
        QTest::newRow("answers reversed") << 1;
    }

    void secondListLoadWins()
    {
        QFETCH(int, firstReleased);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The answer carries the search word back as the row's id and gives each search its own
        // total, which shows afterwards whose answer was kept.
        rig.server.on("GET", kSales, [](const FakeRequest &request) {
            const QString search
                = QUrlQuery(QUrl(QString::fromUtf8(request.target))).queryItemValue("search");
            return FakeResponse::json(
                QJsonObject { { "items", QJsonArray { QJsonObject { { "id", search } } } },
                    { "page", 1 }, { "total", search == "ikinci" ? 2 : 1 } })
                .held();
        });
        rig.business->loadDocuments("birinci");
        rig.business->loadDocuments("ikinci");
        QTRY_COMPARE(rig.server.heldCount(), 2);
        // In the reversed row the answer for `birinci` arrives last. It belongs to a load that has
        // been replaced, so it must not overwrite the list of `ikinci`.
        rig.server.release(firstReleased);
        rig.server.releaseAll();
        QTRY_VERIFY(!rig.business->busy());
        QCOMPARE(rig.business->documents().size(), 1);
        QCOMPARE(rig.business->documents().first().toMap().value("id").toString(), "ikinci");
        // The answer holds one row but says 2, so this also shows that a total given by the server
        // is taken as it is and not counted from the rows.
        QCOMPARE(rig.business->total(), 2);
    }

    void listQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        // Page 0 is sent as page 1, and an empty kind is left out of the query, while an empty
        // search is still sent.
        QTest::newRow("defaults") << "" << 0 << ""
                                  << "/api/v1/sales?search=&page=1&page_size=20";
        QTest::newRow("kind last") << "" << 3 << "INVOICE"
                                   << "/api/v1/sales?search=&page=3&page_size=20&kind=INVOICE";
        // The ampersand must be encoded or it would end the value, and a bare plus sign is
        // commonly read as a blank. Ç becomes the two UTF-8 bytes C3 and 87.
        QTest::newRow("search encoded") << "A+B & Ç" << 1 << ""
                                        << "/api/v1/sales?search=A%2BB%20%26%20%C3%87&page=1"
                                           "&page_size=20";
    }

    void listQuery()
    {
        QFETCH(QString, query);
        QFETCH(int, page);
        QFETCH(QString, kind);
        QFETCH(QString, target);
        Rig rig;
        // Listing is open to a seller as well; the settings and the electronic-document work are
        // not, as later tests show.
        QVERIFY(rig.signInAs("SELLER"));
        // Registered by path alone: the fake server also uses it for a request whose target has a
        // query behind the path.
        rig.server.on("GET", kSales,
            FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "total", 41 } }));
        rig.business->loadDocuments(query, page, kind);
        QVERIFY(rig.drained());
        QCOMPARE(QString::fromUtf8(rig.server.lastRequest().target), target);
        QCOMPARE(rig.business->total(), 41);
        // The answer names no page, and 1 is shown even in the row that asked for page 3: the page
        // comes from the answer, not from the request.
        QCOMPARE(rig.business->page(), 1);
    }

    // The document asked for could not be read: the one shown before goes,
    // so that nothing acts on it in its place.
    void failedReadClosesTheDocument()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("s-1", "SALE"));
        // Another sale than the one open. Reading the open one again and failing has a different
        // result, tested next.
        rig.server.on("GET", kSales + "/s-2", FakeResponse::error(503, "Sunucu meşgul."));
        rig.business->openDocument("s-2");
        QVERIFY(rig.drained());
        QVERIFY(rig.business->document().isEmpty());
        QVERIFY(rig.business->failed());
        QCOMPARE(rig.business->message(), "Sunucu meşgul.");
        // One signal still comes although the read failed: it tells the listeners that the
        // document shown has changed, here to none.
        QCOMPARE(rig.log.count("documentLoaded"), 1);
    }

    // The sale on screen read again and not read stays as it was last read,
    // with its e-document: the failure is said beside it.
    void aFailedReadOfTheOpenSaleKeepsIt_data()
    {
        QTest::addColumn<FakeResponse>("failure");
        QTest::newRow("a server error") << FakeResponse::error(503, "Sunucu meşgul.");
        // Answered with success but without an id, so it cannot be taken for the sale on screen.
        QTest::newRow("an answer that cannot be used")
            << FakeResponse::json(QJsonObject { { "kind", "SALE" } });
    }

    void aFailedReadOfTheOpenSaleKeepsIt()
    {
        QFETCH(FakeResponse, failure);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("s-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        // Copies taken before the failing read, so that whole records are compared afterwards and
        // a partly overwritten one is noticed.
        const QVariantMap document = rig.business->document();
        const QVariantMap eDocument = rig.business->eDocument();
        rig.server.on("GET", kSales + "/s-1", failure);
        rig.business->openDocument("s-1");
        QVERIFY(rig.drained());
        QVERIFY(rig.business->failed());
        QCOMPARE(rig.business->document(), document);
        QCOMPARE(rig.business->eDocument(), eDocument);
        // Nothing was loaded, so nothing may say so: listeners would take the signal for a new
        // document.
        QCOMPARE(rig.log.count("documentLoaded"), 0);
    }

    // A document opened shows none of the outcomes of another document, nor
    // those of its own earlier opening: an invoice sent, then another
    // document or the same one opened again.
    void anOpenedDocumentShowsNoEarlierOutcome_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("next");
        // A definite refusal leaves a sentence and the failed state behind; both must be gone once
        // a document is opened.
        const FakeResponse refused = FakeResponse::error(409, "Belge zaten gönderimde.");
        QTest::newRow("send refused, another document") << "send" << refused << "s-43";
        QTest::newRow("send refused, the invoice reopened") << "send" << refused << "f-1";
        QTest::newRow("send of unknown outcome, another document")
            << "send" << FakeResponse::hangUp() << "s-43";
        QTest::newRow("send done, another document")
            << "send"
            << FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "SUBMITTED" } })
            << "s-43";
        // Announced as a PDF but holding HTML. The controller goes by the bytes, refuses to store
        // them and leaves a message to be forgotten.
        QTest::newRow("PDF not saved, another document")
            << "pdf" << FakeResponse::text("<html></html>", "application/pdf") << "s-43";
    }

    void anOpenedDocumentShowsNoEarlierOutcome()
    {
        QFETCH(QString, step);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, next);
        Rig rig;
        QVERIFY(rig.signInAs());
        const FakeResponse prepared
            = FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } });
        QVERIFY(rig.opened("f-1", "INVOICE", prepared));
        QTemporaryDir dir;
        if (step == "send") {
            rig.server.on("POST", "/api/v1/e-documents/e-1/send", answer);
            rig.business->sendEDocument(false);
        } else {
            rig.server.on("GET", kSales + "/f-1/pdf", answer);
            rig.business->savePdf(QUrl::fromLocalFile(dir.filePath("fatura.pdf")));
        }
        QVERIFY(rig.drained());
        // Makes certain that there is an outcome to forget. Without it the checks after the second
        // opening would pass although nothing had been shown.
        QVERIFY(!rig.business->message().isEmpty());

        // `opened()` clears the rig's logs, not the controller's message, so what is compared next
        // is the controller's own doing. Reopening `f-1` covers the case where the id stays the
        // same.
        QVERIFY(rig.opened(next, next == "f-1" ? "INVOICE" : "SALE", prepared));
        QCOMPARE(rig.business->message(), QString());
        QVERIFY(!rig.business->failed());
        QVERIFY(!rig.business->pending());
    }

    // -- sale writes -------------------------------------------------------------

    void previewMakesTheDraft()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on("POST", kSales, FakeResponse::json(documentOf("s-9", "SALE")));
        rig.business->save();
        QVERIFY(rig.drained());
        // The saved body is built from the fields given to the preview, the hash its answer
        // brought and a key made by the client; save() itself takes no fields.
        const QJsonObject body = rig.lastBody();
        QCOMPARE(body.value("expected_hash").toString(), "h-1");
        QCOMPARE(body.value("customer_id").toString(), "c-1");
        // An empty note is sent as an explicit null. `contains` makes the difference plain between
        // that and a key left out.
        QVERIFY(body.contains("notes") && body.value("notes").isNull());
        // Text that is no UUID is parsed into the null UUID, so this rejects a missing key as well
        // as a malformed one.
        QVERIFY(!QUuid::fromString(body.value("idempotency_key").toString()).isNull());
        QCOMPARE(rig.business->message(), "Belge kaydedildi.");
        QCOMPARE(rig.business->document().value("id").toString(), "s-9");
        QVERIFY(rig.business->calculation().isEmpty());
        // The first `changed` marks the start of the write. `documentLoaded` comes before `saved`,
        // so a listener of `saved` can already read the new document.
        QCOMPARE(rig.log, QStringList({ "changed", "documentLoaded", "saved", "changed" }));
        // Saved: nothing is left to save.
        rig.business->save();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", kSales), 1);
    }

    // Lines that went at the card or cash price shown at the line, answered
    // at other prices: each line whose price moved is named with both
    // prices, a line with its own price never; the price shown is never
    // sent, and the sale is saved only once every moved price is taken.
    void movedPricesWaitForTheirConfirmation_data()
    {
        QTest::addColumn<QStringList>("shown"); // "" for a line with its own price
        QTest::addColumn<QStringList>("priced");
        QTest::addColumn<QList<int>>("moved");

        QTest::newRow("card moved")
            << QStringList { "133.2668" } << QStringList { "137.6744" } << QList<int> { 0 };
        // 34.9 and 34.9000 are the same amount: the comparison goes by value, and a difference in
        // trailing zeros must not ask for a confirmation.
        QTest::newRow("same price written otherwise")
            << QStringList { "34.9" } << QStringList { "34.9000" } << QList<int> {};
        // The line is sent with its own price of 35 and answered with 40. There was no shown price
        // to move away from, so nothing is told.
        QTest::newRow("own price at another figure")
            << QStringList { "" } << QStringList { "40.0000" } << QList<int> {};
        QTest::newRow("second of three moved")
            << QStringList { "10.0000", "34.9000", "" }
            << QStringList { "10.0000", "40.0000", "7.5000" } << QList<int> { 1 };
        QTest::newRow("two moved") << QStringList { "34.9000", "12" }
                                   << QStringList { "40.0000", "11.5" } << QList<int> { 0, 1 };
    }

    void movedPricesWaitForTheirConfirmation()
    {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, priced);
        QFETCH(QList<int>, moved);

        Rig rig;
        QVERIFY(rig.signInAs());
        QVariantList lines;
        QJsonArray calculated;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVariantMap line { { "line_type", "PRODUCT" },
                { "product_id", QStringLiteral("p-%1").arg(i) }, { "quantity", "2" },
                { "discount_rate", "0" } };
            // A line carries either its own net price or the price shown beside it, never both;
            // which key is there decides whether the answer is compared.
            if (shown.at(i).isEmpty())
                line.insert("unit_price_net", "35");
            else
                line.insert("price_shown", shown.at(i));
            lines.append(line);
            // The calculated lines stand in the order of the lines sent, and that position is what
            // ties an answered price to its line.
            calculated.append(QJsonObject { { "quantity", "2.000" },
                { "unit_price_net", priced.at(i) }, { "grand_total", "1.00" } });
        }
        QVariantMap fields = saleFields();
        // Replaces the single line of saleFields(), keeping the customer, warehouse and kind.
        fields.insert("lines", lines);
        rig.server.on("POST", kCalculate,
            FakeResponse::json(QJsonObject { { "grand_total", "120.00" },
                { "expected_hash", "h-1" }, { "lines", calculated } }));
        rig.business->preview(fields);
        QVERIFY(rig.drained());
        QVERIFY(!rig.business->calculation().isEmpty());
        // `price_shown` is a note for the client alone. It has to be taken out of the request
        // while staying available for the comparison with the answer.
        for (const QJsonValue &line : rig.lastBody().value("lines").toArray())
            QVERIFY2(!line.toObject().contains("price_shown"), "the price shown is not sent");

        const QVariantList told = rig.business->movedPrices();
        QCOMPARE(told.size(), moved.size());
        // The entries come in line order, so the n-th entry belongs to the n-th expected index.
        for (qsizetype i = 0; i < moved.size(); ++i) {
            const QVariantMap entry = told.at(i).toMap();
            const int index = moved.at(i);
            QCOMPARE(entry.value("index").toInt(), index);
            QCOMPARE(entry.value("shown").toString(), shown.at(index));
            QCOMPARE(entry.value("priced").toString(), priced.at(index));
            QCOMPARE(entry.value("confirmed").toBool(), false);
        }
        QCOMPARE(rig.business->pricesToConfirm(), moved.size());

        rig.server.on("POST", kSales, FakeResponse::json(documentOf("s-9", "SALE")));
        // Tries to save before each confirmation. With two moved prices the first try meets two
        // open ones and the second meets one; neither may send, since a partial confirmation is
        // not enough.
        for (const int index : moved) {
            rig.business->save();
            QVERIFY(rig.drained());
            QCOMPARE(rig.server.requestCount("POST", kSales), 0);
            rig.business->confirmPrice(index);
        }
        QCOMPARE(rig.business->pricesToConfirm(), 0);
        rig.business->save();
        QVERIFY(rig.drained());
        // Counts the one save after the last confirmation. In the rows where nothing moved, the
        // loop is skipped and the save goes out at once.
        QCOMPARE(rig.server.requestCount("POST", kSales), 1);
        for (const QJsonValue &line : rig.lastBody().value("lines").toArray())
            QVERIFY2(!line.toObject().contains("price_shown"), "the price shown is not saved");
        // The list ends with the calculation it belonged to, so the next sale does not start with
        // old questions.
        QVERIFY(rig.business->movedPrices().isEmpty());
    }

    // A new preview, an edit or a new draft forgets what moved.
    void movedPricesEndWithTheirCalculation()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVariantMap fields = saleFields();
        fields.insert("lines",
            QVariantList { QVariantMap {
                { "product_id", "p-1" }, { "quantity", "2" }, { "price_shown", "34.9000" } } });
        // Starts each of the three cases from the same state. It sets the good answer again and
        // demands exactly one open price, 34.9000 against 40.0000, so the check that follows has
        // something to see disappear.
        const auto preview = [&] {
            rig.server.on("POST", kCalculate,
                FakeResponse::json(
                    QJsonObject { { "grand_total", "96.00" }, { "expected_hash", "h-2" },
                        { "lines",
                            QJsonArray { QJsonObject {
                                { "quantity", "2.000" }, { "unit_price_net", "40.0000" } } } } }));
            rig.business->preview(fields);
            return rig.drained() && rig.business->pricesToConfirm() == 1;
        };
        QVERIFY(preview());
        rig.business->invalidate();
        QVERIFY(rig.business->movedPrices().isEmpty());
        QVERIFY(preview());
        rig.business->clearDraft();
        QVERIFY(rig.business->movedPrices().isEmpty());
        QVERIFY(preview());
        // A preview that fails has to drop the earlier result too; otherwise the page would ask to
        // confirm prices of a calculation that no longer exists.
        rig.server.on("POST", kCalculate, FakeResponse::error(500, "Hesaplanamadı."));
        rig.business->preview(fields);
        QVERIFY(rig.drained());
        QVERIFY(rig.business->movedPrices().isEmpty());
        QCOMPARE(rig.business->pricesToConfirm(), 0);
    }

    void saveAfterInvalidateSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // Withdraws the calculation, as an edit of the form does. The save after it finds no
        // draft, and since `previewed()` cleared its own request, the total stays at 0.
        rig.business->invalidate();
        rig.business->save();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 0);
        QVERIFY(rig.business->calculation().isEmpty());
    }

    void retryResendsTheSameWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // A 503 does not tell whether the sale was stored, so the write is kept instead of being
        // dropped.
        rig.server.on("POST", kSales, FakeResponse::error(503, "Sunucu yanıt vermedi."));
        rig.business->save();
        QVERIFY(rig.drained());
        QVERIFY(rig.business->pending());
        QVERIFY(rig.business->failed());
        // The raw bytes are kept, so the later comparison covers the idempotency key and the hash
        // along with the fields.
        const QByteArray first = rig.server.lastRequest().body;
        // Nothing else may start while the write is unresolved.
        rig.business->invalidate();
        rig.business->preview(saleFields());
        rig.business->openDocument("s-1");
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 1);
        // The edit was ignored while the write is held: the calculation still stands beside the
        // request that was made from it.
        QVERIFY(!rig.business->calculation().isEmpty());

        rig.server.on("POST", kSales, FakeResponse::json(documentOf("s-9", "SALE")));
        rig.business->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", kSales), 2);
        // The same body means the same idempotency key, by which the server can tell a repeat from
        // a second sale. lastWrite() is used because a read may follow the retry.
        QCOMPARE(lastWrite(rig.server), first);
        QVERIFY(!rig.business->pending());
        QCOMPARE(rig.business->document().value("id").toString(), "s-9");
        // With the write resolved there is nothing to repeat, and the count must stay at 2.
        rig.business->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", kSales), 2);
    }

    // A refusal other than a conflict (a conflict says the sale changed
    // after its calculation, which withdraws the draft until a new one).
    void definiteFailureDropsTheWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // The 422 says for certain that nothing was saved: the write is given up, but the draft
        // stays and can be saved again.
        rig.server.on("POST", kSales, FakeResponse::error(422, "Depo seçin."));
        rig.business->save();
        QVERIFY(rig.drained());
        QVERIFY(!rig.business->pending());
        QCOMPARE(rig.business->message(), "Depo seçin.");
        const QString firstKey = rig.lastBody().value("idempotency_key").toString();
        rig.business->save();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", kSales), 2);
        QCOMPARE(rig.lastBody().value("expected_hash").toString(), "h-1");
        // The second save is a new attempt and gets a new key, while the hash stays because the
        // calculation is the same one.
        QVERIFY(rig.lastBody().value("idempotency_key").toString() != firstKey);
    }

    void invoiceOnlyFromASale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sent");
        QTest::newRow("sale") << "SALE" << true;
        QTest::newRow("proforma") << "PROFORMA" << false;
        QTest::newRow("invoice") << "INVOICE" << false;
    }

    void invoiceOnlyFromASale()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sent);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The blank in the id is there for the path: it must arrive as `%20`.
        QVERIFY(rig.opened("s 1", kind));
        rig.server.on(
            "POST", kSales + "/s 1/invoice", FakeResponse::json(documentOf("f-1", "INVOICE")));
        rig.business->invoice();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), sent ? 1 : 0);
        if (!sent)
            return;
        QCOMPARE(QString::fromUtf8(rig.server.lastRequest().target), "/api/v1/sales/s%201/invoice");
        // The sale is named by the path, so the body has nothing but the key.
        QCOMPARE(rig.lastBody().keys(), QStringList({ "idempotency_key" }));
        QCOMPARE(rig.business->document().value("kind").toString(), "INVOICE");
    }

    // A sale is invoiced once. An invoice refused because the sale has one
    // reads the sale and tells that invoice by its number; a held invoice
    // looks at the sale before it goes again, and one the sale has by now is
    // told instead of a second send; the same request goes again, by its
    // key, only while the sale has none; a look that fails keeps it held.
    void saleInvoicedOnce_data()
    {
        // `first` answers the first invoice request and `look` the read of the sale after it.
        // `sends` counts the invoice requests over the whole test, `held` is the state at its end,
        // and `told` is a part of the message.
        QTest::addColumn<FakeResponse>("first");
        QTest::addColumn<FakeResponse>("look");
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("told");
        // The sale as it reads once it has an invoice: `invoice_id` and `invoice_no` are what the
        // controller finds it by.
        const FakeResponse invoiced = FakeResponse::json(QJsonObject { { "id", "s-1" },
            { "kind", "SALE" }, { "document_no", "SAT/2026/0044" }, { "grand_total", "120.00" },
            { "invoice_id", "f-9" }, { "invoice_no", "FTR/2026/0043" } });
        const FakeResponse bare = FakeResponse::json(documentOf("s-1", "SALE"));
        // A 500 leaves open whether the invoice was made, so these rows go on to the retry; the
        // 409 row is settled without one.
        const FakeResponse lost = FakeResponse::error(500, "Sunucu hatası.");
        QTest::newRow("refused, the sale's invoice told")
            << FakeResponse::error(409, "SAT/2026/0044 satışının faturası zaten kesildi.")
            << invoiced << 1 << false
            << "SAT/2026/0044 satışının faturası zaten kesilmiş: FTR/2026/0043.";
        // The invoice may be the work of the lost request or of someone else. The message leaves
        // that open, and one send in total shows that the sale was read before anything was
        // repeated.
        QTest::newRow("held, found before the resend")
            << lost << invoiced << 1 << false << "Bu faturanın sizin gönderiminizle mi";
        QTest::newRow("held, none found: sent again by its key")
            << lost << bare << 2 << false << "Belge kaydedildi.";
        QTest::newRow("held, the look fails")
            << lost << FakeResponse::error(503, "Sunucu bakımda.") << 1 << true
            << "satış yeniden gönderilmeden önce okunamadı";
    }

    void saleInvoicedOnce()
    {
        QFETCH(FakeResponse, first);
        QFETCH(FakeResponse, look);
        QFETCH(int, sends);
        QFETCH(bool, held);
        QFETCH(QString, told);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("s-1", "SALE"));
        const QString path = kSales + "/s-1/invoice";
        rig.server.on("POST", path, first);
        // Set after `opened()`, which registers its own answer for the same path; the other way
        // round the look would find the plain sale.
        rig.server.on("GET", kSales + "/s-1", look);
        rig.business->invoice();
        QVERIFY(rig.drained());
        // Taken from the first request to this path, so that a possible second one can be compared
        // with it.
        const QString key = rig.server.requestsTo(path)
                                .constFirst()
                                .json()
                                .toObject()
                                .value("idempotency_key")
                                .toString();
        QVERIFY(!key.isEmpty());
        if (first.status == 500) {
            QVERIFY(rig.business->pending());
            // The server would now accept the invoice. Rows that still expect a single send
            // therefore show that the look at the sale held the request back, not a refusal.
            rig.server.on("POST", path, FakeResponse::json(documentOf("f-1", "INVOICE"), 201));
            rig.business->retry();
            QVERIFY(rig.drained());
        }
        QCOMPARE(rig.server.requestCount("POST", path), sends);
        // A repeat under a fresh key could create a second invoice, so each request to the path
        // must carry the first key.
        for (const FakeRequest &request : rig.server.requestsTo(path))
            QCOMPARE(request.json().toObject().value("idempotency_key").toString(), key);
        QCOMPARE(rig.business->pending(), held);
        QVERIFY2(rig.business->message().contains(told), qPrintable(rig.business->message()));
        const bool found = rig.business->message().contains("FTR/2026/0043");
        // The invoice found is offered in `saleInvoice()` beside the sale; without one the map is
        // empty and the text compared is empty too.
        QCOMPARE(rig.business->saleInvoice().value("document_no").toString(),
            found ? QStringLiteral("FTR/2026/0043") : QString());
        if (found) {
            // Nothing is opened but on the person's word.
            QCOMPARE(rig.business->document().value("id").toString(), QStringLiteral("s-1"));
            QCOMPARE(rig.business->saleInvoice().value("id").toString(), QStringLiteral("f-9"));
        }
    }

    void openingReadsTheInvoicesEDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FakeResponse>("eDocument");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("status");
        const FakeResponse record
            = FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } });
        QTest::newRow("proforma") << "PROFORMA" << record << 1 << false << "";
        QTest::newRow("invoice") << "INVOICE" << record << 2 << false << "PREPARED";
        // A 404 is a normal answer here: the invoice simply has no electronic document, so there
        // is no failure and no message.
        QTest::newRow("invoice without one")
            << "INVOICE" << FakeResponse::error(404, "Yok.") << 2 << false << "";
        QTest::newRow("read fails")
            << "INVOICE" << FakeResponse::error(500, "Hata.") << 2 << true << "";
    }

    void openingReadsTheInvoicesEDocument()
    {
        QFETCH(QString, kind);
        QFETCH(FakeResponse, eDocument);
        QFETCH(int, requests);
        QFETCH(bool, failed);
        QFETCH(QString, status);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kSales + "/d-1", FakeResponse::json(documentOf("d-1", kind)));
        // Set up by hand instead of through `opened()`: the second answer is held back so that the
        // state between the two reads can be seen.
        rig.server.on("GET", kSales + "/d-1/e-document", eDocument.held());
        rig.business->openDocument("d-1");
        // Two requests mean an invoice. It is shown as soon as it is read, while `busy()` stays on
        // until the electronic document has been answered as well.
        if (requests == 2) {
            QTRY_COMPARE(rig.server.heldCount(), 1);
            QTRY_COMPARE(rig.business->document().value("id").toString(), "d-1");
            QVERIFY(rig.business->busy());
            rig.server.releaseAll();
        }
        QVERIFY(rig.drained());
        // A proforma has to stop at one request even though the server would have answered the
        // second.
        QCOMPARE(rig.server.requestCount(), requests);
        QVERIFY(!rig.business->busy());
        QCOMPARE(rig.business->failed(), failed);
        QCOMPARE(rig.business->message().isEmpty(), !failed);
        QCOMPARE(rig.business->eDocument().value("status").toString(), status);
    }

    // -- PDF ---------------------------------------------------------------------

    void pdf_data()
    {
        // A file name below the temporary folder, or a whole URL. `content` is what a local target
        // must hold at the end, so `eski` means the old file is untouched.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("failingWrite");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("content");
        const QByteArray pdf = "%PDF-1.4 yeni";
        QTest::newRow("written") << "old.pdf" << false << pdf << 1 << "PDF kaydedildi." << pdf;
        // The target is no local file. It is turned down before the server is asked, without a
        // message, so no PDF is fetched that could not be stored.
        QTest::newRow("content URL")
            << "content://belge/1" << false << pdf << 0 << "" << QByteArray();
        QTest::newRow("web address")
            << "https://example.com/x.pdf" << false << pdf << 0 << "" << QByteArray();
        QTest::newRow("not a PDF") << "old.pdf" << false << QByteArray("<html>") << 1
                                   << "Sunucu geçerli bir PDF döndürmedi." << QByteArray("eski");
        // The folder `yok` does not exist. The PDF is fetched, the write fails, and the folder
        // must not be created on the way.
        QTest::newRow("missing folder")
            << "yok/old.pdf" << false << pdf << 1 << "PDF kaydedilemedi." << QByteArray();
        // A write that breaks off midway must leave the earlier file whole, so the new bytes may
        // not go straight over the old ones.
        QTest::newRow("write breaks off")
            << "old.pdf" << true << pdf << 1 << "PDF kaydedilemedi." << QByteArray("eski");
    }

    void pdf()
    {
        QFETCH(QString, target);
        QFETCH(bool, failingWrite);
        QFETCH(QByteArray, body);
        QFETCH(int, requests);
        QFETCH(QString, message);
        QFETCH(QByteArray, content);
        // Declared before the rig, which keeps a pointer to it in the controller; in the reverse
        // order it would be destroyed first.
        FailingFileSaver failing;
        Rig rig(failingWrite ? &failing : nullptr);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("old.pdf"), "eski"));
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("s-1", "SALE"));
        rig.server.on("GET", kSales + "/s-1/pdf", FakeResponse::text(body, "application/pdf"));
        // A colon marks the rows that are full URLs; the others are names inside the temporary
        // folder.
        const QUrl url
            = target.contains(":") ? QUrl(target) : QUrl::fromLocalFile(dir.filePath(target));
        rig.business->savePdf(url);
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), requests);
        QCOMPARE(rig.business->message(), message);
        // A target turned down leaves no message and is no failure, so there are three results:
        // saved, failed, and nothing done.
        QCOMPARE(rig.business->failed(), message != "PDF kaydedildi." && !message.isEmpty());
        // The row with the missing folder has no file to compare; the listing of the folder below
        // covers it.
        if (url.isLocalFile() && !target.startsWith("yok"))
            QCOMPARE(TestSupport::contentsOf(url.toLocalFile()), content);
        // The old file alone may be there: no half-written or temporary file stays behind after a
        // success or a failure.
        QCOMPARE(TestSupport::entriesOf(dir.path()), QStringList({ "old.pdf" }));
    }

    // -- electronic documents ----------------------------------------------------

    void prepareSendsTheAlias_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QJsonValue>("sent");
        // An alias left empty is sent as null. The comparison further down would also notice a
        // missing key, because an undefined value is not equal to null.
        QTest::newRow("empty alias") << "" << QJsonValue(QJsonValue::Null);
        // The blanks around the alias stay: the client passes on what was typed without trimming
        // it.
        QTest::newRow("as typed") << " urn:mail:pk@x " << QJsonValue(" urn:mail:pk@x ");
    }

    void prepareSendsTheAlias()
    {
        QFETCH(QString, alias);
        QFETCH(QJsonValue, sent);
        Rig rig;
        // A manager may prepare, so this work is not limited to the master; sellerWorksNoEDocument
        // shows the role that may not.
        QVERIFY(rig.signInAs("MANAGER"));
        QVERIFY(rig.opened("f-1", "INVOICE"));
        rig.server.on("POST", kSales + "/f-1/e-document",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } }));
        rig.business->prepareEDocument("EFATURA", alias);
        QVERIFY(rig.drained());
        QCOMPARE(rig.lastBody().value("receiver_alias"), sent);
        QCOMPARE(rig.lastBody().value("kind").toString(), "EFATURA");
        QCOMPARE(rig.business->eDocument().value("status").toString(), "PREPARED");
        QCOMPARE(rig.business->message(), "E-belge hazırlandı. Gönderim için ayrıca onaylayın.");
    }

    // An invoice whose e-document could not be read may have one: none is
    // prepared beside it until a read says whether it has.
    void prepareOnlyWhereTheEDocumentIsKnown_data()
    {
        QTest::addColumn<FakeResponse>("eDocument");
        QTest::addColumn<bool>("unread");
        // A 404 is an answer: it proves that there is no electronic document, so preparing one is
        // allowed.
        QTest::newRow("none yet") << FakeResponse::error(404, "Yok.") << false;
        QTest::newRow("read fails") << FakeResponse::error(500, "Hata.") << true;
        // The record can be read, but its kind is foreign to the client. It counts as unread,
        // since taking it for none would allow a second document beside it.
        QTest::newRow("a kind the client does not know") << FakeResponse::json(
            QJsonObject { { "id", "e-1" }, { "status", "PREPARED" }, { "kind", "EIRSALIYE" } })
                                                         << true;
        QTest::newRow("an environment the client does not know") << FakeResponse::json(
            QJsonObject { { "id", "e-1" }, { "status", "PREPARED" }, { "environment", "PROD" } })
                                                                 << true;
    }

    void prepareOnlyWhereTheEDocumentIsKnown()
    {
        QFETCH(FakeResponse, eDocument);
        QFETCH(bool, unread);
        Rig rig;
        QVERIFY(rig.signInAs("MANAGER"));
        QVERIFY(rig.opened("f-1", "INVOICE", eDocument));
        QCOMPARE(rig.business->eDocumentUnread(), unread);
        // In both cases nothing is shown, so `eDocumentUnread()` is the one thing that tells an
        // unread document from none.
        QVERIFY(rig.business->eDocument().isEmpty());
        rig.server.on("POST", kSales + "/f-1/e-document",
            FakeResponse::json(QJsonObject { { "id", "e-2" }, { "status", "PREPARED" } }));
        rig.business->prepareEDocument("EFATURA", "");
        QVERIFY(rig.drained());
        // The server would accept the prepare in each row, so 0 requests means that the controller
        // itself refused.
        QCOMPARE(rig.server.requestCount("POST", kSales + "/f-1/e-document"), unread ? 0 : 1);

        // Opened again and read, the same invoice is known once more.
        QVERIFY(rig.opened("f-1", "INVOICE"));
        // The second opening is answered 404 by default, which is knowledge again, and the block
        // on preparing is lifted.
        QVERIFY(!rig.business->eDocumentUnread());
    }

    void sellerWorksNoEDocument()
    {
        Rig rig;
        QVERIFY(rig.signInAs("SELLER"));
        // The seller may open the invoice and see its electronic document; the three actions after
        // it are refused without a request or a signal.
        QVERIFY(rig.opened("f-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        rig.business->prepareEDocument("EARSIV", "");
        rig.business->sendEDocument(false);
        rig.business->queryEDocument();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 0);
        QCOMPARE(rig.log, QStringList());
    }

    void sendOutcomes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("submitted in test")
            << FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "SUBMITTED" } })
            << false << "SUBMITTED"
            << "Gönderim sonucu: SUBMITTED";
        // The 409 is definite: the document keeps its PREPARED status and the server's own
        // sentence is shown.
        QTest::newRow("definite refusal")
            << FakeResponse::error(409, "Zaten gönderildi.") << true << "PREPARED"
            << "Zaten gönderildi.";
        // A send that may have reached the integrator says so and sends the
        // person to the query, whatever the server or the client would say
        // of an unfinished request.
        QTest::newRow("server error") << FakeResponse::error(504, "Sunucu yanıt vermedi.") << true
                                      << "UNKNOWN" << kSendMayHaveGone;
        QTest::newRow("server error without a sentence")
            << FakeResponse::empty(500) << true << "UNKNOWN" << kSendMayHaveGone;
        QTest::newRow("no answer once the request left")
            << FakeResponse::hangUp() << false << "UNKNOWN" << kSendMayHaveGone;
        QTest::newRow("no answer, connection reset")
            << FakeResponse::hangUp(FakeResponse::Delivery::ResetWithoutReply) << false << "UNKNOWN"
            << kSendMayHaveGone;
        // The server answered with success, but not with a record, so whether the document went
        // out cannot be read from it. It is treated like a lost answer.
        QTest::newRow("an answer that is no e-document record")
            << FakeResponse::text("<html>ok</html>", "text/html") << false << "UNKNOWN"
            << kSendMayHaveGone;
    }

    void sendOutcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, live);
        QFETCH(QString, status);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("f-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        rig.server.on("POST", "/api/v1/e-documents/e-1/send", answer);
        rig.business->sendEDocument(live);
        QVERIFY(rig.drained());
        // The exact body is compared: the send is confirmed in each case, and `confirm_live`
        // follows the argument, so a test send can never pass as a live one by omission.
        QCOMPARE(
            rig.lastBody(), QJsonObject({ { "confirm_send", true }, { "confirm_live", live } }));
        QCOMPARE(rig.business->eDocument().value("status").toString(), status);
        QCOMPARE(rig.business->message(), message);
        QCOMPARE(rig.business->failed(), status != "SUBMITTED");
        // An uncertain send is not held for retry(), because repeating it could deliver the
        // document twice. The way on is the query.
        QVERIFY(!rig.business->pending());
        // Guards the wording as well: after an unclear send the sentence may not invite the person
        // to try again.
        QVERIFY2(!message.contains(QStringLiteral("tekrar dene"))
                && !message.contains(QStringLiteral("Yeniden deneyin")),
            qPrintable(message));
    }

    // A send that never reached the server keeps the client's own sentence;
    // the document is still queried before anything is sent again.
    void sendThatNeverLeft()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("f-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        // Listens for a moment to get a free port from the system, then closes it. A connection to
        // that port is refused at once, so the request never leaves the client.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Moved to the dead port only after the invoice was opened, since the opening needs the
        // fake server.
        QVERIFY(rig.api.setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        rig.business->sendEDocument(false);
        QVERIFY(rig.drained());
        // The status becomes UNKNOWN here too: the document has to be queried before another send,
        // even though nothing arrived.
        QCOMPARE(rig.business->eDocument().value("status").toString(), "UNKNOWN");
        // The client's default sentence comes first and the advice with the invoice's number is
        // joined to it.
        QCOMPARE(rig.business->message(), ApiResult::defaultMessage(0) + kNamedDoNotResend);
        QVERIFY(!rig.business->pending());
    }

    void uncertainSendLeavesAHeldSaleWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("f-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        // A new sale is calculated while the invoice stays open, so a held sale and a send can
        // exist side by side.
        QVERIFY(rig.previewed());
        rig.server.on("POST", kSales, FakeResponse::error(503, "Yanıt yok."));
        rig.business->save();
        QVERIFY(rig.drained());
        QVERIFY(rig.business->pending());
        // The held sale's body, to be recognised at the end after two other writes have gone out.
        const QByteArray held = rig.server.lastRequest().body;
        rig.server.on(
            "POST", "/api/v1/e-documents/e-1/send", FakeResponse::error(503, "Yanıt yok."));
        // The send is allowed although a sale write is held, unlike a new preview or opening.
        rig.business->sendEDocument(false);
        QVERIFY(rig.drained());
        QCOMPARE(rig.business->eDocument().value("status").toString(), "UNKNOWN");
        // The failed send neither took the place of the held sale nor released it.
        QVERIFY(rig.business->pending());

        rig.server.on("POST", "/api/v1/e-documents/e-1/query",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "SUBMITTED" } }));
        rig.business->queryEDocument();
        QVERIFY(rig.drained());
        QCOMPARE(rig.business->eDocument().value("status").toString(), "SUBMITTED");
        // A successful query removes the warning about the unclear send and puts no new message in
        // its place.
        QVERIFY(rig.business->message().isEmpty());

        rig.server.on("POST", kSales, FakeResponse::json(documentOf("s-9", "SALE")));
        rig.business->retry();
        QVERIFY(rig.drained());
        // The retry repeats the sale, not the send or the query that went out later.
        QCOMPARE(lastWrite(rig.server), held);
    }

    // -- company -----------------------------------------------------------------

    void companyLoadFollowsTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("master") << "MASTER" << kSettings
                                << QStringList({ "credentials_configured", "integration", "profile",
                                       "revision" });
        // A seller reads the profile path alone, and the answer is stored under `profile`, so both
        // roles find the company's name in the same place.
        QTest::newRow("seller") << "SELLER" << kProfile << QStringList({ "profile" });
    }

    void companyLoadFollowsTheRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        Rig rig;
        // Connected before the sign-in, because the load starts with it and its signal would be
        // missed afterwards.
        QSignalSpy loaded(rig.business.get(), &BusinessController::companyLoaded);
        // Signs in step by step instead of through `signInAs()`, which leaves the request count
        // cleared, and the load to be counted is part of the sign-in.
        rig.serveSignIn(FakeAccount { role });
        QVERIFY(rig.signIn());
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("GET", path), 1);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(rig.business->company().keys(), keys);
        QVERIFY(!rig.business->company().value("profile").toMap().isEmpty());
    }

    void saveCompanyBody_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("revision");
        // The keys of a save without an account: user name and password are left out entirely, so
        // the server cannot take empty texts for a new account.
        const QStringList plain { "clear_credentials", "expected_revision", "integration",
            "profile" };
        const QStringList account = plain + QStringList { "password", "username" };
        QTest::newRow("no account typed") << true << ""
                                          << "" << false << plain << 7;
        // A user name is enough to send both keys; the password then goes as an empty text.
        QTest::newRow("user name only") << true << "entegre"
                                        << "" << false << account << 7;
        // Removing the stored account is asked for by the flag alone, without the two account
        // keys.
        QTest::newRow("clear without account") << true << ""
                                               << "" << true << plain << 7;
        // With no settings read there is no revision to send back, and 0 goes in its place.
        QTest::newRow("never loaded") << false << "u"
                                      << "p" << false << account << 0;
    }

    void saveCompanyBody()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, clear);
        QFETCH(QStringList, keys);
        QFETCH(int, revision);
        Rig rig;
        // Has to be in place before the sign-in, as the settings are read during it; a failed read
        // leaves the controller without a revision.
        if (!loaded)
            rig.server.on("GET", kSettings, FakeResponse::error(500, "Okunamadı."));
        QVERIFY(rig.signInAs());
        rig.server.on("PUT", kSettings, FakeResponse::json(companySettings(revision + 1, true)));
        const QVariantMap profile { { "legal_name", " Firma " }, { "country", "Türkiye" } };
        rig.business->saveCompany(
            profile, QVariantMap { { "invoice_prefix", "yrn" } }, username, password, clear);
        QVERIFY(rig.drained());
        QJsonObject body = rig.lastBody();
        QStringList sent = body.keys();
        // Both lists are sorted, so the comparison does not depend on the order in which a row
        // names its keys.
        sent.sort();
        keys.sort();
        QCOMPARE(sent, keys);
        // The default of -1 keeps a missing revision from passing as the 0 that the last row
        // expects.
        QCOMPARE(body.value("expected_revision").toInt(-1), revision);
        QCOMPARE(body.value("clear_credentials").toBool(), clear);
        // The blanks around the name are sent as typed, and the lower-case prefix below is not
        // changed either.
        QCOMPARE(body.value("profile").toObject().value("legal_name").toString(), " Firma ");
        QCOMPARE(body.value("integration").toObject().value("invoice_prefix").toString(), "yrn");
        if (body.contains("username")) {
            QCOMPARE(body.value("username").toString(), username);
            QCOMPARE(body.value("password").toString(), password);
        }
        QCOMPARE(rig.business->message(), "Firma ayarları kaydedildi.");
        // The answer's settings are taken over, including the new revision, so the next save does
        // not run into a conflict with this one.
        QCOMPARE(rig.business->company().value("revision").toInt(), revision + 1);
        QCOMPARE(rig.log, QStringList({ "changed", "companyLoaded", "changed" }));
    }

    void onlyMasterSavesAndTests()
    {
        Rig rig;
        // Even an administrator's save and connection test end without a request or a signal:
        // neither the account given nor the wish to remove it changes that.
        QVERIFY(rig.signInAs("ADMIN"));
        rig.business->saveCompany({}, {}, "u", "p", true);
        rig.business->testConnection();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 0);
        QCOMPARE(rig.log, QStringList());
    }

    void connectionTest_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        QTest::newRow("connected")
            << QJsonObject { { "connected", true }, { "environment", "TEST" } } << false
            << "Entegratör bağlantısı doğrulandı / TEST";
        QTest::newRow("refused") << QJsonObject { { "connected", false },
            { "environment", "LIVE" } }
                                 << true << "Entegratör bağlantıyı doğrulamadı.";
        // Without the `connected` key the connection counts as not confirmed; silence is not taken
        // for success.
        QTest::newRow("missing") << QJsonObject { { "environment", "LIVE" } } << true
                                 << "Entegratör bağlantıyı doğrulamadı.";
        // The text "true" is not the boolean. It fails as well, so a value of the wrong type
        // cannot confirm a connection.
        QTest::newRow("text true") << QJsonObject { { "connected", "true" } } << true
                                   << "Entegratör bağlantıyı doğrulamadı.";
    }

    void connectionTest()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, failed);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QVariantMap before = rig.business->company();
        rig.server.on("POST", kTest, FakeResponse::json(answer));
        rig.business->testConnection();
        QVERIFY(rig.drained());
        // The test sends nothing from the form: the body is an empty object, so what is tested is
        // what the server has stored.
        QCOMPARE(rig.lastBody(), QJsonObject());
        QCOMPARE(rig.business->failed(), failed);
        QCOMPARE(rig.business->message(), message);
        // The answer is no settings record and must not be merged into the one shown.
        QCOMPARE(rig.business->company(), before);
    }

    // -- sign-out ----------------------------------------------------------------

    void signOutEmptiesAll()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Fills each piece of state in turn with values that differ from the empty ones, such as
        // page 3 and total 41, so that the reset shows in the checks below.
        rig.server.on("GET", kSales,
            FakeResponse::json(
                QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "s-1" } } } },
                    { "page", 3 }, { "total", 41 } }));
        rig.business->loadDocuments("", 3);
        QVERIFY(rig.drained());
        QVERIFY(rig.opened("f-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        QVERIFY(rig.previewed());
        // The answer is held back, so the sign-out happens while the save is still on its way.
        rig.server.on("POST", kSales, FakeResponse::error(503, "Yanıt yok.").held());
        rig.business->save();
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // The write counts as pending from the moment it is sent, not only after a failure.
        QVERIFY(rig.business->pending());

        rig.session->logout();
        // `reset` comes last, after `changed`, so whoever listens to it finds the state already
        // emptied. Just the last two entries are compared, because the steps before have left
        // their own.
        QCOMPARE(rig.log.mid(rig.log.size() - 2), QStringList({ "changed", "reset" }));
        rig.log.clear();
        // The late 503 now reaches a signed-out controller. It must neither show its message nor
        // bring the held write back, and the log must stay empty.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QCOMPARE(rig.log, QStringList());
        QVERIFY(rig.business->company().isEmpty());
        QVERIFY(rig.business->calculation().isEmpty());
        QVERIFY(rig.business->document().isEmpty());
        QVERIFY(rig.business->eDocument().isEmpty());
        QVERIFY(rig.business->documents().isEmpty());
        QCOMPARE(rig.business->total(), 0);
        // The empty list stands on page 1, the same as before a first load.
        QCOMPARE(rig.business->page(), 1);
        QVERIFY(!rig.business->busy());
        QVERIFY(!rig.business->pending());
        QVERIFY(!rig.business->failed());
        QVERIFY(rig.business->message().isEmpty());
        // The dropped write is not sent again, and no draft survives.
        rig.business->retry();
        rig.business->save();
        QVERIFY(rig.drained());
        // The one request counted is the save made before the sign-out.
        QCOMPARE(rig.server.requestCount("POST", kSales), 1);
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFailAndKeepState_data()
    {
        WrongShapes::addColumns();
        // The list is tested as an envelope, a record that carries rows, and the others as a
        // single object; each call adds the rows of wrong bodies for one operation.
        WrongShapes::addRows("list", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("company", AnswerReader::Shape::Object);
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        WrongShapes::addRows("e-document", AnswerReader::Shape::Object);
        WrongShapes::addRows("save", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFailAndKeepState()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        // Gives the list, the company and an open sale real content first. An answer that wiped
        // them could not be told from one that left them alone otherwise.
        rig.server.on("GET", kSales,
            FakeResponse::json(QJsonObject { { "items", QJsonArray { documentOf("s-1", "SALE") } },
                { "page", 1 }, { "total", 1 } }));
        rig.business->loadDocuments();
        QVERIFY(rig.drained());
        QVERIFY(rig.opened("s-1", "SALE"));
        const QVariantList documents = rig.business->documents();
        const QVariantMap company = rig.business->company();
        const QVariantMap document = rig.business->document();
        QCOMPARE(documents.size(), 1);

        if (op == "list") {
            rig.server.on("GET", kSales, wrong);
            rig.business->loadDocuments();
        } else if (op == "company") {
            rig.server.on("GET", kSettings, wrong);
            rig.business->loadCompany();
        } else if (op == "preview") {
            rig.server.on("POST", kCalculate, wrong);
            rig.business->preview(saleFields());
        } else if (op == "e-document") {
            // The invoice itself is answered properly and only its electronic document is wrong.
            // The opening therefore succeeds, which is why the last check expects `s-2` in this
            // case.
            rig.server.on("GET", kSales + "/s-2", FakeResponse::json(documentOf("s-2", "INVOICE")));
            rig.server.on("GET", kSales + "/s-2/e-document", wrong);
            rig.business->openDocument("s-2");
        } else if (op == "save") {
            // Has its own checks and returns early: a write answered wrongly is held, while the
            // other operations merely fail.
            QVERIFY(rig.previewed());
            rig.server.on("POST", kSales, wrong);
            rig.business->save();
            QVERIFY(rig.drained());
            QCOMPARE(rig.business->message(), WrongShapes::writeSentence() + kDocumentAdvice);
            QVERIFY(rig.business->failed());
            // A 2xx answer that cannot be read may still have saved the sale:
            // the write is held and sent again unchanged.
            QVERIFY(rig.business->pending());
            QVERIFY(!rig.log.contains("saved"));
            QCOMPARE(rig.business->document(), document);
            const QByteArray sent = rig.server.lastRequest().body;
            rig.server.on("POST", kSales, FakeResponse::json(documentOf("s-9", "SALE")));
            // Forgets the first send, so the body found after the retry can only be the retry's
            // own.
            rig.server.clearRequests();
            rig.business->retry();
            QVERIFY(rig.drained());
            QCOMPARE(lastWrite(rig.server), sent);
            QVERIFY(!rig.business->pending());
            QCOMPARE(rig.business->document().value("id").toString(), QStringLiteral("s-9"));
            return;
        }
        QVERIFY(rig.drained());
        QVERIFY2(
            WrongShapes::unusable(rig.business->message()), qPrintable(rig.business->message()));
        QVERIFY(rig.business->failed());
        QCOMPARE(rig.business->documents(), documents);
        // The total belongs to the list that was kept; a misread answer may not change one without
        // the other.
        QCOMPARE(rig.business->total(), 1);
        QCOMPARE(rig.business->company(), company);
        QVERIFY(!rig.business->pending());
        // For the sale there never was an electronic document, and the wrong one of `s-2` must not
        // be shown in part.
        QVERIFY(rig.business->eDocument().isEmpty());
        if (op == "e-document")
            QCOMPARE(rig.business->document().value("id").toString(), QStringLiteral("s-2"));
        else
            QCOMPARE(rig.business->document(), document);
    }

    // A sale answered with values of other types than a sale has is held as
    // one whose outcome is unknown: the document shown, the draft and its
    // calculation stay, and only the same request completes it.
    void wrongTypedSaleIsHeld_data()
    {
        WrongShapes::addColumns();
        // Starts from a complete, valid sale. Each row then alters the type of one value, so that
        // value alone is the reason for the answer being refused.
        QJsonObject sale = documentOf("s-9", "SALE");
        sale.insert("snapshot",
            QJsonObject { { "subtotal", "100.00" }, { "tax_total", "20.00" },
                { "lines", QJsonArray { QJsonObject { { "sku", "P-1" } } } } });
        // A dotted name reaches into the record: `snapshot.subtotal` is the subtotal inside the
        // snapshot. The containers themselves are listed too.
        WrongShapes::addTypedRows("sale", sale,
            { "id", "kind", "document_no", "grand_total", "snapshot", "snapshot.subtotal",
                "snapshot.lines" });
    }

    void wrongTypedSaleIsHeld()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("s-1", "SALE"));
        const QVariantMap document = rig.business->document();
        QVERIFY(rig.previewed());
        // Copied after the preview and compared whole, since the held write must leave its
        // calculation on screen.
        const QVariantMap calculation = rig.business->calculation();
        rig.server.on("POST", kSales, FakeResponse::text(body, "application/json"));
        rig.business->save();
        QVERIFY(rig.drained());
        QVERIFY(rig.business->pending());
        // `pending()` covers held sales and held settings alike; this tells the two apart.
        QVERIFY(!rig.business->companySaveHeld());
        QVERIFY(rig.business->failed());
        QCOMPARE(rig.business->message(), WrongShapes::writeSentence() + kDocumentAdvice);
        QVERIFY(!rig.log.contains("saved"));
        QVERIFY(!rig.log.contains("documentLoaded"));
        QCOMPARE(rig.business->document(), document);
        QCOMPARE(rig.business->calculation(), calculation);

        const QByteArray sent = rig.server.lastRequest().body;
        rig.server.on("POST", kSales, FakeResponse::json(documentOf("s-9", "SALE")));
        rig.business->retry();
        QVERIFY(rig.drained());
        QCOMPARE(lastWrite(rig.server), sent);
        QVERIFY(!rig.business->pending());
        QCOMPARE(rig.business->document().value("id").toString(), QStringLiteral("s-9"));
    }

    // A calculation answered with totals, lines or a hash of other types
    // opens no review: the calculation fails with the reader's sentence,
    // nothing can be saved from it, and the document shown stays.
    void wrongTypedCalculationOpensNoReview_data()
    {
        WrongShapes::addColumns();
        // A calculation with the nested parts a review shows. It has to be valid as it stands, or
        // the rows below would fail for another reason than the altered value.
        const QJsonObject calculation { { "subtotal", "100.00" }, { "discount_total", "0.00" },
            { "tax_total", "20.00" }, { "grand_total", "120.00" }, { "expected_hash", "h-1" },
            { "lines",
                QJsonArray { QJsonObject { { "quantity", "1.000" },
                    { "unit_price_net", "100.0000" }, { "tax_rate_snapshot", "20" },
                    { "grand_total", "120.00" }, { "description_snapshot", "Vida" } } } },
            { "customer_snapshot", QJsonObject { { "name", "Anadolu Yapı" } } },
            { "warehouse_name", "Merkez depo" },
            { "payment_terms", QJsonObject { { "mode", "CASH" } } } };
        // The 0 in `lines.0.quantity` is an index: the first line's quantity is altered while the
        // rest of the line stays valid.
        WrongShapes::addTypedRows("calculate", calculation,
            { "subtotal", "discount_total", "tax_total", "grand_total", "expected_hash", "lines",
                "lines.0.quantity", "lines.0.unit_price_net", "lines.0.tax_rate_snapshot",
                "lines.0.grand_total", "lines.0.description_snapshot", "customer_snapshot",
                "customer_snapshot.name", "warehouse_name", "payment_terms" });
    }

    void wrongTypedCalculationOpensNoReview()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        // An open sale is needed to see that a failed calculation does not disturb the document
        // shown.
        QVERIFY(rig.opened("s-1", "SALE"));
        const QVariantMap document = rig.business->document();
        rig.server.on("POST", kCalculate, FakeResponse::text(body, "application/json"));
        rig.business->preview(saleFields());
        QVERIFY(rig.drained());
        QVERIFY(rig.business->failed());
        QVERIFY2(
            WrongShapes::unusable(rig.business->message()), qPrintable(rig.business->message()));
        // The signal would open the review, so its absence counts as much as the empty
        // calculation.
        QVERIFY(!rig.log.contains("previewed"));
        QVERIFY(rig.business->calculation().isEmpty());
        QVERIFY(!rig.business->pending());
        QCOMPARE(rig.business->document(), document);
        // Nothing calculated can be saved.
        rig.server.clearRequests();
        // The fields were given to the preview, but without an accepted calculation they make no
        // draft and nothing is sent.
        rig.business->save();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 0);
    }

    // The company settings and the electronic-document writes answered with
    // success but with what is not their record (no object, or a shown value
    // of another type) may have been carried out: the outcome is unknown, and
    // what was shown stays. A send is also marked as not to be repeated; the
    // settings save is held for its retry. The status query records nothing:
    // its answer that cannot be used is a failed read, worded as one.
    void wrongTypedWritesAreHeld_data()
    {
        WrongShapes::addColumns();
        QJsonObject settings = companySettings(8, true);
        settings.insert("profile",
            QJsonObject { { "legal_name", "Yarnelit Ticaret A.Ş." }, { "is_demo", false } });
        settings.insert(
            "integration", QJsonObject { { "provider", "UYUMSOFT" }, { "efatura_enabled", true } });
        WrongShapes::addTypedRows("company", settings,
            { "revision", "credentials_configured", "profile", "integration", "profile.legal_name",
                "profile.is_demo", "integration.provider", "integration.efatura_enabled" });
        const QJsonObject eDocument { { "id", "e-1" }, { "kind", "EFATURA" },
            { "status", "SUBMITTED" }, { "environment", "TEST" }, { "external_id", "ettn-1" },
            { "provider_number", "TST2026000000001" } };
        const QStringList keys { "id", "status", "kind", "environment", "external_id",
            "provider_number" };
        // The same altered records serve three operations, because prepare, send and query are all
        // answered with the electronic document's record.
        for (const char *op : { "prepare", "send", "query" })
            WrongShapes::addTypedRows(op, eDocument, keys);
    }

    void wrongTypedWritesAreHeld()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        const QVariantMap company = rig.business->company();
        // Prepare starts from an invoice without an electronic document, send
        // from a prepared one and query from one being sent.
        const QString status = op == "send" ? "PREPARED" : "SENDING";
        // For a prepare the 404 stays registered, so the read that follows the wrong answer finds
        // no electronic document either.
        QVERIFY(rig.opened("f-1", "INVOICE",
            op == "prepare"
                ? FakeResponse::error(404, "Yok.")
                : FakeResponse::json(QJsonObject { { "id", "e-1" }, { "kind", "EARSIV" },
                    { "status", status }, { "environment", "TEST" } })));
        // Not const: after an unclear send the expected record is the same one with its status
        // changed to UNKNOWN.
        QVariantMap eDocument = rig.business->eDocument();

        if (op == "company") {
            rig.server.on("PUT", kSettings, wrong);
            rig.business->saveCompany({}, {}, QString(), QString(), false);
        } else if (op == "prepare") {
            rig.server.on("POST", kSales + "/f-1/e-document", wrong);
            rig.business->prepareEDocument("EFATURA", QString());
        } else if (op == "send") {
            rig.server.on("POST", "/api/v1/e-documents/e-1/send", wrong);
            rig.business->sendEDocument(false);
        } else {
            rig.server.on("POST", "/api/v1/e-documents/e-1/query", wrong);
            rig.business->queryEDocument();
        }
        QVERIFY(rig.drained());
        // An electronic document that may have been made is read again.
        QCOMPARE(rig.server.requestCount(), op == "prepare" ? 2 : 1);
        QVERIFY(rig.business->failed());
        if (op == "send") {
            // The integrator may have the document: it is queried, never sent again.
            eDocument.insert("status", "UNKNOWN");
            QCOMPARE(rig.business->message(), kSendMayHaveGone);
        } else if (op == "query") {
            QVERIFY2(WrongShapes::unusable(rig.business->message()),
                qPrintable(rig.business->message()));
        } else if (op == "prepare") {
            // None is there yet: whether it will be is not known.
            QCOMPARE(rig.business->message(),
                WrongShapes::writeSentence()
                    + " E-belge yeniden okunuyor; belgenin e-belge durumunu kontrol edin. Fatura "
                      "için henüz bir e-belge görünmüyor; hazırlanıp hazırlanmadığı bilinmiyor. "
                      "Belgeyi daha sonra yeniden açıp kontrol edin.");
            // The read proved that no document is there yet, not that none will come. The outcome
            // stays unknown, yet nothing is held, as the check on `pending()` below shows.
            QVERIFY(rig.business->outcomeUnknown());
        } else {
            QCOMPARE(rig.business->message(), WrongShapes::writeSentence() + kCompanyAdvice);
        }
        QCOMPARE(rig.business->eDocument(), eDocument);
        QCOMPARE(rig.business->company(), company);
        QCOMPARE(rig.business->document().value("id").toString(), QStringLiteral("f-1"));
        QVERIFY(!rig.log.contains("companyLoaded"));
        // Send, query and prepare end here without a held write; what follows concerns the
        // settings alone.
        if (op != "company") {
            QVERIFY(!rig.business->pending());
            return;
        }
        // The settings save is held like a sale: only the same request,
        // answered with the settings record, completes it.
        QVERIFY(rig.business->pending());
        QVERIFY(rig.business->companySaveHeld());
        const QByteArray sent = rig.server.lastRequest().body;
        // A different save, this time removing the account. It must not go out or replace the held
        // one, so the count stays at 1 and the retry still sends the first body.
        rig.business->saveCompany({}, {}, QString(), QString(), true);
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 1);
        rig.server.on("PUT", kSettings, FakeResponse::json(companySettings(8, true)));
        rig.business->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("PUT", kSettings), 2);
        QCOMPARE(lastWrite(rig.server), sent);
        QVERIFY(!rig.business->pending());
        QVERIFY(!rig.business->companySaveHeld());
        QVERIFY(!rig.business->failed());
        QCOMPARE(rig.business->message(), QStringLiteral("Firma ayarları kaydedildi."));
        // The sign-in read revision 7 and the wrong answers were not taken over, so 8 can only
        // come from the retry's answer.
        QCOMPARE(rig.business->company().value("revision").toInt(), 8);
        QVERIFY(rig.log.contains("companyLoaded"));
        rig.business->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("PUT", kSettings), 2);
    }

    // A held settings save sent again and refused as a conflict: the send
    // before may have been taken (the revision it carried is then old), or
    // another person saved the settings in between. The settings are read
    // again: told as saved only when they hold every value sent, the
    // profile, the integration and the account (its user name, and that one
    // is stored or removed as asked), and said to be followed by another
    // change when the revision moved on by more than this save. A password
    // is never answered: with every other value held, the account's outcome
    // is said to be unknown, with the integration test as the way to check.
    // Otherwise the edit stays (no `companyLoaded` refills the form), the
    // page names what differs, and the settings read are offered beside it.
    // A conflict of the first send is the server's own sentence.
    void companyConflictAfterResend_data()
    {
        // `resent` tells whether the conflict meets a repeated send. `server` names the settings
        // the fake server will hold by then, and `outcome` the verdict the controller should reach
        // about the earlier send.
        QTest::addColumn<bool>("resent");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("message");
        // The place holder takes the names of the fields that differ, so each row spells out just
        // those.
        const QString notSaved = QStringLiteral(
            "Firma ayarları siz düzenlerken başka bir işlemle değişti; düzenlemeniz kaydedilmedi "
            "ve formda duruyor. Sunucuda farklı olan: %1.");
        // Added when the save carried an account: its user name and password have to be typed
        // again, whichever field differed.
        const QString typeAgain = QStringLiteral(
            " Servis kullanıcı adı ve parolası formda tutulmaz; kaydederken yeniden girin.");
        const QString openNewer = QStringLiteral(" Güncel ayarları açmak düzenlemenizi bırakır.");
        const QString accountUnknown = QStringLiteral(
            "Önceki gönderimde firma bilgileri kaydedilmiş; %1 sunucudan okunamadığından servis "
            "hesabının kaydedilip kaydedilmediği bilinmiyor. “Entegratör bağlantısını sına” ile "
            "kontrol edin; bağlantı doğrulanmazsa servis bilgilerini yeniden girip kaydedin.");
        // The conflict is the answer to the first send. No earlier send could have caused it, so
        // the settings are not read to find out.
        QTest::newRow("first send") << false << "" << false << ""
                                    << "not saved"
                                    << "Sürüm eski.";
        QTest::newRow("equal")
            << true << "" << false << "saved"
            << "saved"
            << "Önceki gönderim kaydedilmiş: firma ayarları sunucudaki hâliyle yeniden okundu; "
               "kontrol edin.";
        QTest::newRow("own send followed by another change")
            << true << "" << false << "followed"
            << "saved"
            << "Önceki gönderim kaydedilmiş; ardından firma ayarları başka bir işlemle yeniden "
               "değişti. Ayarlar sunucudaki son hâliyle yeniden okundu; kontrol edin.";
        // Another change came after the person's, of a value the person
        // left as it was: saved, and the change that followed is named.
        QTest::newRow("own send, then another's e-mail")
            << true << "" << false << "followed e-mail"
            << "saved"
            << "Önceki gönderim kaydedilmiş; ardından firma ayarları başka bir işlemle yeniden "
               "değişti (değişen: E-posta). Ayarlar sunucudaki son hâliyle yeniden okundu; "
               "kontrol edin.";
        // Two changes since, and the value the person changed stands
        // otherwise: saved and overwritten, or never saved.
        QTest::newRow("two changes since, the person's value not held")
            << true << "" << false << "over mine"
            << "undecided"
            << "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: firma ayarları siz "
               "düzenledikten sonra birden çok kez değişti ve sunucuda E-Fatura başka bir "
               "değerde. Düzenlemeniz formda duruyor; sunucudaki güncel ayarlar aşağıda."
                + openNewer;
        QTest::newRow("another person's name")
            << true << "" << false << "other name"
            << "not saved" << notSaved.arg("Firma ticari unvanı") + openNewer;
        QTest::newRow("another person's integration")
            << true << "" << false << "other integration"
            << "not saved" << notSaved.arg("E-Fatura") + openNewer;
        QTest::newRow("account: equal, its password unread")
            << true << "servis" << false << "saved"
            << "unknown" << accountUnknown.arg("servis parolası");
        QTest::newRow("account: its user name not answered")
            << true << "servis" << false << "no user name"
            << "unknown" << accountUnknown.arg("servis kullanıcı adı ve parolası");
        QTest::newRow("account: another person's")
            << true << "servis" << false << "other account"
            << "not saved" << notSaved.arg("Servis kullanıcı adı") + typeAgain + openNewer;
        QTest::newRow("account: another person's name beside it")
            << true << "servis" << false << "other name"
            << "not saved" << notSaved.arg("Firma ticari unvanı") + typeAgain + openNewer;
        QTest::newRow("account: not stored")
            << true << "servis" << false << "no account"
            << "not saved" << notSaved.arg("Servis hesabı") + typeAgain + openNewer;
        QTest::newRow("account removed: equal")
            << true << "" << true << "no account"
            << "saved"
            << "Önceki gönderim kaydedilmiş: firma ayarları sunucudaki hâliyle yeniden okundu; "
               "kontrol edin.";
        QTest::newRow("account removed: still stored")
            << true << "" << true << "saved"
            << "not saved" << notSaved.arg("Servis hesabı") + openNewer;
        // The check itself fails. Nothing is known about the first send, so the verdict is neither
        // saved nor lost and the write stays held.
        QTest::newRow("settings not read")
            << true << "" << false << "unread"
            << "unread"
            << "Önceki gönderim kaydedilmiş olabilir; firma ayarları okunamadı. Sonuç hâlâ "
               "bilinmiyor; hiçbir şey yeniden gönderilmedi. Düzenlemeniz formda duruyor; "
               "yeniden denediğinizde önce ayarlar okunur.";
    }

    void companyConflictAfterResend()
    {
        QFETCH(bool, resent);
        QFETCH(QString, account);
        QFETCH(bool, clear);
        QFETCH(QString, server);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Counted relative to this point, so reads made during the sign-in do not matter.
        const int reads = rig.server.requestCount("GET", kSettings);
        const FakeResponse conflict = FakeResponse::error(409, QStringLiteral("Sürüm eski."));
        // The 502 leaves the first send's outcome open and makes the retry possible; a conflict as
        // the first answer settles it at once.
        rig.server.on("PUT", kSettings,
            resent ? FakeResponse::error(502, QStringLiteral("Ağ geçidi.")) : conflict);
        // The whole form goes: the e-mail address as it was read, empty.
        const QVariantMap profile { { "legal_name", "Yarnelit Ticaret A.Ş. " },
            { "is_demo", false }, { "website", "" }, { "email", "" } };
        // `efatura_enabled` is the value the person changed: the settings read at the sign-in do
        // not have it. Rows in which the server holds it as false are therefore about the person's
        // own edit.
        const QVariantMap integration { { "provider", "UYUMSOFT" }, { "efatura_enabled", true } };
        // A password is given only together with a user name, so the rows without an account send
        // neither.
        rig.business->saveCompany(profile, integration, account,
            account.isEmpty() ? QString() : QStringLiteral("gizli"), clear);
        QVERIFY(rig.drained());
        if (!resent) {
            QVERIFY(!rig.business->pending());
            QVERIFY(rig.business->failed());
            QVERIFY(rig.business->message().contains(message));
            QCOMPARE(rig.server.requestCount("GET", kSettings), reads);
            return;
        }
        QVERIFY(rig.business->companySaveHeld());
        // The settings as the server holds them now: the save's revision,
        // or another one after it.
        const bool twoSince = server == QLatin1String("followed")
            || server == QLatin1String("followed e-mail") || server == QLatin1String("over mine");
        // The save carried revision 7, so 8 is one change later and 9 is two. At 8 with other
        // values the one change was someone else's; at 9 the person's save may have been followed
        // by another.
        QJsonObject settings
            = companySettings(twoSince ? 9 : 8, server != QLatin1String("no account"));
        // The name was sent with a blank at its end and the website as an empty text. Here the
        // name is trimmed and the website missing, yet the `equal` row counts them as the values
        // sent.
        QJsonObject held { { "legal_name",
                               server == QLatin1String("other name") ? "Yarnelit Ticaret Ltd."
                                                                     : "Yarnelit Ticaret A.Ş." },
            { "is_demo", false },
            { "city", server == QLatin1String("followed") ? "Manisa" : "İzmir" } };
        // The person sent the address empty, as it had been read, so a filled one is a later
        // change by someone else and does not speak against the save.
        if (server == QLatin1String("followed e-mail"))
            held.insert("email", "muhasebe@yarnelit.com.tr");
        settings.insert("profile", held);
        // `environment` was not part of the save. It differs from nothing that was sent, so it
        // must not be named as a difference.
        settings.insert("integration",
            QJsonObject { { "provider", "UYUMSOFT" },
                { "efatura_enabled",
                    server != QLatin1String("other integration")
                        && server != QLatin1String("over mine") },
                { "environment", "TEST" } });
        // Three cases: another person's user name, none in the answer, or the one sent. Without an
        // account in the save, `eski` stands for the stored one, which is then no reason to call
        // the save lost.
        if (server == QLatin1String("other account"))
            settings.insert("username", "baska-kisi");
        else if (server != QLatin1String("no user name") && server != QLatin1String("no account"))
            settings.insert("username", account.isEmpty() ? QStringLiteral("eski") : account);
        rig.server.on("PUT", kSettings, conflict);
        rig.server.on("GET", kSettings,
            server == QLatin1String("unread") ? FakeResponse::error(503, "Bakım.")
                                              : FakeResponse::json(settings));
        rig.log.clear();
        // The page ends its wait for the save on a failure with nothing
        // under way: the check must be under way from the conflict on.
        bool loaded = false;
        // Collected over all signals, since the moment to be caught lies between the conflict and
        // the read's answer and is over when the test checks.
        bool endedBeforeTheCheck = false;
        BusinessController *business = rig.business.get();
        connect(business, &BusinessController::changed, this, [&] {
            // Looks for the failed state without `busy()` before the settings have arrived. The
            // full stop after `olabilir` matters: the final sentence of the unread case goes on
            // with a semicolon there and is not meant.
            endedBeforeTheCheck = endedBeforeTheCheck
                || (!loaded && business->failed() && !business->busy()
                    && business->message().startsWith("Önceki gönderim kaydedilmiş olabilir. "));
        });
        connect(business, &BusinessController::companyLoaded, this, [&] { loaded = true; });
        rig.business->retry();
        QVERIFY(rig.drained());
        // A read that failed proves nothing: the save stays held, and its
        // retry reads again.
        const bool unread = outcome == QLatin1String("unread");
        QCOMPARE(rig.business->pending(), unread);
        QVERIFY(!endedBeforeTheCheck);
        // Exactly one read settles the matter, and in the unread row the failed read is not
        // repeated by itself.
        QCOMPARE(rig.server.requestCount("GET", kSettings), reads + 1);
        QCOMPARE(rig.business->message(), message);
        const bool saved = outcome == QLatin1String("saved");
        const bool unknown = outcome == QLatin1String("unknown");
        const bool undecided = outcome == QLatin1String("undecided");
        QCOMPARE(rig.business->failed(), !saved);
        // Three verdicts leave the outcome open: the account's password cannot be read, two
        // changes hide what happened, or the read failed.
        QCOMPARE(rig.business->outcomeUnknown(), unknown || undecided || unread);
        // Settings that hold every value read back refill the form.
        QCOMPARE(rig.log.contains("companyLoaded"), saved || unknown);
        // Where the edit stays in the form, the settings read at the sign-in stay too, with their
        // revision 7; taking over the newer revision would let a later save overwrite the other
        // person's change.
        QCOMPARE(rig.business->company().value("revision").toInt(),
            saved || unknown ? settings.value("revision").toInt() : 7);
        // Beside an edit not saved, or not known to be, the settings held now.
        const bool offered = outcome == QLatin1String("not saved") || undecided;
        // Without an offer the map is empty and its revision reads as 0.
        QCOMPARE(rig.business->newerCompany().value("revision").toInt(),
            offered ? settings.value("revision").toInt() : 0);
        // Separates the offer beside an edit that may have been saved from one beside an edit that
        // was surely not.
        QCOMPARE(rig.business->newerCompanyUnknown(), undecided);

        // Read again, the settings replace the edit and nothing more is
        // offered; what was said of the edit leaves with it.
        rig.server.on("GET", kSettings, FakeResponse::json(settings));
        rig.business->loadCompany();
        QVERIFY(rig.drained());
        QVERIFY(rig.business->newerCompany().isEmpty());
        QVERIFY(!rig.business->newerCompanyUnknown());
        // Only an edit that was waiting beside newer settings is given up by this load, so only
        // then does the message say so.
        if (offered) {
            QVERIFY(!rig.business->failed());
            QCOMPARE(rig.business->message(),
                QStringLiteral("Sunucudaki güncel firma ayarları açıldı; düzenlemeniz bırakıldı."));
        }
    }

    // The sale asked for could not be read: the document shown before leaves
    // the screen with its PDF and e-document actions, and the point of sale
    // learns that no sale is open.
    void failedOpenClosesTheOpenDocument_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addRows("open", AnswerReader::Shape::Object);
        // The null body marks the row answered with 404. It is told by `isNull()` and not by its
        // length, so an empty body can still count as a wrong shape.
        QTest::newRow("open: not found") << "open" << QByteArray();
    }

    void failedOpenClosesTheOpenDocument()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        // An invoice with a prepared electronic document, so there are both a document and its
        // actions to be lost.
        QVERIFY(rig.opened("s-1", "INVOICE",
            FakeResponse::json(QJsonObject { { "id", "e-1" }, { "status", "PREPARED" } })));
        QVERIFY(!rig.business->eDocument().isEmpty());
        rig.server.on("GET", kSales + "/sat-0041",
            body.isNull() ? FakeResponse::error(404, "Kaynak bulunamadı.")
                          : FakeResponse::text(body, "application/json"));
        rig.business->openDocument("sat-0041");
        QVERIFY(rig.drained());
        QVERIFY2(body.isNull() ? rig.business->message() == QStringLiteral("Kaynak bulunamadı.")
                               : WrongShapes::unusable(rig.business->message()),
            qPrintable(rig.business->message()));
        QVERIFY(rig.business->failed());
        QVERIFY(rig.business->document().isEmpty());
        QVERIFY(rig.business->eDocument().isEmpty());
        // Sent once although nothing was loaded: this is how the listeners learn that no document
        // is open.
        QCOMPARE(rig.log.count("documentLoaded"), 1);

        // Nothing is left to act on.
        rig.server.clearRequests();
        // The target is a proper local file and the role may do all three, so the missing document
        // alone is what stops them.
        rig.business->savePdf(QUrl::fromLocalFile(QDir::temp().filePath("satis.pdf")));
        rig.business->prepareEDocument("EARSIV", QString());
        rig.business->invoice();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount(), 0);
    }

    // FTR/2026/0045's "E-belgeyi hazırla": the server prepares it and the
    // answer is lost; the read of the e-document that follows is answered
    // 500. That read proves nothing: the prepare's own sentence stays, with
    // what went wrong with the read, the prepare is held under the invoice's
    // number and never sent again, and its retry reads again. A read that
    // answers ends the hold with what it proves.
    void prepareHeldUntilAReadAnswers()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened("f-45", "INVOICE", FakeResponse::error(404, "Yok.")));
        // One path for both: a POST prepares the electronic document and a GET reads it, so the
        // method tells the two apart in the counts.
        const QString prepare = kSales + "/f-45/e-document";
        // The connection is closed without an answer after the request has arrived, so the
        // document may exist on the server.
        rig.server.on("POST", prepare, FakeResponse::hangUp());
        rig.server.on("GET", prepare, FakeResponse::error(500, "Sunucu hatası (deneme)."));
        rig.server.clearRequests();
        rig.business->prepareEDocument("EFATURA", QString());
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("GET", prepare), 1);
        const QString said = rig.business->message();
        QCOMPARE(said,
            ApiResult::answerLostMessage()
                + " E-belge yeniden okunuyor; belgenin e-belge durumunu kontrol edin. Kayıt "
                  "okunamadı: Sunucu hatası (deneme). Sonuç hâlâ bilinmiyor. E-belge yeniden "
                  "hazırlanmadı. “E-belge durumunu yeniden oku” ile yeniden bakın.");
        QVERIFY(rig.business->outcomeUnknown());
        QVERIFY(rig.business->pending());
        // Tells the page that a retry will only read, unlike the retry of a held sale, which sends
        // the write again.
        QVERIFY(rig.business->retryLooks());
        QCOMPARE(rig.business->heldRecord().value("id").toString(), QStringLiteral("f-45"));
        // The sentence is kept with the held prepare as well, apart from the message shown at the
        // moment.
        QCOMPARE(rig.business->heldMessage(), said);

        // Pressed again, nothing is prepared.
        rig.business->prepareEDocument("EFATURA", QString());
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", prepare), 1);

        // Its retry reads again, and again the read fails: still held.
        rig.business->retry();
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", prepare), 1);
        QCOMPARE(rig.server.requestCount("GET", prepare), 2);
        // The same sentence again, word for word: a second failed read replaces the text and does
        // not add to it.
        QCOMPARE(rig.business->message(), said);
        QVERIFY(rig.business->pending());

        // The read answers with the document prepared by that send.
        rig.server.on("GET", prepare,
            FakeResponse::json(QJsonObject { { "id", "e-45" }, { "kind", "EFATURA" },
                { "status", "PREPARED" }, { "environment", "TEST" },
                { "created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate) } }));
        rig.business->retry();
        QVERIFY(rig.drained());
        // Over the two retries and the second press the prepare went out once; the document came
        // to light through reading alone.
        QCOMPARE(rig.server.requestCount("POST", prepare), 1);
        QVERIFY(!rig.business->pending());
        QVERIFY(!rig.business->retryLooks());
        QVERIFY(!rig.business->failed());
        QVERIFY2(rig.business->message().startsWith("Önceki gönderimle e-belge hazırlanmış"),
            qPrintable(rig.business->message()));
        QCOMPARE(rig.business->eDocument().value("id").toString(), QStringLiteral("e-45"));
    }

    void listRowsThatAreNoRecordsAreLeftOutAndNotCounted()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Six entries, one of them null, and no total. The null is left out without making the
        // list fail.
        rig.server.on("GET", kSales,
            FakeResponse::text(
                R"({"items":[{"id":"s-1"},null,{"id":"s-2"},{"id":"s-3"},{"id":"s-4"},{"id":"s-5"}],"page":1})",
                "application/json"));
        rig.business->loadDocuments();
        QVERIFY(rig.drained());
        QCOMPARE(rig.business->documents().size(), 5);
        // With no total in the answer the rows kept are counted, 5 and not 6, so the number agrees
        // with what the list shows.
        QCOMPARE(rig.business->total(), 5);
    }
};

// Runs without a GUI application; the controller's requests and the fake server need an event loop
// but no window.
QTEST_GUILESS_MAIN(TestBusinessController)
#include "tst_businesscontroller.moc"
