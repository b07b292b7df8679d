/*
 * Checks the ZIP import of the photo controller against a fake server whose answers each test sets
 * in advance. Every test builds its own rig and signs in, then calls the controller and compares
 * its message, flags and batch with the requests the server received. A preview fills the batch,
 * and an apply works on the batch that the last preview left. The workbook download is separate
 * and ends in a file on disk. Most checks wait for the rig to be idle; those made before that pin
 * down what a call does at once.
 */
#include "FailingFileSaver.h"
#include "MediaTypes.h"
#include "PhotoRig.h"
#include "SlowFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace PhotoFixture;

// It ends in a slash, so paths are made by appending to it. It must stay above the two constants
// built from it, since constants in one file are initialized from top to bottom.
const QString kImport = QStringLiteral("/api/v1/photo-import/");
const QString kPreviewPath = kImport + QStringLiteral("preview");
const QString kMappingPath = kImport + QStringLiteral("mapping.xlsx");
const QString kReady = QStringLiteral("ZIP eşleştirmesi hazır. Fotoğrafları kontrol edin.");
const QString kHasErrors = QStringLiteral("Hatalı dosyaları düzeltip ZIP dosyasını yeniden seçin.");
const QString kMappingSaved
    = QStringLiteral("Ürün kimlikleri ve fotoğraf adları Excel dosyasına kaydedildi.");
const QString kMappingNotSaved = QStringLiteral("Excel kaydedilemedi. Başka bir konum seçin.");
const QByteArray kWorkbook = QByteArrayLiteral("PK\x03\x04 urun-kimlikleri");
// This is 25 * 1024 * 1024 bytes. The limit itself is still accepted; one byte more is refused.
constexpr qint64 kArchiveLimit = 26214400;

// Builds a preview answer in which can_apply and the number of errors are set independently, so a
// test can make them disagree. There are three items whatever total says, and the page shifts
// their names: page 1 gives p-10.jpg to p-12.jpg, page 2 gives p-20.jpg to p-22.jpg.
QJsonObject batchAnswer(const QString &id, bool canApply, int errorCount, int page = 1)
{
    QJsonArray errors;
    for (int i = 0; i < errorCount; ++i)
        errors.append(QJsonObject { { "filename", QStringLiteral("hata-%1.jpg").arg(i) },
            { "message", QStringLiteral("Ürün bulunamadı.") } });
    QJsonArray items;
    for (int i = 0; i < 3; ++i)
        items.append(QJsonObject { { "filename", QStringLiteral("p-%1.jpg").arg(i + page * 10) },
            { "status", "READY" }, { "product_id", QStringLiteral("p-%1").arg(i) } });
    return QJsonObject { { "id", id }, { "can_apply", canApply }, { "expected_hash", "h-77" },
        { "errors", errors }, { "items", items }, { "total", 23 }, { "page", page },
        { "product_count", 9 }, { "photo_count", 23 } };
}

// The import controller's rig: previews answered with `batchAnswer`.
struct ImportRig : Rig
{
    using Rig::Rig;

    // Sends an archive of `size` bytes from `dir`; false when the file could not be made.
    bool sendArchive(const QTemporaryDir &dir, qint64 size = 1000)
    {
        const QString file = writeFile(dir.path(), QStringLiteral("fotolar.zip"), size);
        if (file.isEmpty())
            return false;
        // This only starts the preview. True means that the file was made and handed over, not
        // that anything was sent, so callers still have to wait for idle().
        photos->previewZip(QUrl::fromLocalFile(file));
        return true;
    }

    // A settled preview of batch `id`.
    bool previewed(const QJsonObject &answer = batchAnswer("zip-1", true, 0))
    {
        // The answer must be in place before the archive goes out. The folder is deleted on
        // return, which is why idle() comes first in the chain: the archive has been read by then.
        // The last comparison requires the controller to keep the answer unchanged as its batch.
        server.on("POST", kPreviewPath, FakeResponse::json(answer));
        QTemporaryDir dir;
        return sendArchive(dir) && idle() && photos->batch() == answer.toVariantMap();
    }
};

} // namespace

// Lets FakeResponse be the type of a test data column, as two of the tables below need. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeResponse)

// The ZIP photo import of the photo controller: the archive's preview, the
// batch pages, the apply, and the workbook that names the photo files.
class TestPhotoImport : public QObject
{
    Q_OBJECT

private slots:
    // -----------------------------------------------------------------------
    // Preview

    void archiveSizes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("exactly the limit") << kArchiveLimit << true;
        QTest::newRow("one byte over") << kArchiveLimit + 1 << false;
        QTest::newRow("empty") << qint64(0) << false;
    }

    void archiveSizes()
    {
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        // A batch from an earlier preview has to exist first, or its disappearance below would
        // prove nothing.
        QVERIFY(rig.previewed());
        // Forgetting the first preview's request makes value(0) further down the request of this
        // archive. The new answer has the id zip-2, so it cannot be mistaken for the old batch.
        rig.server.clearRequests();
        rig.server.on("POST", kPreviewPath, FakeResponse::json(batchAnswer("zip-2", true, 0)));
        QSignalSpy changes(rig.photos.get(), &PhotoController::changed);

        QTemporaryDir dir;
        const QString file = writeFile(dir.path(), QStringLiteral("büyük arşiv.zip"), size);
        rig.photos->previewZip(QUrl::fromLocalFile(file));
        // The earlier batch is gone before the file is judged.
        QVERIFY(!changes.isEmpty());
        QVERIFY(rig.photos->batch().isEmpty());
        if (!sent) {
            // Judged once read, off the window's thread.
            QVERIFY(rig.idle());
            QCOMPARE(rig.api.inFlightCount(), 0);
            QVERIFY(rig.photos->batch().isEmpty());
            QVERIFY(rig.photos->result().isEmpty());
            // An empty archive and one that is too large get the same sentence, and neither leaves
            // a request that could be retried.
            QCOMPARE(rig.photos->message(), kBadSize);
            QVERIFY(rig.photos->failed());
            QVERIFY(!rig.photos->pending());
            return;
        }
        // The archive is read on another thread, so pending() turns true some time after
        // previewZip() has returned. The sending message must be checked before idle(), because
        // the answer replaces it.
        QTRY_VERIFY(rig.photos->pending());
        QCOMPARE(rig.photos->message(), kSending);
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.requestsTo(kPreviewPath).value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // The idempotency key travels in the query, so the target is matched as a whole: the fixed
        // path, then one UUID and nothing after it.
        QVERIFY(QRegularExpression("^/api/v1/photo-import/preview\\?idempotency_key=" + kUuid + "$")
                    .match(QString::fromLatin1(request.target))
                    .hasMatch());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/zip"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.body.size(), size);
        QVERIFY(request.body == TestSupport::contentsOf(file));
        // The preview carries the archive and gets a deadline six times that of the workbook
        // download, which is 20000 below.
        QCOMPARE(rig.deadlines.value("POST " + QString::fromLatin1(request.target)), 120000);
        QCOMPARE(rig.photos->batch().value("id").toString(), QStringLiteral("zip-2"));
        QVERIFY(rig.photos->keptBody().isEmpty());
    }

    // The archive is read on a thread of its own: one that is slow to come
    // (a pipe whose writer waits) leaves the window answering, the
    // controller busy and nothing sent, and goes out whole once it came.
    void archiveIsReadOffTheWindowsThread()
    {
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QTemporaryDir dir;
        // The space after \x04 is needed: a hex escape takes in all hex digits that follow, and
        // the f of fotolar is one.
        const QByteArray archive = QByteArrayLiteral("PK\x03\x04 fotolar");
        SlowFile slow(dir.filePath(QStringLiteral("fotolar.zip")), archive);
        QVERIFY(slow.made());
        rig.server.on("POST", kPreviewPath, FakeResponse::json(batchAnswer("zip-1", true, 0)));
        rig.photos->previewZip(slow.url());
        // previewZip() has already returned here while the writer still waits, which could not
        // happen if the call itself read the pipe.
        QVERIFY2(!slow.written(), "the archive was read on the window's thread");
        QVERIFY(rig.photos->busy());
        // One turn of the event loop lets work that is already queued run. The request still must
        // not start, since the archive has not come.
        QCoreApplication::processEvents();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.photos->busy());
        QVERIFY(slow.release());
        QVERIFY(rig.idle());
        QCOMPARE(rig.photos->batch().value("id").toString(), QStringLiteral("zip-1"));
        QCOMPARE(rig.server.requestsTo(kPreviewPath).value(0).body, archive);
    }

    void unreadableArchiveEmptiesTheBatch()
    {
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // A URL that is not a local file fails with a sentence of its own, not the one about size,
        // and it empties the earlier batch just as an archive of a bad size does.
        rig.photos->previewZip(QUrl(QStringLiteral("https://example.com/fotolar.zip")));
        QVERIFY(rig.idle());
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.photos->batch().isEmpty());
        QCOMPARE(rig.photos->message(), kCannotOpen);
        QVERIFY(rig.photos->failed());
    }

    void previewAnswers_data()
    {
        QTest::addColumn<bool>("canApply");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        // The two mixed rows show that the values have different sources: the message follows
        // can_apply, while failed() follows whether the errors list has entries. With one error
        // and can_apply true, the message says ready and failed() is still true.
        QTest::newRow("errors, cannot apply") << false << 2 << kHasErrors << true;
        QTest::newRow("errors, can apply") << true << 1 << kReady << true;
        QTest::newRow("clean") << true << 0 << kReady << false;
        QTest::newRow("no errors, cannot apply") << false << 0 << kHasErrors << false;
    }

    void previewAnswers()
    {
        QFETCH(bool, canApply);
        QFETCH(int, errors);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QSignalSpy previewed(rig.photos.get(), &PhotoController::previewed);
        const QJsonObject answer = batchAnswer("zip-1", canApply, errors);
        QVERIFY(rig.previewed(answer));
        QCOMPARE(previewed.size(), 1);
        QCOMPARE(rig.photos->result(), answer.toVariantMap());
        QCOMPARE(rig.photos->message(), message);
        QCOMPARE(rig.photos->failed(), failed);
        QVERIFY(!rig.photos->pending());
        // The log stays empty because a preview is not a save; only a finished apply adds "saved"
        // to it.
        QVERIFY(rig.log.isEmpty());

        rig.server.on("POST", kImport + "zip-1/apply", FakeResponse::json(QJsonObject {}));
        rig.photos->applyZip();
        // Counted before the event loop runs, so an allowed apply must start its request within
        // the call. A batch that cannot be applied sends nothing.
        QCOMPARE(rig.api.inFlightCount(), canApply ? 1 : 0);
        QVERIFY(rig.idle());
    }

    // A preview records nothing: when it fails, whatever the failure, it
    // says so, holds nothing (its archive is wiped) and is asked for again
    // with a new key.
    void failedPreviewHoldsNothing_data()
    {
        // The first row expects the server's own sentence to be shown as it is. The second has no
        // answer to quote, so the controller's sentence about the connection is expected.
        QTest::addColumn<FakeResponse>("failure");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("server error") << FakeResponse::error(502, QStringLiteral("Ağ geçidi."))
                                      << QStringLiteral("Ağ geçidi.");
        QTest::newRow("answer lost") << closedConnection()
                                     << QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı "
                                                       "kontrol edip yeniden deneyin.");
    }
    void failedPreviewHoldsNothing()
    {
        QFETCH(FakeResponse, failure);
        QFETCH(QString, sentence);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kPreviewPath, failure);
        QTemporaryDir dir;
        QVERIFY(rig.sendArchive(dir, 4096));
        QVERIFY(rig.idle());
        QVERIFY(!rig.photos->pending());
        QVERIFY(rig.photos->failed());
        QCOMPARE(rig.photos->message(), sentence);
        QVERIFY(rig.photos->keptBody().isEmpty());
        const FakeRequest first = rig.server.requestsTo(kPreviewPath).constLast();

        rig.server.on("POST", kPreviewPath, FakeResponse::json(batchAnswer("zip-3", true, 0)));
        rig.photos->previewZip(QUrl::fromLocalFile(dir.filePath("fotolar.zip")));
        QVERIFY(rig.idle());
        const FakeRequest again = rig.server.requestsTo(kPreviewPath).constLast();
        // The key is part of the target, so a different target means a new key. The body is the
        // same because the same file is read again.
        QVERIFY(again.target != first.target);
        QVERIFY(again.body == first.body);
        QCOMPARE(rig.photos->batch().value("id").toString(), QStringLiteral("zip-3"));
        QVERIFY(!rig.photos->failed());
    }

    // A batch that the server no longer knows: nothing added, its apply off,
    // and the dialog says to choose the archive again.
    void batchGoneTurnsItsApplyOff()
    {
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // A 404 is a definite refusal, unlike a lost connection: nothing stays pending, and
        // can_apply in the kept batch turns false. That is what stops the second applyZip() below,
        // so the server still counts one request.
        rig.server.on("POST", kImport + "zip-1/apply",
            FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı.")));
        rig.photos->applyZip();
        QVERIFY(rig.idle());
        QVERIFY(!rig.photos->pending());
        QVERIFY(rig.photos->failed());
        QCOMPARE(rig.photos->message(),
            QStringLiteral("Bu ZIP eşleştirmesi sunucuda artık yok; fotoğraf eklenmedi. ZIP "
                           "dosyasını yeniden seçip önizleyin."));
        QCOMPARE(rig.photos->batch().value("can_apply").toBool(), false);
        rig.photos->applyZip();
        QCOMPARE(rig.server.requestsTo(kImport + "zip-1/apply").size(), 1);
        QVERIFY(rig.log.isEmpty());
    }

    void applyRetriedAfterAnUnknownOutcome()
    {
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // The connection closes without an answer, so the server may or may not have added the
        // photos. The request therefore stays pending, whereas a failed preview is dropped.
        rig.server.on("POST", kImport + "zip-1/apply", closedConnection());
        rig.photos->applyZip();
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->pending());
        QCOMPARE(rig.photos->message(), kUnknownOutcome + kUncertain);
        QVERIFY(!rig.photos->batch().contains("result"));

        rig.server.on("POST", kImport + "zip-1/apply",
            FakeResponse::json(QJsonObject { { "added", 1 }, { "product_count", 1 } }));
        rig.photos->retry();
        QVERIFY(rig.idle());
        const QList<FakeRequest> sent = rig.server.requestsTo(kImport + "zip-1/apply");
        QCOMPARE(sent.size(), 2);
        // The retry has to repeat the same body, so that it is the same apply and not a second
        // one. Two requests were sent, yet "saved" is logged once.
        QVERIFY(sent.at(0).body == sent.at(1).body);
        QCOMPARE(rig.photos->message(), QStringLiteral("1 fotoğraf, 1 ürüne eklendi."));
        QCOMPARE(rig.log, QStringList { "saved" });
    }

    // An apply is told as done only with the counts it added: an answer
    // without them, or with them of another kind, is held as of unknown
    // outcome, never told as nothing added.
    void applyToldOnlyWithItsCounts_data()
    {
        // Each row spoils the counts in one way: both absent, one absent, a number given as text,
        // or a negative number. The text "3" must not be converted and accepted.
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("empty") << QJsonObject {};
        QTest::newRow("added missing") << QJsonObject { { "product_count", 1 } };
        QTest::newRow("added as text") << QJsonObject { { "added", "3" }, { "product_count", 1 } };
        QTest::newRow("count negative") << QJsonObject { { "added", 3 }, { "product_count", -1 } };
    }
    void applyToldOnlyWithItsCounts()
    {
        QFETCH(QJsonObject, answer);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        rig.server.on("POST", kImport + "zip-1/apply", FakeResponse::json(answer));
        rig.photos->applyZip();
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->pending());
        QVERIFY(rig.photos->failed());
        // "eklendi" is the word the success sentence ends with, as in "1 fotoğraf, 1 ürüne
        // eklendi.", so its absence shows that no success was reported.
        QVERIFY(!rig.photos->message().contains(QStringLiteral("eklendi")));
        QVERIFY(!rig.photos->batch().contains("result"));
        QVERIFY(rig.log.isEmpty());
    }

    void importFollowsTheRoleGate()
    {
        ImportRig rig;
        // With this role both calls are ignored silently: no request, no message, and no busy
        // state from reading the archive. sendArchive() still returns true, since it only reports
        // that the file was made.
        QVERIFY(rig.signInAs("USER"));
        QTemporaryDir dir;
        QVERIFY(rig.sendArchive(dir));
        rig.photos->saveMapping(QUrl::fromLocalFile(dir.filePath("liste.xlsx")), "a");
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.photos->message().isEmpty());
        QVERIFY(!rig.photos->busy());
    }

    // -----------------------------------------------------------------------
    // The mapping workbook

    void mappingSearch_data()
    {
        // The search is trimmed, then cut to 128 characters, then percent-encoded. The last row
        // shows the order: 201 characters trim to 200, and the cut keeps 120 a and 8 b. Cutting
        // before trimming would leave only 7 b. An empty search still sends the parameter.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("target");
        QTest::newRow("empty") << "" << kMappingPath + "?search=";
        QTest::newRow("trimmed and encoded")
            << "  vida+somun & pul  " << kMappingPath + "?search=vida%2Bsomun%20%26%20pul";
        QTest::newRow("product search key")
            << "yarnelit:product:p-1" << kMappingPath + "?search=yarnelit%3Aproduct%3Ap-1";
        QTest::newRow("cut to 128")
            << " " + QString(120, 'a') + QString(80, 'b')
            << kMappingPath + "?search=" + QString(120, 'a') + QString(8, 'b');
    }

    void mappingSearch()
    {
        QFETCH(QString, search);
        QFETCH(QString, target);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kMappingPath, FakeResponse::text(kWorkbook, xlsxType));
        QTemporaryDir dir;
        const QString file = dir.filePath("urunler.xlsx");
        rig.photos->saveMapping(QUrl::fromLocalFile(file), search);
        QVERIFY(rig.photos->busy());
        QVERIFY(rig.idle());
        // The whole list is compared, so the download must be exactly one request with exactly
        // this query.
        QCOMPARE(rig.sent(), QStringList { "GET " + target });
        const FakeRequest request = rig.server.lastRequest();
        QCOMPARE(request.header("Accept"), xlsxType);
        QVERIFY(!request.hasHeader("Content-Type"));
        QCOMPARE(rig.deadlines.value("GET " + target), 20000);
        QCOMPARE(rig.photos->message(), kMappingSaved);
        QVERIFY(!rig.photos->failed());
        QCOMPARE(TestSupport::contentsOf(file), kWorkbook);
    }

    void mappingToAnotherSchemeDoesNothing()
    {
        ImportRig rig;
        QVERIFY(rig.signInAs());
        // This preview leaves kHasErrors as the message, which serves as a marker: if it is
        // unchanged after each call, the refused URL touched nothing.
        QVERIFY(rig.previewed(batchAnswer("zip-1", false, 1)));
        for (const char *url : { "https://example.com/liste.xlsx", "ftp://host/liste.xlsx", "" }) {
            rig.photos->saveMapping(QUrl(QString::fromLatin1(url)), "a");
            QCOMPARE(rig.api.inFlightCount(), 0);
            QVERIFY(!rig.photos->busy());
            QCOMPARE(rig.photos->message(), kHasErrors);
        }
    }

    void mappingDownloadFails_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        // An answer counts as a workbook only if it has the right content type and a body that is
        // not empty; otherwise the general sentence appears. An error answer shows the server's
        // own sentence instead.
        QTest::newRow("another content type")
            << FakeResponse::text(kWorkbook, "application/octet-stream") << kGeneric;
        QTest::newRow("empty body") << FakeResponse::text(QByteArray(), xlsxType) << kGeneric;
        QTest::newRow("server error")
            << FakeResponse::error(403, QStringLiteral("Bu listeyi alma yetkiniz yok."))
            << QStringLiteral("Bu listeyi alma yetkiniz yok.");
    }

    void mappingDownloadFails()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kMappingPath, answer);
        QTemporaryDir dir;
        rig.photos->saveMapping(QUrl::fromLocalFile(dir.filePath("urunler.xlsx")));
        QVERIFY(rig.idle());
        QCOMPARE(rig.photos->message(), message);
        QVERIFY(rig.photos->failed());
        // A failed download must not create the target, nor leave a temporary file next to it.
        QVERIFY(TestSupport::entriesOf(dir.path()).isEmpty());
    }

    void mappingTargets_data()
    {
        QTest::addColumn<QString>(
            "target"); // "{dir}" stands for a fresh folder holding "eski.xlsx"
        QTest::addColumn<bool>("saved");
        QTest::newRow("new file") << "file://{dir}/yeni.xlsx" << true;
        QTest::newRow("existing file replaced") << "file://{dir}/eski.xlsx" << true;
        QTest::newRow("a folder") << "file://{dir}/klasor" << false;
        QTest::newRow("under a missing folder") << "file://{dir}/yok/liste.xlsx" << false;
        // This scheme gets past the check that stops https and ftp before any request. The
        // workbook is fetched, and the failure comes only when it is saved.
        QTest::newRow("content URL") << "content://downloads/liste.xlsx" << false;
    }

    void mappingTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, saved);
        ImportRig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kMappingPath, FakeResponse::text(kWorkbook, xlsxType));
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("eski.xlsx"), "eski"));
        QVERIFY(QDir(dir.path()).mkdir("klasor"));
        const QString before = QDir::currentPath();
        // With the test folder as the current directory, a target wrongly taken for a relative
        // path would land here and show up in the listing compared below.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QStringList entries = TestSupport::entriesOf(dir.path());

        const QUrl url(target.replace("{dir}", dir.path()));
        rig.photos->saveMapping(url, "a");
        // The result is kept and checked only after the old directory is back, because a failing
        // QVERIFY returns at once and would leave the later tests in the wrong folder.
        const bool settled = rig.idle();
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(settled);
        // The targets that cannot be written also cost one request, since the workbook is
        // downloaded before saving is tried.
        QCOMPARE(rig.server.requestCount("GET", kMappingPath), 1);
        QCOMPARE(rig.photos->failed(), !saved);
        QCOMPARE(rig.photos->message(), saved ? kMappingSaved : kMappingNotSaved);
        if (saved) {
            QCOMPARE(TestSupport::contentsOf(url.toLocalFile()), kWorkbook);
        } else {
            QCOMPARE(TestSupport::entriesOf(dir.path()), entries);
            QCOMPARE(TestSupport::contentsOf(dir.filePath("eski.xlsx")), QByteArray("eski"));
        }
    }

    void mappingWriteBrokenOffKeepsTheOldFile()
    {
        // Declared before the rig that is given its address, so it is destroyed after it.
        FailingFileSaver failing;
        ImportRig rig(&failing);
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kMappingPath, FakeResponse::text(kWorkbook, xlsxType));
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("liste.xlsx"), "eski liste"));
        rig.photos->saveMapping(QUrl::fromLocalFile(dir.filePath("liste.xlsx")), "");
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->failed());
        QCOMPARE(rig.photos->message(), kMappingNotSaved);
        QCOMPARE(TestSupport::contentsOf(dir.filePath("liste.xlsx")), QByteArray("eski liste"));
        // The old list must be the only entry, so a write that breaks off may not leave a partial
        // file beside it either.
        QCOMPARE(TestSupport::entriesOf(dir.path()), QStringList { "liste.xlsx" });
    }

    void signOutForgetsTheBatch()
    {
        ImportRig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.previewed());
        // The answer is held back so that the download is still under way when the user signs out;
        // held(1) waits for that point.
        rig.server.on("GET", kMappingPath, FakeResponse::text(kWorkbook, xlsxType).held());
        QTemporaryDir dir;
        rig.photos->saveMapping(QUrl::fromLocalFile(dir.filePath("liste.xlsx")));
        QVERIFY(rig.held(1));
        rig.session->logout();
        QVERIFY(rig.photos->batch().isEmpty());
        QVERIFY(!rig.photos->busy());
        // The late answer arrives after the sign-out. It must neither write the workbook nor set a
        // message, and draining first makes sure it has been dealt with before the checks.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(TestSupport::entriesOf(dir.path()).isEmpty());
        QVERIFY(rig.photos->message().isEmpty());
    }
};

// Runs all the tests under a QCoreApplication, whose event loop the rig needs for its requests and
// for the archives read on another thread.
QTEST_GUILESS_MAIN(TestPhotoImport)
#include "tst_photoimport.moc"
