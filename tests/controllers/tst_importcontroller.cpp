/*
 * Drives ImportController against a scripted server and checks what it sends, what state it shows
 * and what lands on disk. Each test builds its own Rig, signs in, scripts an answer for a route,
 * calls the controller and waits on the rig until the work has settled. Only then are the message,
 * flags, rows, plan and summary compared, apart from checks on what must already hold the moment a
 * call returns. The order matters: an answer has to be scripted before the call that triggers its
 * request, and an apply needs a preview that has already been answered. Tests with a `_data` twin
 * run once for each row of that table.
 */
#include "FailingFileSaver.h"
#include "ImportController.h"
#include "MediaTypes.h"
#include "SessionRig.h"
#include "SlowFile.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kPreviewPath = QStringLiteral("/api/v1/imports/preview");
const QString kTemplatePath = QStringLiteral("/api/v1/imports/template");
// The user-facing sentences are compared in full, so a change of wording in the controller must be
// repeated here.
const QString kChooseFile = QStringLiteral("Bir .xlsx dosyası seçin ve belge numarası girin.");
const QString kBadWorkbook = QStringLiteral("Geçerli, en fazla 5 MB bir .xlsx dosyası seçin.");
const QString kRowsInError = QStringLiteral("Hatalı satırları düzeltip dosyayı yeniden seçin.");
const QString kPreviewReady
    = QStringLiteral("Önizleme hazır. Satırları kontrol edip uygulamayı onaylayın.");
const QString kReplayed = QStringLiteral("Belge daha önce uygulanmış; tekrar stok yazılmadı.");
// Begins with a space because it is appended to the sentence naming the failure: "Sunucu hatası.
// …" is followed directly by " Sonuç belirsiz. …".
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı aktarımı yeniden deneyin.");
const QString kTemplateNotSaved = QStringLiteral("Dosya kaydedilemedi; başka bir konum seçin.");
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
// 5 * 1024 * 1024 bytes. The limit is inclusive: a workbook of exactly this size is uploaded, and
// 5242881 bytes are refused.
constexpr qint64 kLimit = 5242880;

// One preview row as the server sends it, with quantities as decimal text that agree with each
// other: 1.000 + 4.000 = 5.000. The row number is 2 in every row built here, so rows must be told
// apart by their sku or warehouse.
QJsonObject stockRow(const QString &sku, const QString &warehouse, const QString &operation)
{
    return QJsonObject { { "row", 2 }, { "sku", sku }, { "warehouse", warehouse },
        { "operation", operation }, { "before", "1.000" }, { "after", "5.000" },
        { "delta", "4.000" } };
}

// `canApply` and `errorCount` are independent, so a test can have the server allow an import that
// still lists errors. With rowCount 2 and errorCount 1 the rows are SKU-0 and SKU-1 and the error
// sits on row 10.
QJsonObject previewAnswer(const QJsonValue &id, bool canApply, int rowCount, int errorCount)
{
    QJsonArray rows;
    for (int i = 0; i < rowCount; ++i)
        rows.append(stockRow(QStringLiteral("SKU-%1").arg(i), "MERKEZ", "BALANCE"));
    QJsonArray errors;
    for (int i = 0; i < errorCount; ++i)
        errors.append(QJsonObject { { "row", 10 + i }, { "message", "Stok kodu bulunamadı." } });
    return QJsonObject { { "id", id }, { "can_apply", canApply }, { "rows", rows },
        { "errors", errors } };
}

FakeResponse closedConnection()
{
    // The 200 is only a starting value; the delivery mode set next decides that the client gets no
    // reply at all.
    FakeResponse response = FakeResponse::empty(200);
    response.delivery = FakeResponse::Delivery::CloseWithoutReply;
    return response;
}

// The import controller on the shared core, with a folder for workbooks.
struct Rig : SessionRig
{
    // A saver passed in is borrowed, not owned, so it must outlive the rig. Without one the rig
    // uses its own, which is declared before `imports` and therefore destroyed after it.
    explicit Rig(FileSaver *saver = nullptr)
        : saverInUse(saver ? saver : &ownSaver)
    {
        imports = std::make_unique<ImportController>(&api, session.get(), saverInUse);
        // The entry records whether the controller was still busy when the signal came, so a test
        // expecting plain "applied" also proves that busy had already ended.
        QObject::connect(imports.get(), &ImportController::applied,
            [this] { log << (imports->busy() ? "applied while busy" : "applied"); });
        QObject::connect(imports.get(), &ImportController::changed, [this] { log << "changed"; });
        QObject::connect(&api, &ApiClient::requestSent,
            [this](const QByteArray &method, const QString &path, int deadlineMs) {
                // The key is the method, a space and the path as sent, query included, for example
                // "GET /api/v1/imports/template". A later request with the same key overwrites the
                // earlier deadline.
                deadlines.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, deadlineMs);
            });
    }

    // The account has to be served before signing in, since signIn() asks the server for it. The
    // default role may import; roleGate() uses "USER" to show the refusal.
    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // Waits for the controller first and the network second. While a workbook is being read the
    // controller is busy with nothing in flight, so an idle network alone would not mean the
    // import is over.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !imports->busy(); }) && drained();
    }

    // A workbook of `size` bytes beginning with `start`.
    QUrl workbook(qint64 size, const QByteArray &start = "PK",
        const QString &name = QStringLiteral("stok.xlsx"))
    {
        QByteArray bytes(size, 'x');
        // Both lengths are cut to `size`, so the file never grows past what was asked. For size 0
        // and start "PK" nothing is replaced and the file stays empty; an uncut replace would make
        // it two bytes long.
        bytes.replace(0, qMin<qint64>(start.size(), size), start.left(size));
        const QString path = dir.filePath(name);
        // A failed write gives an empty URL, which the test then notices through the controller's
        // refusal.
        return TestSupport::writeFile(path, bytes) ? QUrl::fromLocalFile(path) : QUrl();
    }

    // A settled preview answered with `answer`.
    bool previewed(const QJsonObject &answer)
    {
        // Scripts the preview route and leaves it scripted; a test that wants another answer for
        // its next preview sets the route again.
        server.on("POST", kPreviewPath, FakeResponse::json(answer));
        imports->preview(workbook(64), "STOCK", "BALANCE", "SAY-1");
        // An answer that lists errors must leave the controller failed, and one without errors
        // must not. The result is true when the controller agrees with the answer, not simply when
        // the preview succeeded.
        return idle() && !imports->failed() == answer.value("errors").toArray().isEmpty();
    }

    QTemporaryDir dir;
    FileSaver ownSaver;
    FileSaver *saverInUse;
    std::unique_ptr<ImportController> imports;
    QStringList log;
    QHash<QString, int> deadlines;
};

} // namespace

// Lets FakeResponse be stored in a QVariant, which the test tables need for a column of this type.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeResponse)

// The Excel stock import: the workbook's checks and upload, the preview and
// its plan, the apply with its repeat after an unknown outcome, and the
// template.
class TestImportController : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of each check: the size limit, the empty file and the two leading
    // bytes "PK". The single "P" is a file too short to hold both bytes.
    void workbookChecks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("sent");
        QTest::newRow("exactly 5 MB") << kLimit << QByteArray("PK") << true;
        QTest::newRow("one byte more") << kLimit + 1 << QByteArray("PK") << false;
        QTest::newRow("empty") << qint64(0) << QByteArray("PK") << false;
        QTest::newRow("not a workbook") << qint64(100) << QByteArray("XX") << false;
        QTest::newRow("one byte") << qint64(1) << QByteArray("P") << false;
    }

    // A good preview comes first, so that the second call has rows and permission to clear,
    // whether its workbook is refused or sent.
    void workbookChecks()
    {
        QFETCH(qint64, size);
        QFETCH(QByteArray, start);
        QFETCH(bool, sent);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed(previewAnswer("imp-1", true, 2, 0)));
        // Forgets the first upload, so the request examined below can only be the second one.
        rig.server.clearRequests();
        rig.server.on("POST", kPreviewPath, FakeResponse::json(previewAnswer("imp-2", true, 1, 0)));

        // The file name holds a space and a non-ASCII letter, and the reference has outer blanks,
        // a slash and an ampersand. These show trimming, query encoding and the plan's display
        // text at once.
        const QUrl file = rig.workbook(size, start, QStringLiteral("sayım ocak.xlsx"));
        rig.imports->preview(file, "STOCK", "RECEIPT", "  SAY-2026/01 & ek ");
        if (!sent) {
            // Judged once read, off the window's thread.
            QVERIFY(rig.idle());
            QCOMPARE(rig.api.inFlightCount(), 0);
            QCOMPARE(rig.imports->message(), kBadWorkbook);
            QVERIFY(rig.imports->failed());
            QVERIFY(rig.imports->rows().isEmpty());
            QVERIFY(!rig.imports->canApply());
            return;
        }
        // Checked before any event is processed: the old rows must be gone as soon as the new
        // preview starts, not when its answer arrives.
        QVERIFY(rig.imports->busy());
        QVERIFY(rig.imports->rows().isEmpty());
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.lastRequest();
        // The outer blanks are trimmed and the rest is percent-encoded: "/" becomes %2F, a space
        // %20 and "&" %26. A bare "&" would end the value and begin another query parameter.
        QCOMPARE(QString::fromLatin1(request.target),
            kPreviewPath + "?kind=STOCK&mode=RECEIPT&document_reference=SAY-2026%2F01%20%26%20ek");
        QCOMPARE(request.header("Content-Type"), xlsxType);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(request.body == TestSupport::contentsOf(file.toLocalFile()));
        // The deadline is in milliseconds and is looked up by the encoded target, because the rig
        // records the path together with its query.
        QCOMPARE(rig.deadlines.value("POST " + QString::fromLatin1(request.target)), 20000);
        const QVariantMap plan = rig.imports->plan();
        QCOMPARE(plan.value("file_name").toString(), QStringLiteral("sayım ocak.xlsx"));
        // The plan keeps the trimmed reference in readable form, not the encoded one that went
        // into the query.
        QCOMPARE(plan.value("reference").toString(), QStringLiteral("SAY-2026/01 & ek"));
        QCOMPARE(plan.value("mode").toString(), QStringLiteral("RECEIPT"));
        QVERIFY(plan.value("reviewed").toBool());
        QVERIFY(rig.imports->canApply());
    }

    // The input is refused before anything is read, and the earlier preview is gone.
    void refusedInput_data()
    {
        QTest::addColumn<QString>("target"); // "{file}" stands for a good workbook
        QTest::addColumn<QString>("reference");
        QTest::newRow("blank reference") << "{file}"
                                         << "   ";
        QTest::newRow("web address") << "https://example.com/stok.xlsx"
                                     << "SAY-1";
        QTest::newRow("missing file") << "file:///yok/stok.xlsx"
                                      << "SAY-1";
        QTest::newRow("content URL") << "content://downloads/stok.xlsx"
                                     << "SAY-1";
    }

    // Unlike a workbook that fails its content checks, these inputs get the sentence asking for a
    // file and a reference number.
    void refusedInput()
    {
        QFETCH(QString, target);
        QFETCH(QString, reference);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed(previewAnswer("imp-1", true, 2, 0)));
        rig.server.clearRequests();
        // Only the blank-reference row holds the placeholder, so its file is good and the
        // reference alone causes the refusal. The other targets pass through unchanged.
        const QUrl url(target.replace("{file}", rig.workbook(64).toString()));
        rig.imports->preview(url, "STOCK", "BALANCE", reference);
        QVERIFY(rig.idle());
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.imports->message(), kChooseFile);
        QVERIFY(rig.imports->failed());
        QVERIFY(rig.imports->rows().isEmpty());
        QVERIFY(!rig.imports->canApply());
        // The earlier preview had two valid rows, so a 0 here shows that its counts were dropped
        // along with the rows.
        QCOMPARE(rig.imports->plan().value("valid_rows").toInt(), 0);
    }

    // The workbook is read on a thread of its own: one that is slow to come
    // (a pipe whose writer waits) leaves the window answering, the
    // controller busy and nothing sent, and goes out whole once it came.
    void workbookIsReadOffTheWindowsThread()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        const QByteArray workbook = QByteArrayLiteral("PK\x03\x04 stok");
        SlowFile slow(rig.dir.filePath(QStringLiteral("stok.xlsx")), workbook);
        QVERIFY(slow.made());
        rig.server.on("POST", kPreviewPath, FakeResponse::json(previewAnswer("imp-1", true, 2, 0)));
        rig.imports->preview(slow.url(), "STOCK", "BALANCE", "SAY-1");
        // preview() has returned while the writer is still waiting. A read on this thread would
        // have blocked on the pipe until the content was written.
        QVERIFY2(!slow.written(), "the workbook was read on the window's thread");
        QVERIFY(rig.imports->busy());
        // Gives queued work a chance to run, so the checks after it would catch a request sent
        // before the content is there.
        QCoreApplication::processEvents();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.imports->busy());
        // The writer must be let go before waiting for idle, otherwise the read cannot end and the
        // wait cannot succeed.
        QVERIFY(slow.release());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.lastRequest().body, workbook);
        QVERIFY(rig.imports->plan().value("reviewed").toBool());
    }

    // Only listed errors make a preview failed. The other refusals, which are no rows, can_apply
    // false or an unusable id, still report it as ready and merely withhold the apply. An id of
    // ".." is unusable because as a path segment it means the parent folder, so the apply would go
    // to another address.
    void previewAnswers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("applicable");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        QTest::newRow("clean") << previewAnswer("imp-1", true, 2, 0) << true << false
                               << kPreviewReady;
        QTest::newRow("one error")
            << previewAnswer("imp-1", true, 2, 1) << false << true << kRowsInError;
        QTest::newRow("no rows") << previewAnswer("imp-1", true, 0, 0) << false << false
                                 << kPreviewReady;
        QTest::newRow("server says no")
            << previewAnswer("imp-1", false, 2, 0) << false << false << kPreviewReady;
        QTest::newRow("id not a segment")
            << previewAnswer("..", true, 2, 0) << false << false << kPreviewReady;
    }

    void previewAnswers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, applicable);
        QFETCH(bool, failed);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QSignalSpy previewed(rig.imports.get(), &ImportController::previewed);
        rig.server.on("POST", kPreviewPath, FakeResponse::json(answer));
        rig.imports->preview(rig.workbook(64), "STOCK", "BALANCE", "SAY-1");
        QVERIFY(rig.idle());
        // The signal comes once for each readable answer, even one with row errors or one that
        // cannot be applied.
        QCOMPARE(previewed.size(), 1);
        QCOMPARE(rig.imports->canApply(), applicable);
        QCOMPARE(rig.imports->failed(), failed);
        QCOMPARE(rig.imports->message(), message);
        QCOMPARE(rig.imports->rows().size(), answer.value("rows").toArray().size());
        QCOMPARE(rig.imports->errors().size(), answer.value("errors").toArray().size());

        // Scripted for every row, though only the applicable one may reach it. The request count
        // straight after apply() shows whether canApply() is enforced and not just displayed.
        rig.server.on("POST", "/api/v1/imports/imp-1/apply", FakeResponse::json(QJsonObject {}));
        rig.imports->apply();
        QCOMPARE(rig.api.inFlightCount(), applicable ? 1 : 0);
        QVERIFY(rig.idle());
    }

    // The server's own sentence is shown, and no `previewed` signal is sent. The plan still holds
    // the trimmed reference, marked as not reviewed.
    void failedPreviewKeepsWhatWasAsked()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QSignalSpy previewed(rig.imports.get(), &ImportController::previewed);
        rig.server.on("POST", kPreviewPath, FakeResponse::error(400, "Dosya okunamadı."));
        rig.imports->preview(rig.workbook(64), "STOCK", "BALANCE", " SAY-1 ");
        QVERIFY(rig.idle());
        QCOMPARE(previewed.size(), 0);
        QVERIFY(rig.imports->failed());
        QCOMPARE(rig.imports->message(), QStringLiteral("Dosya okunamadı."));
        const QVariantMap plan = rig.imports->plan();
        QCOMPARE(plan.value("reference").toString(), QStringLiteral("SAY-1"));
        QVERIFY(!plan.value("reviewed").toBool());
    }

    void plan_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QVariantMap>("counts");
        const auto counts
            = [](int valid, int created, int updated, int stock, int products, int warehouses) {
                  // error_rows is fixed at 0 because plan() scripts its answers with an empty
                  // error list.
                  return QVariantMap { { "valid_rows", valid }, { "error_rows", 0 },
                      { "created", created }, { "updated", updated }, { "stock_rows", stock },
                      { "products", products }, { "warehouses", warehouses } };
              };
        QTest::newRow("nothing") << QJsonArray {} << counts(0, 0, 0, 0, 0, 0);
        // Products and warehouses are counted as distinct values: sku A appears twice but is one
        // product, in two warehouses. BALANCE and RECEIPT both count as stock rows.
        QTest::newRow("one code, two warehouses")
            << QJsonArray { stockRow("A", "MERKEZ", "BALANCE"), stockRow("A", "SUBE", "RECEIPT") }
            << counts(2, 0, 0, 2, 1, 2);
        // Operations are matched by exact case, so "balance" and "create" add to no operation
        // count while both rows stay valid. The empty warehouse of B is not counted, which leaves
        // one.
        QTest::newRow("lower case counts nowhere")
            << QJsonArray { stockRow("A", "MERKEZ", "balance"), stockRow("B", "", "create") }
            << counts(2, 0, 0, 0, 2, 1);
        // A missing sku and an empty one count as the same product, so with C the total is 2.
        // Blank warehouses are left out altogether, hence 0.
        QTest::newRow("cards without warehouse and sku") << QJsonArray {
            QJsonObject { { "operation", "CREATE" } },
            QJsonObject { { "operation", "UPDATE" }, { "sku", "" } }, stockRow("C", "", "UPDATE")
        } << counts(3, 1, 2, 0, 2, 0);
    }

    void plan()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QVariantMap, counts);
        Rig rig;
        // Before any preview: the seven counts, all 0.
        QVariantMap none = counts;
        // Reuses the keys of the expected map, so the comparison covers the names as well as the
        // zeros.
        for (auto it = none.begin(); it != none.end(); ++it)
            it.value() = 0;
        QCOMPARE(rig.imports->plan(), none);
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed(QJsonObject { { "id", "imp-1" }, { "can_apply", true },
            { "rows", rows }, { "errors", QJsonArray {} } }));
        QVariantMap plan = rig.imports->plan();
        // remove() returns 1 only for a key that was present. The loop therefore checks that the
        // five descriptive entries exist and also strips them, so that any unexpected extra key
        // fails the comparison below.
        for (const char *key : { "file_name", "kind", "mode", "reference", "reviewed" })
            QVERIFY(plan.remove(key) == 1);
        QCOMPARE(plan, counts);
    }

    void applyDone_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariantMap>("summary");
        // The server lists the movements as an array, and the message and the summary report its
        // length, 3.
        QTest::newRow("applied") << QJsonObject { { "created", 2 }, { "updated", 1 },
            { "movements", QJsonArray { QJsonObject {}, QJsonObject {}, QJsonObject {} } } }
                                 << QStringLiteral("Aktarım tamamlandı. 2 ürün açıldı, 1 ürün "
                                                   "güncellendi, 3 stok hareketi yazıldı.")
                                 << QVariantMap { { "created", 2 }, { "updated", 1 },
                                        { "movements", 3 }, { "replayed", false } };
        // A replay wrote nothing new, so the summary shows zeros even though this answer carries a
        // movements value of 4.
        QTest::newRow("replayed") << QJsonObject { { "replayed", true }, { "movements", 4 } }
                                  << kReplayed
                                  << QVariantMap { { "created", 0 }, { "updated", 0 },
                                         { "movements", 0 }, { "replayed", true } };
    }

    void applyDone()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        QFETCH(QVariantMap, summary);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The id holds a space, a slash and a non-ASCII letter, so it has to be encoded as a
        // single path segment: %20, %2F and the UTF-8 bytes %C3%A7. An unencoded slash would split
        // it in two.
        QVERIFY(rig.previewed(previewAnswer("imp 1/ç", true, 2, 0)));
        const QVariantMap plan = rig.imports->plan();
        rig.server.clearRequests();
        // Answers whatever path is asked for, so a wrongly encoded id shows up in the comparison
        // of sent requests and not as an unanswered route.
        rig.server.setFallback(
            [answer](const FakeRequest &) { return FakeResponse::json(answer); });
        rig.imports->apply();
        QVERIFY(rig.imports->pending());
        // Drops the signals sent while the apply was starting, so the first entry afterwards
        // belongs to the answer.
        rig.log.clear();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "POST /api/v1/imports/imp%201%2F%C3%A7/apply" });
        QCOMPARE(rig.server.lastRequest().json(), QJsonValue(QJsonObject {}));
        // What listens to `applied` hears it before the state settles.
        QCOMPARE(rig.log.value(0), QStringLiteral("applied"));
        QCOMPARE(rig.log.constLast(), QStringLiteral("changed"));
        QCOMPARE(rig.imports->message(), message);
        QCOMPARE(rig.imports->summary(), summary);
        QVERIFY(!rig.imports->failed());
        QVERIFY(!rig.imports->pending());
        // A finished import cannot be applied a second time, but its plan and rows stay on
        // display.
        QVERIFY(!rig.imports->canApply());
        QCOMPARE(rig.imports->plan(), plan);
        QCOMPARE(rig.imports->rows().size(), 2);
    }

    // An apply without a known outcome is sent again unchanged.
    void uncertainApply_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("HTTP 500") << FakeResponse::error(500, "Sunucu hatası.")
                                  << QStringLiteral(
                                         "Sunucu hatası. İşlem yine de kaydedilmiş olabilir.");
        QTest::newRow("no answer") << closedConnection() << kUnknownOutcome;
        // A success that cannot be read may still have written the stock.
        const QString generic = WrongShapes::writeSentence();
        QTest::newRow("2xx array") << FakeResponse::text("[]", "application/json") << generic;
        QTest::newRow("2xx records")
            << FakeResponse::text(R"([{"created":1}])", "application/json") << generic;
        QTest::newRow("2xx count as text")
            << FakeResponse::text(R"({"created":"2","updated":1})", "application/json") << generic;
    }

    // Follows one import through an unknown outcome, attempts to leave it, and the repeat that
    // settles it.
    void uncertainApply()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed(previewAnswer("imp-1", true, 2, 0)));
        rig.server.clearRequests();
        rig.server.on("POST", "/api/v1/imports/imp-1/apply", answer);
        rig.imports->apply();
        QVERIFY(rig.idle());
        // Pending, applicable and failed hold together here: the failure is shown, yet the same
        // import stays ready to be repeated.
        QVERIFY(rig.imports->pending());
        QVERIFY(rig.imports->canApply());
        QVERIFY(rig.imports->failed());
        QCOMPARE(rig.imports->message(), message + kUncertain);

        // Neither reset() nor a new preview may replace an import of unknown outcome. The two rows
        // remain and nothing is sent; losing the id would make the repeat impossible.
        rig.imports->reset();
        rig.imports->preview(rig.workbook(64), "STOCK", "BALANCE", "SAY-2");
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.imports->rows().size(), 2);

        // The server now says the import had already been applied, which settles the first attempt
        // without writing stock twice.
        rig.server.on("POST", "/api/v1/imports/imp-1/apply",
            FakeResponse::json(QJsonObject { { "replayed", true } }));
        rig.imports->apply();
        QVERIFY(rig.idle());
        // Both requests go to the same id, and no preview was sent between them.
        QCOMPARE(rig.sent(),
            (QStringList {
                "POST /api/v1/imports/imp-1/apply", "POST /api/v1/imports/imp-1/apply" }));
        QCOMPARE(rig.imports->message(), kReplayed);
        QVERIFY(rig.imports->summary().value("replayed").toBool());
        QVERIFY(!rig.imports->pending());
    }

    // With 409 and 422 the server's sentence is shown. With 404 the controller puts its own in
    // place of it, although the test sends the same server text for all three.
    void refusedApplyDropsTheId_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sentence");
        const QString told = QStringLiteral("Önizleme artık geçerli değil.");
        QTest::newRow("409") << 409 << told;
        QTest::newRow("422") << 422 << told;
        // The server no longer knows the import: the person previews again.
        QTest::newRow("404") << 404
                             << QStringLiteral("Bu aktarım önizlemesi sunucuda artık yok; bu "
                                               "aktarım stoğa hiçbir şey yazmadı. Dosyayı yeniden "
                                               "önizleyip sonra aktarın.");
    }

    // A definite refusal is the opposite of an unknown outcome: nothing stays pending, and the
    // preview cannot be applied any more.
    void refusedApplyDropsTheId()
    {
        QFETCH(int, status);
        QFETCH(QString, sentence);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed(previewAnswer("imp-1", true, 2, 0)));
        rig.server.on("POST", "/api/v1/imports/imp-1/apply",
            FakeResponse::error(status, QStringLiteral("Önizleme artık geçerli değil.")));
        rig.imports->apply();
        QVERIFY(rig.idle());
        QVERIFY(!rig.imports->pending());
        QVERIFY(!rig.imports->canApply());
        QVERIFY(rig.imports->failed());
        QCOMPARE(rig.imports->message(), sentence);
        rig.server.clearRequests();
        // Calling apply() regardless must send nothing, since the refused import is no longer
        // available to it.
        rig.imports->apply();
        QCOMPARE(rig.api.inFlightCount(), 0);
    }

    // Without the role a preview is ignored silently: no request and no message.
    void roleGate()
    {
        Rig rig;
        QVERIFY(rig.signInAs(QStringLiteral("USER")));
        rig.imports->preview(rig.workbook(64), "STOCK", "BALANCE", "SAY-1");
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.imports->message().isEmpty());
        // The template is for everyone.
        rig.server.on("GET", kTemplatePath, FakeResponse::text("PK şablon", xlsxType));
        rig.imports->downloadTemplate(QUrl::fromLocalFile(rig.dir.filePath("sablon.xlsx")));
        QVERIFY(rig.idle());
        QCOMPARE(TestSupport::contentsOf(rig.dir.filePath("sablon.xlsx")), QByteArray("PK şablon"));
    }

    void signOutDuringApply()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed(previewAnswer("imp-1", true, 2, 0)));
        // The answer is held back so that the sign-out falls between the request and its reply.
        rig.server.on("POST", "/api/v1/imports/imp-1/apply",
            FakeResponse::json(QJsonObject { { "created", 1 } }).held());
        rig.imports->apply();
        // Waits until the server really has the request; signing out sooner would not test a reply
        // that is still outstanding.
        QVERIFY(TestSupport::waitUntil([&rig] { return rig.server.heldCount() == 1; }));
        rig.session->logout();
        // The state must be cleared as soon as logout() returns, without waiting for the network.
        QVERIFY(!rig.imports->pending());
        QVERIFY(!rig.imports->busy());
        QVERIFY(rig.imports->rows().isEmpty());
        // Lets the late reply go. Its summary and message must not appear in a controller that has
        // already been cleared.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.imports->summary().isEmpty());
        QVERIFY(rig.imports->message().isEmpty());
    }

    // -----------------------------------------------------------------------
    // The template

    void templateTargets_data()
    {
        QTest::addColumn<QString>("target"); // "{dir}" is a folder holding "eski.xlsx" and "klasor"
        QTest::addColumn<bool>("saved");
        QTest::newRow("new file") << "file://{dir}/sablon.xlsx" << true;
        QTest::newRow("existing file") << "file://{dir}/eski.xlsx" << true;
        QTest::newRow("a folder in its place") << "file://{dir}/klasor" << false;
        QTest::newRow("under a missing folder") << "file://{dir}/yok/sablon.xlsx" << false;
    }

    void templateTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, saved);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kTemplatePath, FakeResponse::text("PK\x03\x04 şablon", xlsxType));
        QVERIFY(TestSupport::writeFile(rig.dir.filePath("eski.xlsx"), "eski"));
        QVERIFY(QDir(rig.dir.path()).mkdir("klasor"));
        // Taken after the old file and the folder exist, so that the comparison in the failing
        // cases reveals any partial or temporary file left behind.
        const QStringList before = TestSupport::entriesOf(rig.dir.path());
        const QUrl url(target.replace("{dir}", rig.dir.path()));
        rig.imports->downloadTemplate(url);
        QVERIFY(rig.imports->busy());
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.header("Accept"), xlsxType);
        QCOMPARE(rig.deadlines.value("GET " + kTemplatePath), 20000);
        QCOMPARE(rig.imports->failed(), !saved);
        QCOMPARE(rig.imports->message(),
            saved ? QStringLiteral("Excel şablonu kaydedildi.") : kTemplateNotSaved);
        if (saved) {
            // The content must match exactly, which for the existing file also shows that none of
            // the old bytes remain.
            QCOMPARE(TestSupport::contentsOf(url.toLocalFile()), QByteArray("PK\x03\x04 şablon"));
        } else {
            QCOMPARE(TestSupport::entriesOf(rig.dir.path()), before);
            QCOMPARE(TestSupport::contentsOf(rig.dir.filePath("eski.xlsx")), QByteArray("eski"));
        }
    }

    // The first answer carries the right content type but a body that does not begin with "PK", so
    // the bytes decide and not the header.
    void templateAnswers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        // Not a workbook: nothing is written, and the user is told why.
        QTest::newRow("not PK") << FakeResponse::text("<html>", xlsxType)
                                << QStringLiteral("Sunucudan geçerli bir Excel şablonu gelmedi.");
        QTest::newRow("server error")
            << FakeResponse::error(403, "Yetkiniz yok.") << QStringLiteral("Yetkiniz yok.");
    }

    void templateAnswers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kTemplatePath, answer);
        rig.imports->downloadTemplate(QUrl::fromLocalFile(rig.dir.filePath("sablon.xlsx")));
        QVERIFY(rig.idle());
        QVERIFY(rig.imports->failed());
        QCOMPARE(rig.imports->message(), message);
        // The rig's folder starts out empty, so an empty listing means that neither the target nor
        // a temporary file was created.
        QVERIFY(TestSupport::entriesOf(rig.dir.path()).isEmpty());
    }

    // A target that is not a local file is dropped without a message, whereas preview() answers a
    // web address with a sentence.
    void templateOtherSchemesAreIgnored()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.imports->downloadTemplate(QUrl(QStringLiteral("https://example.com/sablon.xlsx")));
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(!rig.imports->busy());
        QVERIFY(rig.imports->message().isEmpty());
    }

    void templateWriteBrokenOffKeepsTheOldFile()
    {
        // Declared before the rig, which keeps only a pointer to it, so it is destroyed after the
        // rig.
        FailingFileSaver failing;
        Rig rig(&failing);
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kTemplatePath, FakeResponse::text("PK yeni şablon", xlsxType));
        QVERIFY(TestSupport::writeFile(rig.dir.filePath("sablon.xlsx"), "eski şablon"));
        rig.imports->downloadTemplate(QUrl::fromLocalFile(rig.dir.filePath("sablon.xlsx")));
        QVERIFY(rig.idle());
        QCOMPARE(rig.imports->message(), kTemplateNotSaved);
        QCOMPARE(
            TestSupport::contentsOf(rig.dir.filePath("sablon.xlsx")), QByteArray("eski şablon"));
        // The old file is the only entry, so the broken write left no temporary file beside it.
        QCOMPARE(TestSupport::entriesOf(rig.dir.path()), QStringList { "sablon.xlsx" });
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedPreviewFails_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addRows("preview", AnswerReader::Shape::Object);
        // Rows shown, or an id applied, from values of other types open no review.
        QJsonObject answer = previewAnswer("imp-1", true, 2, 1);
        // The base answer has two rows and one error, so that the paths "rows.0…" and "errors.0…"
        // point at existing values whose type can be changed.
        WrongShapes::addTypedRows("preview", answer,
            { "id", "can_apply", "rows", "errors", "rows.0.row", "rows.0.sku", "rows.0.operation",
                "rows.0.warehouse", "rows.0.delta", "errors.0.row", "errors.0.message" });
    }

    // An unreadable answer opens no review at all: no `previewed` signal, rows, errors or apply. A
    // readable answer that lists row errors, by contrast, does send the signal and shows its rows.
    void wrongShapedPreviewFails()
    {
        QFETCH(QByteArray, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kPreviewPath, FakeResponse::text(body, "application/json"));
        QSignalSpy previewed(rig.imports.get(), &ImportController::previewed);
        rig.imports->preview(rig.workbook(64), "STOCK", "BALANCE", "SAY-1");
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::unusable(rig.imports->message()), qPrintable(rig.imports->message()));
        QVERIFY(rig.imports->failed());
        QCOMPARE(previewed.size(), 0);
        QVERIFY(rig.imports->rows().isEmpty());
        QVERIFY(rig.imports->errors().isEmpty());
        QVERIFY(!rig.imports->canApply());
        QVERIFY(!rig.imports->pending());
        // What was asked stays, not reviewed.
        QCOMPARE(rig.imports->plan().value("reference").toString(), QStringLiteral("SAY-1"));
        QCOMPARE(rig.imports->plan().value("reviewed").toBool(), false);
    }
};

// Runs with a QCoreApplication, which gives the tests an event loop without needing a display. The
// .moc include after it is required because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestImportController)
#include "tst_importcontroller.moc"
