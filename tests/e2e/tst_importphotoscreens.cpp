#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "PhotoController.h"
#include "ProductDetailsController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Imports and photos in a real window against the development server, as a
// person goes through their dialogs: a ZIP of two photos and a
// manufacturer's price list are previewed as what the files hold and
// applied as previewed; a workbook refused by the Excel import leaves no
// review of an earlier preview under its error, and the product card's
// photo archive leaves the card's cover as it is and says why it shows no
// picture of an archived photo. The pictures go to
// test-artifacts/import-photos/.
class TestImportPhotoScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestImportPhotoScreens()
        : WalkSupport::WindowFixture("import-photos")
    {
    }

private:
    static constexpr int ProductList = 1;
    static constexpr int ExcelImport = 6;
    static constexpr int Catalogs = 23;
    static constexpr int ProductCard = 17;
    QTemporaryDir m_files;

    // A file of `bytes` named `name` in the test's folder.
    QUrl file(const QString &name, const QByteArray &bytes) const
    {
        QFile out(m_files.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QUrl();
        return QUrl::fromLocalFile(out.fileName());
    }
    // A stock workbook of the template's headings and `rows`.
    QUrl workbook(const QList<QStringList> &rows = { { QStringLiteral("KBL-NYM-325"),
                      QStringLiteral("MERKEZ"), QStringLiteral("1260,5") } }) const
    {
        return file(QStringLiteral("sayım.xlsx"),
            DevXlsx::workbook(
                QStringLiteral("Stok"), QList<QStringList> { DevStockImports::headings() } + rows));
    }

    // Chooses `chosen` in the import's file dialog and asks for its preview.
    void preview(const QUrl &chosen)
    {
        QVERIFY(chosen.isValid());
        QVERIFY(m_client->answerChooser(QStringLiteral("importFileDialog"), chosen));
        QVERIFY(m_client->press(QStringLiteral("chooseImportFile")));
        QVERIFY(m_client->press(QStringLiteral("previewImportButton")));
        QVERIFY(idle(backend()->imports()));
    }

    bool photosIdle() const
    {
        PhotoController *photos = backend()->photos();
        return TestSupport::waitUntil(
            [photos] { return !photos->busy() && !photos->pending(); }, 15000);
    }

    // The card's cover shows a picture, not its placeholder.
    bool coverDrawn() const
    {
        QQuickItem *cover = shown(QStringLiteral("productCoverImage"));
        return cover && !cover->property("source").toString().isEmpty()
            && !shown(QStringLiteral("productCoverPlaceholder"));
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

    // A step that failed leaves its dialog to no other test.
    void cleanup()
    {
        shotIfFailed();
        closePopups();
    }

    // A ZIP of one photo of the cord and one of the data cable, chosen in
    // the product list's photo import through the file chooser window: the
    // preview lists those two files and nothing else, the apply adds them,
    // and each product's photos tab shows its new photo.
    void photoArchiveAddsItsTwoPhotos()
    {
        PhotoController *photos = backend()->photos();
        const int cableBefore = [this] {
            DevServerCalls calls(m_server);
            return calls.signIn() ? calls.get(QStringLiteral("/api/v1/products/prd-cat6/photos"))
                                        .object.value(QLatin1String("total"))
                                        .toInt()
                                  : -1;
        }();
        show(ProductList);
        QVERIFY(press(QStringLiteral("productBulkActions")));
        QVERIFY(press(QStringLiteral("productBulkPhotos")));
        QVERIFY(waitShown(QStringLiteral("photoZipChooseButton")));
        const QUrl zip = file(QStringLiteral("iki foto.zip"),
            DevSampleFiles::photoArchive(
                { { QStringLiteral("prd-ttr-2x1"), 1 }, { QStringLiteral("prd-cat6"), 1 } }));
        // Chosen in the client's own file chooser window, its path typed as
        // a person types it.
        QObject *chooser
            = m_client->window()->findChild<QObject *>(QStringLiteral("photoZipFileDialog"));
        QVERIFY(chooser);
        QVERIFY(press(QStringLiteral("photoZipChooseButton")));
        QTRY_VERIFY(chooser->property("asking").toBool());
        QVERIFY(fill(QStringLiteral("fileChooserName"), zip.toLocalFile()));
        m_client->settle();
        shot(QStringLiteral("zip chooser.png"));
        QVERIFY(press(QStringLiteral("fileChooserAccept")));
        QTRY_VERIFY(!chooser->property("asking").toBool());
        QVERIFY(photosIdle());
        QTRY_VERIFY(shown(QStringLiteral("photoZipPreviewTable")));
        m_client->settle();
        QCOMPARE(shown(QStringLiteral("photoZipSummary"))->property("text").toString(),
            QStringLiteral("2 ürün · 2 fotoğraf · 0 hata"));
        const QStringList texts = shownTexts();
        for (const QString &name :
            { QStringLiteral("prd-ttr-2x1.jpg"), QStringLiteral("prd-cat6.jpg") })
            QVERIFY2(texts.contains(name), qPrintable(texts.join(QLatin1String(" | "))));
        QVERIFY2(!texts.contains(QStringLiteral("prd-nym-3x25.jpg")),
            "the preview lists a photo that the archive does not hold");
        shot(QStringLiteral("zip previewed.png"));

        QVERIFY(press(QStringLiteral("photoZipApplyButton")));
        QVERIFY(opened("photoZipApplyConfirm"));
        QCOMPARE(
            inPopup("photoZipApplyConfirm", "photoZipApplyQuestion")->property("text").toString(),
            QStringLiteral(
                "2 fotoğraf 2 ürünün galerisine eklenecek. Eşleştirmeyi kontrol ettiniz mi?"));
        QVERIFY(m_client->press(inPopup("photoZipApplyConfirm", "photoZipApplyConfirmButton")));
        QVERIFY(photosIdle());
        QTRY_COMPARE(banner("photoImportBanner"), QStringLiteral("2 fotoğraf, 2 ürüne eklendi."));
        QVERIFY(waitShown(QStringLiteral("photoZipOutcome")));
        m_client->settle();
        shot(QStringLiteral("zip applied.png"));
        QVERIFY(press(QStringLiteral("photoImportClose")));

        // The cord had no photo: its tab shows the one added.
        const QVariant cord = QVariantMap { { "id", "prd-ttr-2x1" } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, cord)));
        QVERIFY(WalkSupport::productCardShown(backend()));
        QVERIFY(m_client->press(QStringLiteral("productDetailsTab4")));
        QVERIFY(photosIdle());
        QTRY_COMPARE(photos->gallery().value(QStringLiteral("total")).toInt(), 1);
        QTRY_VERIFY(shown(QStringLiteral("productPhotoTile0")));
        QCOMPARE(photos->gallery()
                     .value(QStringLiteral("items"))
                     .toList()
                     .first()
                     .toMap()
                     .value(QStringLiteral("filename"))
                     .toString(),
            QStringLiteral("prd-ttr-2x1.jpg"));
        m_client->settle();
        shot(QStringLiteral("cord photos.png"));
        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        QCOMPARE(calls.get(QStringLiteral("/api/v1/products/prd-cat6/photos"))
                     .object.value(QLatin1String("total"))
                     .toInt(),
            cableBefore + 1);
    }

    // A price list of the manufacturer NOAS chosen in the catalogs page's
    // update: the preview shows the list's title and its two rows, and the
    // apply keeps them as the manufacturer's new catalog.
    void priceListPreviewsWhatItHolds()
    {
        CatalogController *catalogs = backend()->catalogs();
        show(Catalogs);
        QVERIFY(idle(catalogs));
        QVERIFY(press(QStringLiteral("catalogUpdate")));
        QVERIFY(opened("catalogUpdateSetup"));
        QVERIFY(press(QStringLiteral("catalogUpdateManufacturerOpen")));
        QVERIFY(fill(QStringLiteral("catalogUpdateManufacturerSearch"), QStringLiteral("NOAS")));
        QVERIFY(waitShown(QStringLiteral("catalogUpdateManufacturerRow0")));
        QVERIFY(press(QStringLiteral("catalogUpdateManufacturerRow0")));
        const QUrl pdf = file(QStringLiteral("noas-nisan.pdf"),
            DevSampleFiles::priceList({ QStringLiteral("NOAS 2026 Nisan Fiyat Listesi"),
                QStringLiteral("NS-LP6060-40  LED Panel 60x60 40W Beyaz Işık  ......  15,20 $"),
                QStringLiteral("NS-TR-48  Ray spot 48W  ADET  22,50 €") }));
        QVERIFY(m_client->answerChooser(QStringLiteral("catalogUpdateChooser"), pdf));
        QVERIFY(press(QStringLiteral("catalogUpdateChoose")));
        QVERIFY(opened("catalogUpdatePreview"));
        QVERIFY(idle(catalogs));
        m_client->settle();
        const QStringList texts = shownTexts();
        for (const QString &expected : { QStringLiteral("NOAS 2026 Nisan Fiyat Listesi"),
                 QStringLiteral("NS-LP6060-40 · LED Panel 60x60 40W Beyaz Işık"),
                 QStringLiteral("NS-TR-48 · Ray spot 48W") })
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1String(" | "))));
        QVERIFY2(!texts.contains(QStringLiteral("NOAS 2026 Mart fiyat listesi")),
            "the preview shows another file's title");
        QCOMPARE(catalogs->plan().value(QStringLiteral("total")).toInt(), 2);
        shot(QStringLiteral("price list previewed.png"));

        QVERIFY(m_client->press(inPopup("catalogUpdatePreview", "catalogUpdateApply")));
        QVERIFY(idle(catalogs));
        QTRY_COMPARE(banner("catalogUpdateBanner"), QStringLiteral("İşlem kaydedildi."));
        m_client->settle();
        shot(QStringLiteral("price list applied.png"));
        closePopups();

        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        const QJsonObject newest = calls.get(QStringLiteral("/api/v1/catalogs"))
                                       .object.value(QLatin1String("items"))
                                       .toArray()
                                       .first()
                                       .toObject();
        QCOMPARE(
            newest.value(QLatin1String("manufacturer_id")).toString(), QStringLiteral("man-noas"));
        QCOMPARE(
            newest.value(QLatin1String("filename")).toString(), QStringLiteral("noas-nisan.pdf"));
        const QJsonArray entries = calls
                                       .get(QStringLiteral("/api/v1/catalogs/%1/entries")
                                                .arg(newest.value(QLatin1String("id")).toString()))
                                       .object.value(QLatin1String("items"))
                                       .toArray();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).toObject().value(QLatin1String("unit_price")).toString(),
            QStringLiteral("22.5000"));
        QCOMPARE(entries.at(1).toObject().value(QLatin1String("currency")).toString(),
            QStringLiteral("EUR"));
    }

    void refusedWorkbookLeavesNoEarlierReview_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text file")
            << QStringLiteral("sayım.txt.xlsx") << QByteArray("Stok kodu;Miktar\nKBL-NYM-325;12\n");
        QTest::newRow("empty workbook") << QStringLiteral("boş.xlsx") << QByteArray();
    }

    // A preview of a workbook as a final balance, then another file that
    // is refused: under the error nothing of the earlier preview stays (its
    // card, its counts, the sentence of a receipt), and the mode chosen is
    // still the final balance.
    void refusedWorkbookLeavesNoEarlierReview()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        show(ExcelImport);
        QVERIFY(fill(QStringLiteral("importReference"), QStringLiteral("SAYIM-2026-03")));
        preview(workbook());
        QTRY_VERIFY(shown(QStringLiteral("importPlanCard")));
        shot(QStringLiteral("previewed.png"));

        preview(file(name, bytes));
        QTRY_COMPARE(banner("importMessage"),
            QStringLiteral("Geçerli, en fazla 5 MB bir .xlsx dosyası seçin."));
        m_client->settle();
        QCOMPARE(shown(QStringLiteral("importPlanCard")), nullptr);
        const QStringList texts = shownTexts();
        for (const QString &earlier : { QStringLiteral("ÖNİZLEME / UYGULANACAK KAYITLAR"),
                 QStringLiteral("Belge"), QStringLiteral("Planlanan stok satırı"),
                 QStringLiteral("Dosyadaki miktar mevcut stoğa eklenir. Her satırın önceki ve "
                                "sonraki miktarını kontrol edin.") }) {
            QVERIFY2(!texts.contains(earlier), qPrintable(texts.join(QLatin1String(" | "))));
        }
        QVERIFY(shown(QStringLiteral("importNoPreview")));
        QCOMPARE(shown(QStringLiteral("importMode"))->property("currentIndex").toInt(), 0);
        QVERIFY(!shown(QStringLiteral("applyImportButton"))->isEnabled());
        shot(QStringLiteral("refused - %1.png").arg(QLatin1String(QTest::currentDataTag())));
    }

    // A count of the cables in Merkez depo chosen in the Excel import as a
    // workbook of final balances: the review shows each row's stock before
    // and after and the socket's new price, the confirmed apply writes the
    // two movements, and the product list shows the new balances.
    void stockWorkbookAppliesAsPreviewed()
    {
        show(ExcelImport);
        QVERIFY(fill(QStringLiteral("importReference"), QStringLiteral("SAYIM-2026-21")));
        // First with a warehouse that does not exist: its row is named,
        // and nothing can be applied.
        preview(workbook({ { QStringLiteral("KBL-NYM-325"), QStringLiteral("DEPO-9"),
                               QStringLiteral("1260,5") },
            { QStringLiteral("KBL-NYM-315"), QStringLiteral("MERKEZ"), QStringLiteral("700") } }));
        QTRY_VERIFY(shown(QStringLiteral("importErrorsTab")));
        m_client->settle();
        QStringList errors = shownTexts();
        for (const QString &expected : { QStringLiteral("Hatalar (1)"),
                 QStringLiteral("Geçerli (1)"), QStringLiteral("Excel satırı 2"),
                 QStringLiteral("Depo kodu: DEPO-9 kodlu depo yok.") })
            QVERIFY2(errors.contains(expected), qPrintable(errors.join(QLatin1String(" | "))));
        QVERIFY(!shown(QStringLiteral("applyImportButton"))->isEnabled());
        shot(QStringLiteral("stock workbook in error.png"));

        preview(workbook(
            { { QStringLiteral("KBL-NYM-325"), QStringLiteral("MERKEZ"), QStringLiteral("1260,5") },
                { QStringLiteral("KBL-NYM-315"), QStringLiteral("MERKEZ"), QStringLiteral("700") },
                { QStringLiteral("AKS-PRZ-01"), QString(), QString(), QString(), QString(),
                    QString(), QStringLiteral("89,90") } }));
        QTRY_VERIFY(shown(QStringLiteral("importPlanCard")));
        m_client->settle();
        QStringList texts = shownTexts();
        for (const QString &expected : { QStringLiteral("KBL-NYM-325 · Son bakiye"),
                 QStringLiteral("EXCEL SATIRI 2 · MERKEZ · MT"), QStringLiteral("1250.500"),
                 QStringLiteral("1260.500"), QStringLiteral("10.000"),
                 QStringLiteral("KBL-NYM-315 · Son bakiye"), QStringLiteral("-20.000") })
            QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1String(" | "))));
        QVERIFY2(!texts.contains(QStringLiteral("ELK-NYM-325 · Son bakiye")),
            "the review shows rows that the workbook does not hold");
        shot(QStringLiteral("stock workbook previewed.png"));
        // The socket's card, further down the review.
        QQuickItem *review = shown(QStringLiteral("importReviewList"));
        QVERIFY(review);
        QVERIFY(QMetaObject::invokeMethod(review, "positionViewAtEnd"));
        m_client->settle();
        texts = shownTexts();
        QVERIFY2(texts.contains(QStringLiteral("AKS-PRZ-01 · Güncelleme")),
            qPrintable(texts.join(QLatin1String(" | "))));
        QVERIFY2(texts.contains(QStringLiteral("Satış net: 79.9000 → 89.9000")),
            qPrintable(texts.join(QLatin1String(" | "))));
        shot(QStringLiteral("stock workbook card row.png"));

        QVERIFY(press(QStringLiteral("applyImportButton")));
        QVERIFY(opened("importConfirmDialog"));
        m_client->settle();
        shot(QStringLiteral("stock workbook confirm.png"));
        QVERIFY(m_client->press(inPopup("importConfirmDialog", "importConfirmButton")));
        QVERIFY(idle(backend()->imports()));
        QTRY_COMPARE(banner("importMessage"),
            QStringLiteral("Aktarım tamamlandı. 0 ürün açıldı, 1 ürün güncellendi, 2 stok "
                           "hareketi yazıldı."));
        QVERIFY(waitShown(QStringLiteral("importResultCard")));
        m_client->settle();
        shot(QStringLiteral("stock workbook applied.png"));

        // The product list of Merkez depo, read again after the apply.
        show(ProductList);
        QTRY_VERIFY2(shownTexts().contains(QStringLiteral("1260,500 MT"))
                && shownTexts().contains(QStringLiteral("700,000 MT")),
            qPrintable(shownTexts().join(QLatin1String(" | "))));
        m_client->settle();
        shot(QStringLiteral("stock workbook balances.png"));
        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        const QJsonObject newest = calls
                                       .get(QStringLiteral("/api/v1/stock/movements?warehouse_id="
                                                           "wh-merkez&product_id=prd-nym-3x25"))
                                       .object.value(QLatin1String("items"))
                                       .toArray()
                                       .first()
                                       .toObject();
        QCOMPARE(newest.value(QLatin1String("reference_number")).toString(),
            QStringLiteral("SAYIM-2026-21"));
        QCOMPARE(newest.value(QLatin1String("created_by_username")).toString(),
            QStringLiteral("yonetici"));

        show(ExcelImport);
        QVERIFY(press(QStringLiteral("editImportSource")));
        QVERIFY(waitShown(QStringLiteral("chooseImportFile")));
    }

    // A workbook previewed at the size the window opens with and at its
    // least size, valid or with a row in error: the row of "Dosya /
    // ayarları düzelt" and "Tüm satırları uygula" shows whole at once in the
    // first, comes into view with the wheel in the second, and takes a
    // press at its middle; so does every other control of the page.
    void stockWorkbookActionsInReach_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("shownAtOnce");
        QTest::newRow("valid, opening size") << QSize(1280, 820) << true << true;
        QTest::newRow("valid, least size") << QSize(360, 480) << true << false;
        QTest::newRow("in error, opening size") << QSize(1280, 820) << false << true;
        QTest::newRow("in error, least size") << QSize(360, 480) << false << false;
    }
    void stockWorkbookActionsInReach()
    {
        QFETCH(QSize, size);
        QFETCH(bool, valid);
        QFETCH(bool, shownAtOnce);
        show(ExcelImport);
        QVERIFY(m_client->resize(size.width(), size.height()));
        QVERIFY(fill(QStringLiteral("importReference"), QStringLiteral("SAYIM-2026-22")));
        preview(workbook({ { QStringLiteral("KBL-NYM-325"),
            valid ? QStringLiteral("MERKEZ") : QStringLiteral("DEPO-9"),
            QStringLiteral("1260,5") } }));
        QVERIFY(waitShown(
            valid ? QStringLiteral("importPlanCard") : QStringLiteral("importErrorsTab")));
        m_client->settle();
        const QString name
            = QStringLiteral("stock workbook %1 %2x%3")
                  .arg(valid ? QLatin1String("previewed") : QLatin1String("in error"))
                  .arg(size.width())
                  .arg(size.height());
        shot(name + QStringLiteral(".png"));
        QQuickItem *edit = shown(QStringLiteral("editImportSource"));
        QQuickItem *apply = shown(QStringLiteral("applyImportButton"));
        QVERIFY(edit && apply);
        QCOMPARE(edit->property("text").toString(), QStringLiteral("Dosya / ayarları düzelt"));
        QCOMPARE(apply->property("text").toString(), QStringLiteral("Tüm satırları uygula"));
        QCOMPARE(apply->isEnabled(), valid);
        if (shownAtOnce) {
            for (QQuickItem *button : { edit, apply })
                QVERIFY2(WalkSupport::inView(button)
                        && (!button->isEnabled() || WalkSupport::pressReaches(*m_client, button)),
                    qPrintable(button->objectName() + QStringLiteral(" is not in view")));
        }
        const QStringList unreached
            = WalkSupport::actionsOutOfReach(*m_client, m_client->page(ExcelImport));
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(QLatin1String("; "))));

        if (valid) {
            QVERIFY(WalkSupport::wheelIntoReach(*m_client, apply));
            m_client->click(apply);
            QVERIFY(opened("importConfirmDialog"));
            closePopups();
        }
        QVERIFY(WalkSupport::wheelIntoReach(*m_client, edit));
        shot(name + QStringLiteral(" actions.png"));
        m_client->click(edit);
        QVERIFY(waitShown(QStringLiteral("chooseImportFile")));
        QCOMPARE(m_client->page(ExcelImport)->property("step").toInt(), 0);
        QVERIFY(m_client->resize(1280, 900));
    }

    // The cable's second photo archived through its viewer, then the
    // archive opened: the card's header keeps its cover; the archived
    // photo's viewer says why it shows no picture.
    void archiveKeepsTheCover()
    {
        const QVariant cable = QVariantMap { { "id", "prd-nym-3x25" } };
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, cable)));
        QVERIFY(WalkSupport::productCardShown(backend()));
        QTRY_VERIFY(coverDrawn());
        QVERIFY(m_client->press(QStringLiteral("productDetailsTab4")));
        QVERIFY(photosIdle());
        QTRY_VERIFY(shown(QStringLiteral("productPhotoTile1")));

        QVERIFY(m_client->press(shown(QStringLiteral("productPhotoTile1"))));
        QVERIFY(opened("productPhotoDialog"));
        QVERIFY(m_client->press(QStringLiteral("productPhotoRemoveButton")));
        QVERIFY(opened("productPhotoRemoveDialog"));
        QVERIFY(m_client->press(QStringLiteral("productPhotoRemoveConfirm")));
        QVERIFY(closed("productPhotoDialog"));
        QVERIFY(photosIdle());
        QVERIFY(idle(backend()->productDetails()));
        QTRY_VERIFY(coverDrawn());

        QVERIFY(m_client->press(QStringLiteral("productPhotoArchiveButton")));
        QTRY_VERIFY(backend()->photos()->archived());
        QVERIFY(photosIdle());
        QTRY_VERIFY(shown(QStringLiteral("productPhotoTile0")));
        m_client->settle();
        QVERIFY2(coverDrawn(), "the archive took the card's cover away");
        shot(QStringLiteral("archive shown.png"));

        QVERIFY(m_client->press(shown(QStringLiteral("productPhotoTile0"))));
        QVERIFY(opened("productPhotoDialog"));
        QTRY_VERIFY(shown(QStringLiteral("productPhotoArchivedNote")));
        QVERIFY(coverDrawn());
        shot(QStringLiteral("archived photo viewed.png"));
        QVERIFY(m_client->press(QStringLiteral("productPhotoDialogClose")));
        QVERIFY(closed("productPhotoDialog"));

        QVERIFY(m_client->press(QStringLiteral("productPhotoArchiveButton")));
        QTRY_VERIFY(!backend()->photos()->archived());
        QVERIFY(photosIdle());
        QTRY_VERIFY(coverDrawn());
    }
};

QTEST_MAIN(TestImportPhotoScreens)
#include "tst_importphotoscreens.moc"
