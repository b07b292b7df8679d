#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "InventoryController.h"
#include "PackagingController.h"
#include "PhotoController.h"
#include "ProductsModel.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// The screens of the photo and packaging controllers, in the main window
// against the development server, reached by the buttons a person presses:
// what one screen was told does not follow the user to another screen of
// the same controller, nor to a later opening of the same screen. The
// pictures are written to test-artifacts/photo-outcomes/ in the build folder.
class TestPhotoOutcomeScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestPhotoOutcomeScreens()
        : WalkSupport::WindowFixture("photo-outcomes")
    {
    }

private:
    QTemporaryDir m_files;

    static constexpr int ProductList = 1;
    static constexpr int StockMovement = 2;
    static constexpr int ProductCard = 17;

    bool photosIdle() const
    {
        PhotoController *photos = m_client->backend()->photos();
        return TestSupport::waitUntil(
            [photos] { return !photos->busy() && !photos->pending(); }, 15000);
    }
    // A file that is not there, as a person may pick one that was moved away.
    QUrl missing(const QString &name) const
    {
        return QUrl::fromLocalFile(m_files.filePath(QStringLiteral("taşındı/") + name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanupTestCase() { m_client.reset(); }

    // A photo file refused on the cable's photos tab; the ZIP import opened
    // from the product list says nothing of it, and what the import was
    // told is not on the photos tab when the user comes back to it.
    void photoOutcomesStayOnTheirScreen()
    {
        m_client->showSlot(ProductList);
        QTRY_VERIFY(!product(QStringLiteral("prd-nym-3x25")).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->page(ProductCard)->isVisible());
        QVERIFY(m_client->press(QStringLiteral("productDetailsTab4")));
        QVERIFY(photosIdle());
        QTRY_VERIFY(m_client->backend()->photos()->gallery().contains(QStringLiteral("version")));

        QVERIFY(m_client->answerChooser(
            QStringLiteral("productPhotoFileDialog"), missing(QStringLiteral("kablo.jpg"))));
        QVERIFY(m_client->press(QStringLiteral("productPhotoUploadButton")));
        QTRY_COMPARE(
            banner("productPhotoBanner"), QStringLiteral("Dosya açılamadı. Bir dosya seçin."));
        shot(QStringLiteral("photos-file-refused.png"));

        m_client->showSlot(ProductList);
        QVERIFY(m_client->press(QStringLiteral("productBulkActions")));
        QVERIFY(m_client->press(QStringLiteral("productBulkPhotos")));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("photoZipChooseButton")) != nullptr);
        m_client->settle();
        QCOMPARE(banner("photoImportBanner"), QString());
        shot(QStringLiteral("import-opened.png"));

        QVERIFY(m_client->answerChooser(
            QStringLiteral("photoZipFileDialog"), missing(QStringLiteral("fotolar.zip"))));
        QVERIFY(m_client->press(QStringLiteral("photoZipChooseButton")));
        QTRY_COMPARE(
            banner("photoImportBanner"), QStringLiteral("Dosya açılamadı. Bir dosya seçin."));
        shot(QStringLiteral("import-zip-refused.png"));
        QVERIFY(m_client->press(QStringLiteral("photoImportClose")));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("photoZipChooseButton")) == nullptr);

        m_client->showSlot(ProductCard);
        QVERIFY(photosIdle());
        m_client->settle();
        QVERIFY(m_client->shownItem(QStringLiteral("productPhotoGallery")) != nullptr);
        QCOMPARE(banner("productPhotoBanner"), QString());
        shot(QStringLiteral("photos-opened-again.png"));

        // The import opened again shows nothing of its earlier opening.
        m_client->showSlot(ProductList);
        QVERIFY(m_client->press(QStringLiteral("productBulkActions")));
        QVERIFY(m_client->press(QStringLiteral("productBulkPhotos")));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("photoZipChooseButton")) != nullptr);
        m_client->settle();
        QCOMPARE(banner("photoImportBanner"), QString());
        shot(QStringLiteral("import-opened-again.png"));
        QVERIFY(m_client->press(QStringLiteral("photoImportClose")));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("photoZipChooseButton")) == nullptr);
    }

    // A conversion refused on the stock movement page for the cable; the
    // cable's packaging editor opened next says nothing of it.
    void packagingOutcomeStaysOnTheStockPage()
    {
        PackagingController *packaging = m_client->backend()->packaging();
        m_client->showSlot(ProductList);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->page(ProductCard)->isVisible());
        QVERIFY(QMetaObject::invokeMethod(m_client->page(StockMovement), "selectProduct",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25"))), Q_ARG(QVariant, QVariant()),
            Q_ARG(QVariant, QStringLiteral("receipt"))));
        m_client->showSlot(StockMovement);
        QTRY_VERIFY(!packaging->busy());
        packaging->preview(QStringLiteral("prd-nym-3x25"), QStringLiteral("2"),
            QStringLiteral("pkg-yok"), QString());
        QTRY_VERIFY(!packaging->busy());
        QVERIFY(packaging->failed());
        QTRY_COMPARE(banner("stockCheckBanner"), packaging->message());
        shot(QStringLiteral("stock-check-refused.png"));

        m_client->showSlot(ProductCard);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductEditor",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("productPackagingEditor")) != nullptr);
        QTRY_VERIFY(!packaging->busy());
        m_client->settle();
        QCOMPARE(banner("packagingBanner"), QString());
        shot(QStringLiteral("packaging-editor-opened.png"));
    }

    // The product editor opened over the stock movement page: the read of
    // its packagings is its own, so a failed read shows in its editor,
    // never nowhere (an empty list would read as "no packaging").
    void packagingReadFailureShowsInTheEditorOpenedFromStock()
    {
        PackagingController *packaging = m_client->backend()->packaging();
        const QString path = QStringLiteral("/api/v1/products/prd-ttr-2x1/packagings");
        m_client->showSlot(ProductList);
        QTRY_VERIFY(!product(QStringLiteral("prd-ttr-2x1")).isEmpty());
        m_client->showSlot(StockMovement);
        QTRY_VERIFY(m_client->page(StockMovement)->isVisible() && !packaging->busy());
        // The last case of the file: the route stays refused.
        m_server.server().on(
            "GET", path, FakeResponse::error(500, QStringLiteral("Ambalajlar okunamadı.")));
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductEditor",
            Q_ARG(QVariant, product(QStringLiteral("prd-ttr-2x1")))));
        QTRY_VERIFY(m_client->shownItem(QStringLiteral("productPackagingEditor")) != nullptr);
        QTRY_VERIFY(!m_server.server().requestsTo(path).isEmpty());
        QTRY_VERIFY(packaging->failed() && !packaging->busy());
        QTRY_COMPARE(banner("packagingBanner"), packaging->message());
        shot(QStringLiteral("packaging-read-failed-in-editor.png"));
    }
};

QTEST_MAIN(TestPhotoOutcomeScreens)
#include "tst_photooutcomescreens.moc"
