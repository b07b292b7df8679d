#include "AppController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "PhotoController.h"
#include "ProductDetailsController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// What stays on screen after a step that shows nothing new, in a real window
// against the development server: a workbook refused by the Excel import
// leaves no review of an earlier preview under its error, and the product
// card's photo archive leaves the card's cover as it is and says why it
// shows no picture of an archived photo. The pictures go to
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
    static constexpr int ExcelImport = 6;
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
    QUrl workbook() const
    {
        QFile in(DevServer::defaultFixtures()
            + QStringLiteral("/resources/GET/api/v1/imports/template.xlsx"));
        return in.open(QIODevice::ReadOnly) ? file(QStringLiteral("sayım.xlsx"), in.readAll())
                                            : QUrl();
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

    void refusedWorkbookLeavesNoEarlierReview_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text file") << QStringLiteral("sayım.txt.xlsx")
                                   << QByteArray("Stok kodu;Miktar\nKBL-NYM-325;12\n");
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
