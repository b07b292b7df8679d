/*
 * Drives one photo controller against a running development server and checks what it publishes
 * once each request has settled. The server session, the file saver and the controller are shared
 * by the whole class, and the product is opened again before each test. A test calls the
 * controller, waits in idle(), then reads the gallery, search, settings, batch or result maps.
 * Nothing the server answers may be read before idle() has returned true, because the calls return
 * before their answers arrive.
 */
#include "DevSampleFiles.h"
#include "DevServerSession.h"
#include "DevZip.h"
#include "FileSaver.h"
#include "PhotoController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kProduct = QStringLiteral("prd-nym-3x25");

// The picture behind a URL the controller shows.
QImage pictureOf(const QString &url)
{
    // The format is named, so bytes that do not decode as JPEG give a null image. The callers test
    // for that with isNull() or by the size.
    return QImage::fromData(TestSupport::pictureBytes(url), "JPG");
}

} // namespace

// The photos of the development server's product card as the photo
// controller reads and writes them: a gallery with real pictures, a search
// with candidate thumbnails, the settings, and an answer to every write that
// names its kind.
class TestPhotoFixtures : public QObject
{
    Q_OBJECT

private:
    DevServerSession m_server;
    FileSaver m_saver;
    // Declared last and so destroyed first: the controller holds pointers into m_server's rig and
    // to m_saver, and both must outlive it.
    std::unique_ptr<PhotoController> m_photos;

    // The rig is asked whether it has drained only after the controller has stopped being busy.
    // False means that one of the two did not settle, so callers wrap this in QVERIFY.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !m_photos->busy(); })
            && m_server.rig->drained();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        // This must follow a successful start, since the api and the session are taken from the
        // rig. A failed QVERIFY2 above returns before these pointers are used.
        m_photos = std::make_unique<PhotoController>(
            &m_server.rig->api, m_server.rig->session.get(), &m_saver);
    }

    void cleanupTestCase()
    {
        // The controller goes before the rig that owns its api and session; the other order would
        // leave it holding dangling pointers.
        m_photos.reset();
        m_server.rig.reset();
    }

    // Qt Test runs this before each test function and each data row, so both rows of
    // writesNameTheirKind start from a freshly opened product with no request under way.
    void init()
    {
        m_photos->openProduct(kProduct);
        QVERIFY(idle());
        QVERIFY2(!m_photos->failed(), qPrintable(m_photos->message()));
    }

    void galleryWithPictures()
    {
        const QVariantList items = m_photos->gallery().value("items").toList();
        QCOMPARE(items.size(), 2);
        QVERIFY(m_photos->gallery().contains("version"));
        QVERIFY(items.first().toMap().value("is_cover").toBool());
        const QVariantMap credited = items.last().toMap();
        for (const char *key : { "attribution", "license_name", "source_url" })
            QVERIFY2(!credited.value(key).toString().isEmpty(), key);
        // images() is keyed by the gallery item's id, so each item must lead to a picture that
        // decodes and not merely to some URL.
        for (const QVariant &item : items) {
            const QString id = item.toMap().value("id").toString();
            QVERIFY2(!pictureOf(m_photos->images().value(id).toString()).isNull(), qPrintable(id));
        }
        m_photos->viewPhoto(items.last().toMap().value("id").toString());
        QVERIFY(idle());
        QCOMPARE(pictureOf(m_photos->selectedImage()).size(), QSize(640, 480));
    }

    void searchWithCandidateThumbnails()
    {
        m_photos->search("COMMONS", "NYM kablo");
        QVERIFY(idle());
        const QVariantList candidates = m_photos->searchResults().value("items").toList();
        QVERIFY(!candidates.isEmpty());
        // searchImages() is keyed by the candidate's position written as text: "0", "1" and so on.
        // Equal sizes together with the loop show that no candidate lacks a thumbnail and no
        // thumbnail is left over.
        QCOMPARE(m_photos->searchImages().size(), candidates.size());
        for (int i = 0; i < candidates.size(); ++i)
            QVERIFY(
                !pictureOf(m_photos->searchImages().value(QString::number(i)).toString()).isNull());

        m_photos->addSearchImage(1, true);
        QVERIFY(idle());
        QCOMPARE(m_photos->result().value("kind").toString(), QStringLiteral("REMOTE"));
    }

    void writesNameTheirKind_data()
    {
        // The command column serves twice: it is sent to the controller and is also the kind
        // expected in the answer.
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("command");
        QTest::newRow("cover") << "ph-nym-makara"
                               << "COVER";
        QTest::newRow("archive") << "ph-nym-kapak"
                                 << "ARCHIVE";
    }

    void writesNameTheirKind()
    {
        QFETCH(QString, photo);
        QFETCH(QString, command);
        // The spy is set up after init() has settled, so the single signal it counts belongs to
        // this write.
        QSignalSpy saved(m_photos.get(), &PhotoController::saved);
        m_photos->action(photo, command);
        QVERIFY(idle());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(m_photos->result().value("kind").toString(), command);
    }

    void uploadNamesItsKind()
    {
        m_photos->upload(QUrl::fromLocalFile(DevServer::defaultFixtures()
            + "/resources/GET/api/v1/products/prd-nym-3x25/photos/ph-nym-kapak/file.jpg"));
        QVERIFY(idle());
        QCOMPARE(m_photos->result().value("kind").toString(), QStringLiteral("UPLOAD"));
    }

    void settings()
    {
        // One spy counts across both steps: the load brings the count to 1, and the save brings it
        // to 2 because it announces the settings again.
        QSignalSpy loaded(m_photos.get(), &PhotoController::settingsLoaded);
        m_photos->loadSettings();
        QVERIFY(idle());
        QCOMPARE(loaded.size(), 1);
        QVERIFY(m_photos->searchSettings().contains("revision"));
        m_photos->saveSettings(true, "b1gq4yarnelit0dev", "AQVN-gelistirme", false);
        QVERIFY(idle());
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(m_photos->result().value("kind").toString(), QStringLiteral("SETTINGS"));
        QVERIFY(m_photos->searchSettings().value("key_configured").toBool());
    }

    // A whole ZIP import: the workbook, the preview of an archive, both of
    // its pages, and the apply.
    void zipImport()
    {
        QTemporaryDir dir;
        m_photos->saveMapping(QUrl::fromLocalFile(dir.filePath("liste.xlsx")), "kablo");
        QVERIFY(idle());
        QVERIFY2(!m_photos->failed(), qPrintable(m_photos->message()));
        // An .xlsx workbook is a ZIP container, and those begin with the letters PK.
        QVERIFY(TestSupport::contentsOf(dir.filePath("liste.xlsx")).startsWith("PK"));

        // 23 photos of 14 products: two each for the first nine, one each
        // for the other five; the preview lists them on two pages.
        const QStringList products { "prd-nym-3x25", "prd-nym-3x15", "prd-ttr-2x1", "prd-cat6",
            "prd-rekor-m20", "prd-klemens-4", "prd-dubel-8", "prd-spiral-16", "prd-priz-ak",
            "prd-bant-19", "prd-kanal-40", "prd-md080", "prd-bd060", "prd-vc100" };
        QList<QPair<QByteArray, QByteArray>> entries;
        // The file name carries the product id, with "__2" marking a second photo: prd-cat6.jpg
        // and prd-cat6__2.jpg. Indexes 0 to 8 give 18 entries and 9 to 13 give 5, which makes the
        // 23 expected below.
        for (qsizetype i = 0; i < products.size(); ++i) {
            entries.append({ (products.at(i) + ".jpg").toUtf8(), DevSampleFiles::picture(40, 30) });
            if (i < 9)
                entries.append({ (products.at(i) + "__2.jpg").toUtf8(), DevSampleFiles::picture(30, 40) });
        }
        QVERIFY(TestSupport::writeFile(dir.filePath("fotolar.zip"), DevZip::archive(entries)));
        m_photos->previewZip(QUrl::fromLocalFile(dir.filePath("fotolar.zip")));
        QVERIFY(idle());
        QVERIFY2(!m_photos->failed(), qPrintable(m_photos->message()));
        // The first page is kept in a copy because batch() shows the second one after
        // loadBatchPage(2). The pages hold 20 and 3 items, while total counts all 23.
        const QVariantMap first = m_photos->batch();
        QCOMPARE(first.value("items").toList().size(), 20);
        QCOMPARE(first.value("total").toInt(), 23);

        m_photos->loadBatchPage(2);
        QVERIFY(idle());
        const QVariantMap second = m_photos->batch();
        QCOMPARE(second.value("page").toInt(), 2);
        QCOMPARE(second.value("items").toList().size(), 3);
        // These fields describe the whole batch, so turning the page must leave them as they were.
        for (const char *key :
            { "id", "can_apply", "expected_hash", "product_count", "photo_count" })
            QCOMPARE(second.value(key), first.value(key));

        QSignalSpy saved(m_photos.get(), &PhotoController::saved);
        m_photos->applyZip();
        QVERIFY(idle());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(m_photos->message(), QStringLiteral("23 fotoğraf, 14 ürüne eklendi."));
        QVERIFY(m_photos->batch().contains("result"));
        m_photos->resetImport();
    }
};

// The guiless main creates a QCoreApplication, so no display is needed; QImage works without one.
// The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
QTEST_GUILESS_MAIN(TestPhotoFixtures)

#include "tst_photofixtures.moc"
