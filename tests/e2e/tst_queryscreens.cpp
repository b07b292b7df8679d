#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "PendingWriteAccess.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Checks, previews and reads that fail, in the main window against the
// development server: the stock movement's unit conversion check and the
// supplier workbook's preview say that they could not be done, never that
// something may have been saved, and are simply asked for again; a plan the
// server no longer knows turns its apply off and says to preview again; a
// report past its deadline says that the server did not answer in time; and
// the pricing calculator's own refusal shows in the calculator while a write
// of the catalogs page is held. The pictures are written to
// test-artifacts/query-failures/ in the build folder.
class TestQueryScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestQueryScreens()
        : WalkSupport::WindowFixture("query-failures")
    {
    }

private:
    static constexpr int SupplierImport = 26;
    static constexpr int Catalogs = 23;
    const QString kMaySaved = QStringLiteral("kaydedilmiş olabilir");
    const QString kLate = QStringLiteral("Sunucu zamanında yanıt vermedi. Biraz sonra yeniden deneyin.");

    // Requests of this method to paths that start with this prefix get
    // `m_answer`, or the server's own answer `m_delayMs` later.
    QByteArray m_method;
    QString m_prefix;
    FakeResponse m_answer;
    bool m_replace = false;
    int m_delayMs = 0;
    QTemporaryDir m_files;

    void answerWith(const QByteArray &method, const QString &prefix, const FakeResponse &answer)
    {
        m_method = method;
        m_prefix = prefix;
        m_answer = answer;
        m_replace = true;
        m_delayMs = 0;
    }
    void answerLate(const QByteArray &method, const QString &prefix, int delayMs)
    {
        m_method = method;
        m_prefix = prefix;
        m_replace = false;
        m_delayMs = delayMs;
    }
    void answerAsServer() { m_prefix.clear(); }

    ApiClient &api() const { return ControllerTestAccess::api(*backend()); }

    QUrl workbook() const
    {
        const QString path = m_files.filePath(QStringLiteral("Tedarikçi şablonu.xlsx"));
        const bool written = TestSupport::writeFile(path,
            DevSampleFiles::supplierWorkbook({
                { "Tedarikçi", "Ürün kodu", "Ürün", "Ortak kategori", "Kaynak fiyat", "Döviz",
                    "Not" },
                { "Marmara Kablo ve Elektrik Malz. Ltd. Şti.", "KBL-NYM-325",
                    "NYM kablo 3x2,5 mm²", "Kablo", "19.40", "TRY", "" },
            }));
        return written ? QUrl::fromLocalFile(path) : QUrl();
    }

    // The supplier workbook page with the workbook chosen.
    void workbookChosen()
    {
        show(SupplierImport);
        QVERIFY(idle(backend()->catalogs()));
        QVERIFY(m_client->answerChooser(QStringLiteral("supplierWorkbookChooser"), workbook()));
        QVERIFY(press(QStringLiteral("supplierWorkbookChoose")));
        QTRY_VERIFY(shown(QStringLiteral("supplierWorkbookPreview"))->isEnabled());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (m_prefix.isEmpty() || request.method != m_method
                    || !request.path.startsWith(m_prefix))
                    return answer;
                if (m_replace)
                    return m_answer;
                FakeResponse late = answer;
                late.delayMs = m_delayMs;
                return late;
            });
    }

    void cleanup()
    {
        answerAsServer();
        api().setDeadlineLimit(0);
        shotIfFailed();
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // "Kontrol et" of a manual receipt whose conversion check lost its
    // answer: the check says it could not be done, nothing is held, no
    // confirmation opens and the check is offered again.
    void conversionCheckFails()
    {
        QQuickItem *page = openManualReceipt(QStringLiteral("prd-nym-3x25"));
        QVERIFY(page);
        QVERIFY(fill(QStringLiteral("stockQuantity"), QStringLiteral("2")));
        const int before = writes();
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/stock/conversion"));
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(idle(backend()->packaging()));
        QTRY_VERIFY(!banner("stockCheckBanner").isEmpty());
        const QString said = banner("stockCheckBanner");
        QVERIFY2(!said.contains(kMaySaved), qPrintable(said));
        QCOMPARE(said,
            QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin."));
        QVERIFY(!backend()->inventory()->property("movementPending").toBool());
        QVERIFY(!shown(QStringLiteral("retryStockButton")));
        QVERIFY(!openPopups().contains(QStringLiteral("stockConfirmDialog")));
        QTRY_VERIFY(shown(QStringLiteral("submitStockButton"))->isEnabled());
        QCOMPARE(writes(), before + 1); // the check, and no movement
        shot(QStringLiteral("conversion check lost.png"));

        // Asked again, it goes through.
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(opened("stockConfirmDialog"));
        closePopups();
    }

    // A supplier workbook's preview past its deadline: the server did not
    // answer in time; the preview is not held, and is simply asked again.
    void workbookPreviewPastItsDeadline()
    {
        workbookChosen();
        CatalogController *catalogs = backend()->catalogs();
        api().setDeadlineLimit(1500);
        answerLate("POST", QStringLiteral("/api/v1/catalogs/imports/xlsx"), 4000);
        QVERIFY(press(QStringLiteral("supplierWorkbookPreview")));
        QTRY_VERIFY_WITH_TIMEOUT(!catalogs->busy(), 10000);
        QTRY_COMPARE(banner("supplierWorkbookBanner"), kLate);
        QVERIFY(!catalogs->pending());
        QVERIFY(!shown(QStringLiteral("supplierWorkbookRetry")));
        QVERIFY(shown(QStringLiteral("supplierWorkbookPreview"))->isEnabled());
        shot(QStringLiteral("workbook preview late.png"));

        api().setDeadlineLimit(0);
        answerAsServer();
        QVERIFY(press(QStringLiteral("supplierWorkbookPreview")));
        QVERIFY(idle(catalogs));
        QTRY_VERIFY(shown(QStringLiteral("supplierWorkbookApply")));
        QVERIFY(banner("supplierWorkbookBanner").isEmpty());
    }

    // The workbook's preview at the window's least size: its first row
    // comes into reach with the wheel and opens its review.
    void workbookRowsAtLeastSize()
    {
        workbookChosen();
        QVERIFY(press(QStringLiteral("supplierWorkbookPreview")));
        QVERIFY(idle(backend()->catalogs()));
        QTRY_VERIFY(shown(QStringLiteral("supplierWorkbookApply")));
        QVERIFY(m_client->resize(360, 480));
        m_client->settle();
        QQuickItem *first = waitShown(QStringLiteral("supplierWorkbookTableOpen0"));
        QVERIFY(first);
        QVERIFY(WalkSupport::wheelIntoReach(*m_client, first));
        shot(QStringLiteral("workbook preview 360x480.png"));
        m_client->click(first);
        QVERIFY(opened("supplierWorkbookRowFacts"));
        closePopups();
        QVERIFY(m_client->resize(1280, 900));
    }

    // The workbook's plan applied after the server dropped it: nothing was
    // applied, the apply is off, and the page says to preview again.
    void planGoneTurnsItsApplyOff()
    {
        CatalogController *catalogs = backend()->catalogs();
        if (!shown(QStringLiteral("supplierWorkbookApply"))) {
            workbookChosen();
            QVERIFY(press(QStringLiteral("supplierWorkbookPreview")));
            QVERIFY(idle(catalogs));
        }
        QQuickItem *apply = waitShown(QStringLiteral("supplierWorkbookApply"));
        QVERIFY(apply);
        QTRY_VERIFY(apply->isEnabled());
        answerWith("POST", QStringLiteral("/api/v1/catalogs/imports/xlsx/"),
            FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı.")));
        QVERIFY(press(QStringLiteral("supplierWorkbookApply")));
        QVERIFY(opened("supplierWorkbookReview"));
        QVERIFY(m_client->press(inPopup("supplierWorkbookReview", "supplierWorkbookConfirm")));
        QVERIFY(idle(catalogs));
        QTRY_COMPARE(banner("supplierWorkbookBanner"),
            QStringLiteral("Bu önizleme sunucuda artık yok; uygulamanız hiçbir değişiklik yapmadı. "
                           "Önizlemeyi yeniden yapıp sonra uygulayın."));
        QVERIFY(!catalogs->pending());
        QVERIFY(!apply->isEnabled());
        QVERIFY(shown(QStringLiteral("supplierWorkbookPreview"))->isEnabled());
        shot(QStringLiteral("plan gone.png"));
    }

    // The cost report read past its deadline: the server did not answer in
    // time, not that the connection failed.
    void reportPastItsDeadline()
    {
        show(15);
        QQuickItem *page = m_client->page(15);
        QVERIFY(page);
        QVERIFY(idle(backend()->reports()));
        page->setProperty("reportType", 2);
        page->setProperty("warehouse",
            QVariantMap { { QStringLiteral("id"), QStringLiteral("wh-merkez") },
                { QStringLiteral("name"), QStringLiteral("Merkez depo") } });
        page->setProperty("dirty", true);
        api().setDeadlineLimit(1500);
        answerLate("GET", QStringLiteral("/api/v1/reports/"), 4000);
        QVERIFY(press(QStringLiteral("reportRefreshButton")));
        QTRY_VERIFY_WITH_TIMEOUT(banner("reportBanner").contains(kLate), 10000);
        QVERIFY2(!banner("reportBanner").contains(QStringLiteral("Bağlantıyı kontrol")),
            qPrintable(banner("reportBanner")));
        shot(QStringLiteral("cost report late.png"));
    }

    // While the catalogs page holds a code link of unknown outcome, the
    // pricing calculator of an entry answered with prices below zero says
    // so in itself; the page below keeps the held link's sentence alone.
    void calculatorRefusalInItself()
    {
        QVERIFY(holdNoasCodeLink());
        CatalogController *catalogs = backend()->catalogs();
        const QString held = catalogs->message();

        QQuickItem *calculatorButton = inPopup("catalogEntryDialog", "catalogEntryCalculator");
        QVERIFY(calculatorButton && calculatorButton->isEnabled());
        clickMiddle(calculatorButton);
        QVERIFY(opened("pricingCalculator"));
        QQuickItem *calculate = inPopup("pricingCalculator", "ladderCalculate");
        QQuickItem *markup = inPopup("pricingCalculator", "ladderMarkup");
        QVERIFY(calculate && markup);
        if (markup->property("text").toString().isEmpty())
            markup->setProperty("text", QStringLiteral("50"));
        QQuickItem *rate = inPopup("pricingCalculator", "catalogCalcFxRate");
        if (rate && rate->isVisible() && !calculate->isEnabled()) {
            rate->forceActiveFocus();
            typeKeys(QStringLiteral("36.5"));
        }
        QTRY_VERIFY(calculate->isEnabled());
        answerWith("POST", QStringLiteral("/api/v1/catalogs/prices/example"),
            FakeResponse::json(QJsonObject { { "purchase_price_net", "-1.25" },
                { "purchase_price_gross", "-1.50" }, { "card_price_net", "-1.8750" },
                { "card_price_gross", "-2.25" }, { "cash_price_net", "-1.6875" },
                { "cash_price_gross", "-2.03" }, { "gross_margin_percent", "33.33" } }));
        clickMiddle(calculate);
        const QString refusal
            = QStringLiteral("Hesaplanan satış fiyatı sıfır veya eksi çıktı; kullanılamaz. "
                             "Tedarikçi indirimini, kâr oranını ve peşin indirimini kontrol edin.");
        QTRY_COMPARE(inPopup("pricingCalculator", "ladderBanner")->property("text").toString(),
            refusal);
        QVERIFY(inPopup("pricingCalculator", "ladderBanner")->isVisible());
        QCOMPARE(inPopup("pricingCalculator", "ladderBanner")->property("severity").toString(),
            QStringLiteral("error"));
        // The held link's sentence stays as it was, without the refusal.
        QVERIFY(catalogs->pending());
        QCOMPARE(catalogs->message(), held);
        shot(QStringLiteral("calculator refusal while held.png"));
        closePopups();
        answerAsServer();
        QVERIFY(press(QStringLiteral("catalogRetry")));
        QTRY_VERIFY(!catalogs->pending());
    }
};

QTEST_MAIN(TestQueryScreens)
#include "tst_queryscreens.moc"
