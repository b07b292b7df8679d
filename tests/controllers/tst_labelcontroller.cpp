/*
 * Drives a real LabelController through Qt Test, with a fake server, a file saver and a recording
 * opener around it. A typical test fills the product list, sets the server's answer, calls prepare
 * and perhaps savePdf or openForPrinting, waits in idle, then reads the controller's state, the
 * requests received and the files on disk. A PDF request builds on the preview before it, so tests
 * that expect one start from prepared(). The controller and its helpers are rebuilt for every run,
 * while one temporary folder is shared by them all.
 */
#include "FailingFileSaver.h"
#include "LabelController.h"
#include "RecordingFileOpener.h"
#include "SessionRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kPreview = QStringLiteral("/api/v1/product-labels/preview");
const QString kPdf = QStringLiteral("/api/v1/product-labels/pdf");
// pdfOfThePreparedRequest compares the saved file with these bytes one for one, so the controller
// has to write the body unchanged.
const QByteArray kPdfBytes = QByteArrayLiteral("%PDF-1.7\n1 0 obj\n<<>>\nendobj\n%%EOF\n");

QVariantMap product(const QString &id)
{
    // The SKU and name are derived from the id, so "p-1" gives "SKU-p-1", which listLimits reads
    // back. The non-ASCII name sends such text through the list as well.
    return { { "id", id }, { "sku", "SKU-" + id }, { "name", "Ürün " + id } };
}

QVariantMap options(const QVariantMap &changes = {})
{
    // The measures are texts because prepare refuses a plain number, as the geometry row with 64
    // shows. These defaults all pass, so a test that changes one value knows which one caused a
    // refusal.
    QVariantMap values { { "code_type", "QR" }, { "paper", "A4" }, { "width_mm", "64" },
        { "height_mm", "40" }, { "margin_mm", "5" }, { "gap_mm", "2" },
        { "include_price", false } };
    // insert replaces the value of a key that is already there, so a change wins over its default.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

QJsonObject previewAnswer()
{
    // The three labels match the default three copies of prepared(). The hash must come back in
    // the PDF request, where pdfOfThePreparedRequest looks for "hash-1".
    return { { "preview_png", "iVBORw0KGgo=" }, { "label_count", 3 }, { "page_count", 1 },
        { "expected_hash", "hash-1" } };
}

} // namespace

// The label controller against the fake server: the list and its limits, the
// millimetre rule, the preview and the PDF saved or opened for printing.
class TestLabelController : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SessionRig> rig;
    std::unique_ptr<FileSaver> saver;
    std::unique_ptr<RecordingFileOpener> opener;
    // The controller is given raw pointers to the session, saver and opener above. Being declared
    // after them, it is also destroyed before them when the test object goes.
    std::unique_ptr<LabelController> labels;
    // Lives as long as the test object, not one test, so a file saved by one test is still there
    // for the next. Tests that check a file is missing use names that no other test saves
    // successfully.
    QTemporaryDir folder;

    // Takes ownership of customSaver; null means a real FileSaver. When objects from an earlier
    // build exist, call cleanup() first: the first assignment here replaces the rig while an old
    // controller would still point into it.
    void build(FileSaver *customSaver = nullptr)
    {
        rig = std::make_unique<SessionRig>();
        saver.reset(customSaver ? customSaver : new FileSaver);
        opener = std::make_unique<RecordingFileOpener>();
        labels = std::make_unique<LabelController>(
            &rig->api, rig->session.get(), saver.get(), opener.get());
        QVERIFY(rig->signIn());
    }

    bool idle()
    {
        // Waits for the controller first and asks the rig only if that wait succeeded. It also
        // holds when a call was refused and nothing was sent, so tests of refusals can use it too.
        return TestSupport::waitUntil([this] { return !labels->busy(); }) && rig->drained();
    }

    int labelRequests(const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : rig->server.requests())
            count += request.path == path;
        return count;
    }

    QJsonObject lastBody(const QString &path) const
    {
        // Later matches overwrite earlier ones, which leaves the newest body. With no match the
        // object stays empty.
        QJsonObject body;
        for (const FakeRequest &request : rig->server.requests()) {
            if (request.path == path)
                body = request.json().toObject();
        }
        return body;
    }

    // A list of one product of `copies`, previewed.
    void prepared(int copies = 3)
    {
        labels->addProduct(product("p-1"));
        labels->setCopies(0, copies);
        // The answer has to be set before prepare sends its request. The fixed answer says three
        // labels whatever number of copies is passed in.
        rig->server.on("POST", kPreview, FakeResponse::json(previewAnswer()));
        labels->prepare(options());
        QVERIFY(idle());
        QVERIFY(labels->canExport());
    }

private slots:
    // Qt Test calls init before and cleanup after every test function, and for a data-driven test
    // around every row, so no row sees the list or requests of another.
    void init() { build(); }

    void cleanup()
    {
        // The controller goes first because it holds pointers to the others. Resetting an empty
        // pointer does nothing, so a test may already have destroyed one itself.
        labels.reset();
        opener.reset();
        saver.reset();
        rig.reset();
    }

    void listLimits()
    {
        QSignalSpy changed(labels.get(), &LabelController::changed);
        labels->addProduct(product("p-1"));
        // Adding a listed product raises its copies from 1 to 2 instead of making a second row.
        labels->addProduct(product("p-1"));
        QCOMPARE(labels->items().size(), 1);
        QCOMPARE(labels->items().at(0).toMap().value("copies").toInt(), 2);
        QCOMPARE(labels->items().at(0).toMap().value("sku").toString(), QStringLiteral("SKU-p-1"));

        labels->setCopies(0, 100);
        // Drops the signals of the setup, so the count below belongs to the one add at the limit
        // of 100 copies. That add is ignored silently, without a message.
        changed.clear();
        labels->addProduct(product("p-1"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(labels->message(), QString());

        // p-1 is already listed, so the 49 products p-2 to p-50 fill the list to exactly 50.
        for (int i = 2; i <= 50; ++i)
            labels->addProduct(product(QStringLiteral("p-%1").arg(i)));
        QCOMPARE(labels->items().size(), 50);
        labels->addProduct(product("p-51"));
        QCOMPARE(labels->items().size(), 50);
        QVERIFY(labels->failed());
        QCOMPARE(labels->message(), QStringLiteral("En fazla 50 ürün seçilebilir."));
        // A listed product still gets its copies.
        labels->addProduct(product("p-2"));
        // p-2 sits at index 1 and goes from 1 copy to 2: the limit of 50 counts rows, not adds.
        QCOMPARE(labels->items().at(1).toMap().value("copies").toInt(), 2);

        labels->remove(0);
        QCOMPARE(labels->items().size(), 49);
        labels->clear();
        QCOMPARE(labels->totalCopies(), 0);
    }

    void refusedCopies_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("copies");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("above 100") << 0 << 101;
        QTest::newRow("negative index") << -1 << 5;
        QTest::newRow("past the end") << 1 << 5;
        // Setting 4 over 4 is in range but changes nothing, so it must not emit changed either.
        QTest::newRow("the current value") << 0 << 4;
    }
    void refusedCopies()
    {
        QFETCH(int, index);
        QFETCH(int, copies);
        labels->addProduct(product("p-1"));
        labels->setCopies(0, 4);
        // The spy starts after the setup, so the adding and the first setCopies are not counted.
        QSignalSpy changed(labels.get(), &LabelController::changed);
        labels->setCopies(index, copies);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(labels->totalCopies(), 4);
    }

    void tooManyLabelsSendNothing()
    {
        for (const char *id : { "a", "b", "c" }) {
            labels->addProduct(product(id));
            // A new product is appended, so the last index is the one just added. Each row stays
            // within its own limit of 100, and only the sum, 3 × 100 = 300, breaks the limit of
            // 200.
            labels->setCopies(labels->items().size() - 1, 100);
        }
        QCOMPARE(labels->totalCopies(), 300);
        labels->prepare(options());
        // Read without waiting, because prepare refuses before anything is sent. The list keeps
        // its three rows for the user to correct.
        QCOMPARE(labels->invalidField(), QStringLiteral("items"));
        QCOMPARE(labels->message(),
            QStringLiteral("En fazla 200 etiket hazırlanabilir; kopya sayılarını azaltın."));
        QCOMPARE(labels->items().size(), 3);
        QVERIFY(rig->drained());
        QCOMPARE(labelRequests(kPreview), 0);
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // The text expected in the request; an empty one means the value must be refused.
        QTest::addColumn<QString>("sent");
        // A decimal comma is sent as a point, and the next row shows outer blanks being removed.
        QTest::newRow("comma") << "width_mm" << QVariant("64,5") << "64.5";
        QTest::newRow("blanks") << "width_mm" << QVariant(" 64 ") << "64";
        QTest::newRow("smallest") << "width_mm" << QVariant("40") << "40";
        QTest::newRow("largest") << "width_mm" << QVariant("150") << "150";
        QTest::newRow("three decimals") << "height_mm" << QVariant("99.999") << "99.999";
        QTest::newRow("margin zero") << "margin_mm" << QVariant("0") << "0";
        // Has an allowed number of decimals but lies just above 150. The next row is the reverse:
        // 64.1234 is in range and has one decimal too many.
        QTest::newRow("above the largest") << "width_mm" << QVariant("150.001") << "";
        QTest::newRow("four decimals") << "width_mm" << QVariant("64.1234") << "";
        QTest::newRow("leading point") << "width_mm" << QVariant(".5") << "";
        QTest::newRow("trailing point") << "width_mm" << QVariant("5.") << "";
        QTest::newRow("sign") << "width_mm" << QVariant("+50") << "";
        // As a number this would be 100 and in range, so it is the notation that is refused, as
        // with the sign in "+50".
        QTest::newRow("exponent") << "width_mm" << QVariant("1e2") << "";
        QTest::newRow("empty") << "width_mm" << QVariant("") << "";
        QTest::newRow("a number, not a text") << "width_mm" << QVariant(64) << "";
        QTest::newRow("gap too wide") << "gap_mm" << QVariant("10.5") << "";
    }
    void geometry()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, sent);
        rig->server.on("POST", kPreview, FakeResponse::json(previewAnswer()));
        labels->addProduct(product("p-1"));
        labels->prepare(options({ { key, value } }));
        QVERIFY(idle());
        if (sent.isEmpty()) {
            QCOMPARE(labels->invalidField(), key);
            QVERIFY(labels->failed());
            QVERIFY(labels->message().endsWith(
                QStringLiteral("mm aralığında ve en fazla üç ondalık basamak olmalı.")));
            QCOMPARE(labelRequests(kPreview), 0);
        } else {
            // toString gives an empty string for a JSON number, so this also proves that the
            // measure is sent as text.
            QCOMPARE(lastBody(kPreview).value(key).toString(), sent);
            QCOMPARE(labels->invalidField(), QString());
        }
    }

    void widthIsNamedBeforeGap()
    {
        labels->addProduct(product("p-1"));
        // Both values are out of range. The width is reported although the gap is wrong too, so
        // the order of the checks is part of what is tested.
        labels->prepare(options({ { "width_mm", "30" }, { "gap_mm", "11" } }));
        QCOMPARE(labels->invalidField(), QStringLiteral("width_mm"));
        QCOMPARE(labels->message(),
            QStringLiteral(
                "Etiket eni 40–150 mm aralığında ve en fazla üç ondalık basamak olmalı."));
    }

    void thermalWithoutMarginsPasses()
    {
        rig->server.on("POST", kPreview, FakeResponse::json(previewAnswer()));
        QSignalSpy ready(labels.get(), &LabelController::previewReady);
        labels->addProduct(product("p-1"));
        labels->prepare(
            options({ { "paper", "THERMAL" }, { "margin_mm", "0" }, { "gap_mm", "0" } }));
        QVERIFY(idle());
        QCOMPARE(ready.size(), 1);
        const QJsonObject body = lastBody(kPreview);
        QCOMPARE(body.value("paper").toString(), QStringLiteral("THERMAL"));
        QCOMPARE(body.value("items").toArray().at(0).toObject().value("product_id").toString(),
            QStringLiteral("p-1"));
        // A product that was just added has one copy.
        QCOMPARE(body.value("items").toArray().at(0).toObject().value("copies").toInt(), 1);
        QVERIFY(!body.contains("idempotency_key"));
        // The count comes from the server's answer, which says 3, and not from the single copy in
        // the list.
        QCOMPARE(labels->preview().value("label_count").toInt(), 3);
        QCOMPARE(labels->message(),
            QStringLiteral("Önizleme hazır. PDF'i gerçek boyut / %100 ölçekle yazdırın."));
    }

    void previewFailureNamesItsField_data()
    {
        QTest::addColumn<QJsonArray>("fields");
        QTest::addColumn<QString>("invalid");
        QTest::newRow("gap") << QJsonArray { "body.gap_mm" } << "gap_mm";
        // Shows how a path becomes a field name: "body.paper" is passed over, "body.items.3" gives
        // "items", and the later "body.width_mm" is no longer considered.
        QTest::newRow("first known one")
            << QJsonArray { "body.paper", "body.items.3", "body.width_mm" } << "items";
        // Without a field the preview still fails, but invalidField stays empty.
        QTest::newRow("none") << QJsonArray {} << "";
    }
    void previewFailureNamesItsField()
    {
        QFETCH(QJsonArray, fields);
        QFETCH(QString, invalid);
        rig->server.on("POST", kPreview,
            FakeResponse::json(QJsonObject { { "error",
                                   QJsonObject { { "message", "Etiket ölçüsü geçersiz." },
                                       { "fields", fields } } } },
                422));
        labels->addProduct(product("p-1"));
        labels->prepare(options());
        QVERIFY(idle());
        QVERIFY(labels->failed());
        QCOMPARE(labels->invalidField(), invalid);
        QVERIFY(labels->preview().isEmpty());
        QVERIFY(!labels->canExport());
    }

    // A preview answered with a picture, counts or a hash of other types is
    // not shown: the check fails with the reader's sentence, no PDF can be
    // asked for, and the list of products stays.
    void wrongTypedPreviewShowsNothing_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addTypedRows("preview", previewAnswer(),
            { "preview_png", "label_count", "page_count", "expected_hash" });
    }

    void wrongTypedPreviewShowsNothing()
    {
        // Sent as raw text with a JSON type, since the rows hold finished bodies. The column must
        // be called "body" and hold a QByteArray for this fetch to work.
        QFETCH(QByteArray, body);
        labels->addProduct(product("p-1"));
        labels->setCopies(0, 3);
        // Taken before the request, so the later comparison covers the copies as well as the
        // products.
        const QVariantList items = labels->items();
        rig->server.on("POST", kPreview, FakeResponse::text(body, "application/json"));
        QSignalSpy ready(labels.get(), &LabelController::previewReady);
        labels->prepare(options());
        QVERIFY(idle());
        QVERIFY(labels->failed());
        QVERIFY2(WrongShapes::unusable(labels->message()), qPrintable(labels->message()));
        QCOMPARE(ready.size(), 0);
        QVERIFY(labels->preview().isEmpty());
        QVERIFY(!labels->canExport());
        QCOMPARE(labels->items(), items);
        labels->savePdf(QUrl::fromLocalFile(folder.filePath("Etiketler.pdf")));
        QVERIFY(idle());
        QCOMPARE(labelRequests(kPdf), 0);
    }

    void pdfOfThePreparedRequest()
    {
        prepared();
        rig->server.on("POST", kPdf, FakeResponse::text(kPdfBytes, "application/pdf"));
        QSignalSpy saved(labels.get(), &LabelController::pdfSaved);
        const QUrl target = QUrl::fromLocalFile(folder.filePath("Raf etiketleri.pdf"));
        labels->savePdf(target);
        QVERIFY(idle());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).at(0).toUrl(), target);
        const QJsonObject sent = lastBody(kPdf);
        // The hash from the preview answer and the measures of the prepared request travel
        // together in the PDF request.
        QCOMPARE(sent.value("expected_hash").toString(), QStringLiteral("hash-1"));
        QCOMPARE(sent.value("width_mm").toString(), QStringLiteral("64"));
        QFile file(target.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kPdfBytes);
        const QVariantMap result = labels->exportResult();
        QCOMPARE(result.value("file_name").toString(), QStringLiteral("Raf etiketleri.pdf"));
        QCOMPARE(result.value("label_count").toInt(), 3);
        QCOMPARE(result.value("reader_requested").toBool(), false);
        QCOMPARE(labels->message(), QStringLiteral("Etiket PDF'i kaydedildi."));
        // A successful save does not use up the preview, so another export remains possible.
        QVERIFY(labels->canExport());
        QVERIFY(opener->opened.isEmpty());
    }

    void refusedExports()
    {
        // Before any preview, a web address, or while a request runs: nothing.
        labels->savePdf(QUrl::fromLocalFile(folder.filePath("a.pdf")));
        prepared();
        // There is a usable preview by now, so the address alone is the reason for the refusal.
        labels->savePdf(QUrl("https://example.com/labels.pdf"));
        QVERIFY(rig->drained());
        QCOMPARE(labelRequests(kPdf), 0);
        QVERIFY(labels->exportResult().isEmpty());
    }

    void answerThatIsNotAPdf()
    {
        prepared();
        // The declared type is PDF, so the controller can notice the problem only from the bytes
        // themselves.
        rig->server.on("POST", kPdf, FakeResponse::text("<html>hata</html>", "application/pdf"));
        labels->savePdf(QUrl::fromLocalFile(folder.filePath("b.pdf")));
        QVERIFY(idle());
        QCOMPARE(labels->message(), QStringLiteral("Sunucu geçerli bir PDF döndürmedi."));
        // Unlike a failed write, which keeps the preview usable, this answer ends the permission
        // to export.
        QVERIFY(!labels->canExport());
        QVERIFY(!QFile::exists(folder.filePath("b.pdf")));
    }

    // The labels are drawn, not recorded: a PDF whose answer is lost, or a
    // preview whose answer is empty, says it could not be made, never that
    // something may have been saved.
    void failedRenderingSavedNothing()
    {
        prepared();
        FakeResponse lost;
        lost.delivery = FakeResponse::Delivery::CloseWithoutReply;
        rig->server.on("POST", kPdf, lost);
        labels->savePdf(QUrl::fromLocalFile(folder.filePath("c.pdf")));
        QVERIFY(idle());
        QCOMPARE(labels->message(),
            QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin."));
        QVERIFY(!QFile::exists(folder.filePath("c.pdf")));
    }

    void unwritablePlaceKeepsThePreview_data()
    {
        QTest::addColumn<bool>("failingWrite");
        QTest::newRow("missing folder") << false;
        QTest::newRow("write breaks off") << true;
    }
    void unwritablePlaceKeepsThePreview()
    {
        QFETCH(bool, failingWrite);
        if (failingWrite) {
            // init has already built everything with the ordinary saver, so that set is taken down
            // in the right order before a new one is made.
            cleanup();
            build(new FailingFileSaver);
        }
        prepared();
        rig->server.on("POST", kPdf, FakeResponse::text(kPdfBytes, "application/pdf"));
        // The failing saver gets a path in an existing folder, so the saver is what fails. The
        // ordinary one gets a path below "yok", which no test creates.
        const QString target
            = failingWrite ? folder.filePath("c.pdf") : folder.filePath("yok/c.pdf");
        labels->savePdf(QUrl::fromLocalFile(target));
        QVERIFY(idle());
        QCOMPARE(labels->message(),
            QStringLiteral("Etiket PDF'i kaydedilemedi; başka bir konum seçin."));
        QVERIFY(labels->failed());
        QVERIFY(labels->canExport());
        // Holds for both rows: a write that breaks off must leave no partial file at the target.
        QVERIFY(!QFile::exists(target));
    }

    void printingWritesANewFileEachTime()
    {
        prepared();
        rig->server.on("POST", kPdf, FakeResponse::text(kPdfBytes, "application/pdf"));
        labels->openForPrinting();
        QVERIFY(idle());
        labels->openForPrinting();
        QVERIFY(idle());
        QCOMPARE(opener->opened.size(), 2);
        // The same PDF is printed twice, yet each run gets its own path, so a file still open in a
        // reader is not overwritten.
        QVERIFY(opener->opened.at(0) != opener->opened.at(1));
        const QDir dir(labels->temporaryFolder());
        const QStringList files = dir.entryList({ "Yarnelit-etiket-*.pdf" }, QDir::Files);
        QCOMPARE(files.size(), 2);
        // The star in the pattern must stand for exactly 36 characters.
        QCOMPARE(files.at(0).size(), QStringLiteral("Yarnelit-etiket-.pdf").size() + 36);
        QVERIFY(labels->exportResult().value("reader_opened").toBool());
        QCOMPARE(labels->message(),
            QStringLiteral("PDF okuyucu açıldı; Yazdır bölümünde gerçek boyut / %100 seçin."));
    }

    void readerThatRefusesKeepsTheFile()
    {
        prepared();
        rig->server.on("POST", kPdf, FakeResponse::text(kPdfBytes, "application/pdf"));
        opener->answer = false;
        QSignalSpy saved(labels.get(), &LabelController::pdfSaved);
        labels->openForPrinting();
        QVERIFY(idle());
        // The file is announced as saved even though the reader then refuses. Both facts show in
        // the result: reader_requested is true and reader_opened is false.
        QCOMPARE(saved.size(), 1);
        QVERIFY(labels->failed());
        QCOMPARE(labels->message(),
            QStringLiteral(
                "PDF kaydedildi; okuyucu açılamadı. Kaydedilen dosyayı PDF okuyucunuzdan açın."));
        QCOMPARE(labels->exportResult().value("reader_requested").toBool(), true);
        QCOMPARE(labels->exportResult().value("reader_opened").toBool(), false);
        QVERIFY(QFile::exists(saved.at(0).at(0).toUrl().toLocalFile()));
    }

    void signOutEmptiesAndTheFolderGoesWithTheController()
    {
        prepared();
        // Copied out now because the controller is gone by the time of the last check. The folder
        // exists already, before anything is printed.
        const QString path = labels->temporaryFolder();
        QVERIFY(QDir(path).exists());
        rig->session->logout();
        QVERIFY(TestSupport::waitUntil([this] { return !rig->session->authenticated(); }));
        QVERIFY(labels->items().isEmpty());
        QVERIFY(labels->preview().isEmpty());
        QCOMPARE(labels->totalCopies(), 0);
        QVERIFY(!labels->canExport());
        QVERIFY(!labels->failed());
        // Signing out empties the list and the preview but leaves the folder; destroying the
        // controller is what removes it.
        QVERIFY(QDir(path).exists());
        labels.reset();
        QVERIFY(!QDir(path).exists());
    }
};

// Supplies main with the application object that Qt's events need. The .moc include must follow
// because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestLabelController)
#include "tst_labelcontroller.moc"
