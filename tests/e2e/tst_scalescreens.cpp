#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServerCalls.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "ImportController.h"
#include "PhotoController.h"
#include "ReportsController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// A trading company's afternoon in a real window, against the development
// server, as a person goes through it: a catalog JSON of 40 000 items (some
// 9 MB, more than the server's 200 000 values of a request) taken through
// the catalogs page, their stock given by a workbook of 500 rows, then a
// workbook of 12 rows, the cost report, and a photo of 2048 × 2048 in PNG
// (some 3,3 MB) added to a product's gallery. Each step the person waits
// for is answered in a share of the time the catalog of 40 000 items took
// in the same run, and each is taken. The pictures go to
// test-artifacts/scale/.
class TestScaleScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestScaleScreens()
        : WalkSupport::WindowFixture("scale")
    {
    }

private:
    static constexpr int ExcelImport = 6;
    static constexpr int Reports = 15;
    static constexpr int ProductCard = 17;
    static constexpr int Catalogs = 23;
    static constexpr int Items = 40000;
    QTemporaryDir m_files;

    // How long the window took to apply the catalog of 40 000 items, from
    // the press to its sentence: the unit the later steps of the same run
    // are measured against, so that a loaded machine slows all alike. -1
    // until the catalog was applied.
    qint64 m_catalogApplied = -1;

    // `took` is within `share` of the catalog's apply (when it ran first).
    bool withinShare(qint64 took, int share) const
    {
        return took >= 0 && (m_catalogApplied < 0 || took * share <= m_catalogApplied);
    }

    static QString code(int n) { return QStringLiteral("OL-%1").arg(n, 6, 10, QLatin1Char('0')); }

    QUrl file(const QString &name, const QByteArray &bytes) const
    {
        QFile out(m_files.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QUrl();
        return QUrl::fromLocalFile(out.fileName());
    }

    // A stock workbook of `rows` of the catalog's codes from `first`, into
    // Merkez depo.
    QUrl workbook(const QString &name, int first, int rows) const
    {
        QList<QStringList> sheet { DevStockImports::headings() };
        for (int n = first; n < first + rows; ++n)
            sheet.append({ code(n), QStringLiteral("MERKEZ"), QString::number(20 + n % 30) });
        return file(name, DevXlsx::workbook(QStringLiteral("Stok"), sheet));
    }

    // The Excel import of `chosen` under `reference`, previewed and then
    // applied as a person confirms it: how long the apply took.
    qint64 importStock(const QString &reference, const QUrl &chosen)
    {
        show(ExcelImport);
        if (!fill(QStringLiteral("importReference"), reference)
            || !m_client->answerChooser(QStringLiteral("importFileDialog"), chosen)
            || !press(QStringLiteral("chooseImportFile"))
            || !press(QStringLiteral("previewImportButton")) || !idle(backend()->imports())
            || !waitShown(QStringLiteral("importPlanCard")))
            return -1;
        m_client->settle();
        shot(reference + QStringLiteral(" previewed.png"));
        if (!press(QStringLiteral("applyImportButton")) || !opened("importConfirmDialog"))
            return -1;
        QElapsedTimer took;
        took.start();
        if (!m_client->press(inPopup("importConfirmDialog", "importConfirmButton"))
            || !idle(backend()->imports()) || !waitShown(QStringLiteral("importResultCard")))
            return -1;
        const qint64 elapsed = took.elapsed();
        m_client->settle();
        shot(reference + QStringLiteral(" applied.png"));
        return elapsed;
    }

    // A PNG of `width` × `height` with a camera's grain, as a person's photo
    // saved as PNG weighs.
    static QByteArray photoPng(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int shade = int(noise.bounded(8));
                line[x]
                    = qRgb((x / 16 + shade) & 0xFF, (y / 12 + shade) & 0xFF, (x + y) / 28 & 0xFF);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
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

    void cleanup()
    {
        shotIfFailed();
        closePopups();
    }

    // The manufacturer's catalog of 40 000 items chosen in the catalogs
    // page's update: previewed with every item, and applied as 40 000 new
    // product cards.
    void catalogOf40000ItemsIsTaken()
    {
        QJsonArray items;
        for (int n = 1; n <= Items; ++n)
            items.append(QJsonObject { { "manufacturer_code", code(n) },
                { "name", QStringLiteral("Ölçek ürünü %1").arg(n) }, { "unit_price", "12,50" },
                { "currency", "TRY" }, { "unit_code", "ADET" }, { "category", "Aydınlatma" } });
        const QByteArray json = QJsonDocument(
            QJsonObject { { "manufacturer_code", "NOAS" }, { "title", "NOAS 2026 yaz kataloğu" },
                { "price_basis", "NET" }, { "currency", "TRY" },
                { "items",
                    items } }).toJson(QJsonDocument::Indented);
        QVERIFY2(json.size() > 8 * 1024 * 1024, qPrintable(QString::number(json.size())));
        const QUrl chosen = file(QStringLiteral("noas-yaz.json"), json);

        CatalogController *catalogs = backend()->catalogs();
        show(Catalogs);
        QVERIFY(idle(catalogs));
        QVERIFY(press(QStringLiteral("catalogUpdate")));
        QVERIFY(opened("catalogUpdateSetup"));
        QVERIFY(press(QStringLiteral("catalogUpdateManufacturerOpen")));
        QVERIFY(fill(QStringLiteral("catalogUpdateManufacturerSearch"), QStringLiteral("NOAS")));
        QVERIFY(waitShown(QStringLiteral("catalogUpdateManufacturerRow0")));
        QVERIFY(press(QStringLiteral("catalogUpdateManufacturerRow0")));
        QVERIFY(m_client->answerChooser(QStringLiteral("catalogUpdateChooser"), chosen));
        QElapsedTimer took;
        took.start();
        QVERIFY(press(QStringLiteral("catalogUpdateChoose")));
        // The preview opens when the file's plan is back: some seconds.
        QVERIFY(TestSupport::waitUntil(
            [this] {
                QObject *preview = popup("catalogUpdatePreview");
                return preview && preview->property("visible").toBool();
            },
            60000));
        QVERIFY(idle(catalogs, 60000));
        const qint64 previewed = took.elapsed();
        QCOMPARE(catalogs->plan().value(QStringLiteral("total")).toInt(), Items);
        m_client->settle();
        const QStringList texts = shownTexts();
        QVERIFY2(texts.contains(QStringLiteral("NOAS 2026 yaz kataloğu")),
            qPrintable(texts.join(QLatin1String(" | "))));
        shot(QStringLiteral("catalog of 40 000 previewed.png"));

        took.restart();
        QVERIFY(m_client->press(inPopup("catalogUpdatePreview", "catalogUpdateApply")));
        QVERIFY(idle(catalogs, 60000));
        QTRY_COMPARE(banner("catalogUpdateBanner"), QStringLiteral("İşlem kaydedildi."));
        const qint64 applied = took.elapsed();
        m_client->settle();
        shot(QStringLiteral("catalog of 40 000 applied.png"));
        closePopups();
        // Some seconds of a file of 40 000 rows, most of them apart from the
        // window's requests: its apply, which makes 40 000 product cards,
        // costs about what its preview does.
        const QString measured
            = QStringLiteral("catalog of %1 applied in %2 ms, previewed in %3 ms")
                  .arg(Items)
                  .arg(applied)
                  .arg(previewed);
        QVERIFY2(TestSupport::inTime(applied <= 3 * previewed, measured), qPrintable(measured));
        m_catalogApplied = applied;

        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        QCOMPARE(calls.get(QStringLiteral("/api/v1/products?search=%1&page=1").arg(code(Items)))
                     .object.value(QLatin1String("total"))
                     .toInt(),
            1);
    }

    // Their stock, a workbook of the client's 500 rows, and then a count of
    // 12: each applied in half the catalog's time at most, as its
    // rows are fewer; one that looks each row up through the whole store
    // takes many times the catalog's.
    void stockWorkbooksAreAppliedInTheirRowsTime()
    {
        const qint64 five = importStock(
            QStringLiteral("IRS-OLCEK-500"), workbook(QStringLiteral("stok-500.xlsx"), 1, 500));
        QVERIFY(five >= 0);
        const QString fiveTook = QStringLiteral("500 rows in %1 ms, the catalog %2 ms")
                                     .arg(five)
                                     .arg(m_catalogApplied);
        QVERIFY2(TestSupport::inTime(withinShare(five, 2), fiveTook), qPrintable(fiveTook));
        // "Yeni aktarım" for the next file.
        QVERIFY(press(QStringLiteral("editImportSource")));
        const qint64 twelve = importStock(
            QStringLiteral("SAYIM-OLCEK-12"), workbook(QStringLiteral("sayim-12.xlsx"), 1001, 12));
        QVERIFY(twelve >= 0);
        const QString twelveTook = QStringLiteral("12 rows in %1 ms, the catalog %2 ms")
                                       .arg(twelve)
                                       .arg(m_catalogApplied);
        QVERIFY2(TestSupport::inTime(withinShare(twelve, 2), twelveTook), qPrintable(twelveTook));
    }

    // "03 · Maliyet", the cost report of every movement, within half of
    // the catalog's time.
    void costReportInARequestsTime()
    {
        ReportsController *reports = backend()->reports();
        show(Reports);
        QVERIFY(idle(reports));
        QVERIFY(press(QStringLiteral("reportTab2")));
        QVERIFY(idle(reports));
        // The month of the business day, on which the server stamped the
        // afternoon's movements.
        QVERIFY(press(QStringLiteral("reportFiltersButton")));
        QVERIFY(fill(QStringLiteral("reportStartDate"), QStringLiteral("2026-03-01")));
        QVERIFY(fill(QStringLiteral("reportEndDate"), QStringLiteral("2026-03-31")));
        QElapsedTimer took;
        took.start();
        QVERIFY(press(QStringLiteral("reportApplyButton")));
        QVERIFY(TestSupport::waitUntil([reports] {
            return !reports->busy()
                && reports->report().value(QStringLiteral("kind")).toString()
                == QLatin1String("movements")
                && reports->report().value(QStringLiteral("total")).toInt() >= 512;
        }));
        const qint64 elapsed = took.elapsed();
        m_client->settle();
        shot(QStringLiteral("cost report.png"));
        const QString measured = QStringLiteral("cost report in %1 ms, the catalog %2 ms")
                                     .arg(elapsed)
                                     .arg(m_catalogApplied);
        QVERIFY2(TestSupport::inTime(withinShare(elapsed, 2), measured), qPrintable(measured));
        QVERIFY(reports->report().value(QStringLiteral("total")).toInt() >= 512);
    }

    // A photo of 2048 × 2048 saved as PNG, added on a product's photos tab.
    void pngPhotoIsTaken()
    {
        const QByteArray png = photoPng(2048, 2048);
        QVERIFY2(png.size() > 3 * 1024 * 1024 && png.size() <= 5 * 1024 * 1024,
            qPrintable(QString::number(png.size())));
        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        const QJsonObject product
            = calls.get(QStringLiteral("/api/v1/products?search=%1&page=1").arg(code(7)))
                  .object.value(QLatin1String("items"))
                  .toArray()
                  .first()
                  .toObject();
        QVERIFY(!product.isEmpty());
        const QVariant card = product.toVariantMap();
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductCard", Q_ARG(QVariant, card)));
        QTRY_VERIFY(m_client->page(ProductCard)->isVisible());
        PhotoController *photos = backend()->photos();
        QVERIFY(press(QStringLiteral("productDetailsTab4")));
        QVERIFY(idle(photos));
        QTRY_VERIFY(photos->gallery().contains(QStringLiteral("version")));
        QVERIFY(m_client->answerChooser(QStringLiteral("productPhotoFileDialog"),
            file(QStringLiteral("raf fotoğrafı.png"), png)));
        QVERIFY(press(QStringLiteral("productPhotoUploadButton")));
        QVERIFY(TestSupport::waitUntil(
            [photos] { return !photos->busy() && !photos->pending(); }, 60000));
        QVERIFY2(!photos->failed(), qPrintable(photos->message()));
        QTRY_COMPARE(photos->gallery().value(QStringLiteral("total")).toInt(), 1);
        QTRY_VERIFY(waitShown(QStringLiteral("productPhotoTile0")));
        QTRY_VERIFY(!photos->images().isEmpty() && !photos->images().first().toString().isEmpty());
        m_client->settle();
        shot(QStringLiteral("png photo taken.png"));
        const QVariantMap photo
            = photos->gallery().value(QStringLiteral("items")).toList().first().toMap();
        QCOMPARE(photo.value(QStringLiteral("width")).toInt(), 2048);
        QCOMPARE(photo.value(QStringLiteral("height")).toInt(), 2048);
    }
};

QTEST_MAIN(TestScaleScreens)
#include "tst_scalescreens.moc"
