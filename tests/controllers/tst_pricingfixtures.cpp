/*
 * Runs one CatalogController through its pricing calls against a DevServer that holds the default
 * fixtures. The session, the controller and the server's data are shared by all tests, which Qt
 * Test runs in declaration order. Most tests start a request, wait in idle() and then read the
 * controller's properties; thumbnails are waited for by their own condition. Price changes go
 * through two steps, a preview that leaves a plan in the controller and applyPlan(), which acts on
 * that plan.
 */
#include "CatalogController.h"
#include "DevServer.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The pricing reads as the development server serves them: the price example
// of the calculator, the product card's sale prices with their cover
// thumbnail, a code resolved to that product, and the supplier worksheet with
// its plans, discount and category rule.
class TestPricingFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;
    std::unique_ptr<CatalogController> m_catalogs;

    // Waits for the controller first and for the rig after it. If the controller stays busy until
    // the wait gives up, the && skips drained() and the result is false, so callers wrap it in
    // QVERIFY to stop the test there.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !m_catalogs->busy(); }) && m_rig->drained();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
        m_rig = std::make_unique<SessionRig>();
        m_catalogs = std::make_unique<CatalogController>(&m_rig->api, m_rig->session.get());
        m_rig->session->login(m_dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*m_rig->session));
    }

    void cleanupTestCase()
    {
        // The controller was built on the rig's api and session, so it is released before them.
        m_catalogs.reset();
        m_rig.reset();
    }

    void priceExampleCarriesItsRequest()
    {
        // The amounts are passed as decimal text. The checks below ask only that each result is
        // filled in, not for particular prices, and that the request comes back with the example.
        m_catalogs->calculate({ { "catalog_price", "0.62" }, { "markup_rate", "50" } });
        QVERIFY(idle());
        const QVariantMap example = m_catalogs->example();
        for (const char *key : { "purchase_price_net", "purchase_price_gross", "card_price_net",
                 "card_price_gross", "cash_price_net", "cash_price_gross", "gross_margin_percent" })
            QVERIFY2(!example.value(key).toString().isEmpty(), key);
        QVERIFY(!example.value("request").toMap().isEmpty());
    }

    void salePricesWithTheirThumbnail()
    {
        m_catalogs->loadPrices(QStringLiteral("prd-nym-3x25"));
        // The wait is for the thumbnail, not for idle(), because the picture is what this test
        // needs last; the prices are read afterwards and must be there by then.
        QVERIFY(TestSupport::waitUntil(
            [this] { return m_catalogs->thumbnails().contains("prd-nym-3x25"); }));
        const QVariantMap prices = m_catalogs->prices();
        QCOMPARE(prices.value("product_id").toString(), QStringLiteral("prd-nym-3x25"));
        QVERIFY(!prices.value("catalog_prices").toList().isEmpty());
        // These are the three bytes a JPEG file starts with, so a text or error body in place of
        // the picture fails here.
        QVERIFY(TestSupport::pictureBytes(
            m_catalogs->thumbnails().value("prd-nym-3x25").toString())
                    .startsWith("\xFF\xD8\xFF"));
    }

    void supplierWorksheetWithCovers()
    {
        m_catalogs->loadWorksheet(QString(), QStringLiteral("sup-anadolu-elektrik"));
        QVERIFY(idle());
        const QVariantMap sheet = m_catalogs->data();
        QCOMPARE(sheet.value("scope").toString(), QStringLiteral("ALL"));
        QCOMPARE(sheet.value("supplier_id").toString(), QStringLiteral("sup-anadolu-elektrik"));
        QVERIFY(sheet.value("currencies").toStringList().contains(QStringLiteral("USD")));
        QVERIFY(!sheet.value("general_rule").toMap().isEmpty());
        // Each flag gathers one finding over all rows: a single row without a product, one pending
        // and one with errors are enough for the first three, while a single row with a quantity
        // spoils the last. An empty list fails as well, since the first three then stay false.
        bool unlinked = false, pending = false, erroneous = false, counted = false;
        for (const QVariant &entry : sheet.value("items").toList()) {
            const QVariantMap row = entry.toMap();
            unlinked |= row.value("product_id").isNull();
            pending |= row.value("catalog_pending").toBool();
            erroneous |= !row.value("errors").toList().isEmpty();
            counted |= !row.value("observed_quantity").toString().isEmpty();
        }
        // Without a warehouse no stock is shown.
        QVERIFY(unlinked && pending && erroneous && !counted);
        // The count has to be exactly four: with three or five thumbnails the condition does not
        // hold.
        QVERIFY(TestSupport::waitUntil([this] { return m_catalogs->thumbnails().size() == 4; }));

        // In a warehouse, its stock: the cable's 1250,5 m in Merkez depo.
        m_catalogs->loadWorksheet(QString(), QStringLiteral("sup-anadolu-elektrik"), QString(), 1,
            QString(), QStringLiteral("wh-merkez"));
        QVERIFY(idle());
        // Stays empty if the product has no row in the sheet, so the comparison below also fails
        // when the row is missing. Quantities come as text with three decimals, 1250,5 as
        // "1250.500".
        QString cable;
        for (const QVariant &entry : m_catalogs->data().value("items").toList()) {
            if (entry.toMap().value("product_id") == QStringLiteral("prd-nym-3x25"))
                cable = entry.toMap().value("observed_quantity").toString();
        }
        QCOMPARE(cable, QStringLiteral("1250.500"));

        // With a catalogue named, the sheet also tells its manufacturer; the calls above leave the
        // catalogue empty and the first one gets the scope ALL.
        m_catalogs->loadWorksheet(
            QStringLiteral("cat-oztas-2026"), QStringLiteral("sup-anadolu-elektrik"));
        QVERIFY(idle());
        QCOMPARE(m_catalogs->data().value("manufacturer_id").toString(),
            QStringLiteral("man-oztas-kablo"));
    }

    void worksheetPlansPreviewAndApply()
    {
        // One spy counts over both plans, so the size goes from 1 to 2. A preview that emitted
        // saved() would break these counts.
        QSignalSpy saved(m_catalogs.get(), &CatalogController::saved);
        m_catalogs->previewPrices({ { "supplier_id", "sup-anadolu-elektrik" } });
        QVERIFY(idle());
        QCOMPARE(m_catalogs->plan().value("kind").toString(), QStringLiteral("PRICES"));
        QVERIFY(m_catalogs->plan().value("error_count").toInt() > 0);
        // The rows with errors are skipped, the others repriced.
        const int priced = m_catalogs->plan().value("total").toInt()
            - m_catalogs->plan().value("error_count").toInt();
        QVERIFY(priced > 0);
        // Takes no argument and works on the plan the controller holds, so the preview has to be
        // finished before this call.
        m_catalogs->applyPlan();
        QVERIFY(idle());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(m_catalogs->plan().value("result").toMap().value("updated").toInt(), priced);

        // This preview replaces the price plan, which the change of kind from PRICES to
        // QUICK_STOCK shows. The inner list and map name their types because nested braces alone
        // would not tell QVariant what to build.
        m_catalogs->previewShelf(
            { { "supplier_id", "sup-anadolu-elektrik" }, { "warehouse_id", "wh-merkez" },
                { "rows",
                    QVariantList { QVariantMap { { "product_id", "prd-cat6" },
                        { "unit_id", "unit-rulo" }, { "counted_quantity", "12" } } } } });
        QVERIFY(idle());
        QCOMPARE(m_catalogs->plan().value("kind").toString(), QStringLiteral("QUICK_STOCK"));
        m_catalogs->applyPlan();
        QVERIFY(idle());
        QCOMPARE(saved.size(), 2);
        QCOMPARE(m_catalogs->message(), QStringLiteral("Raf sayımı kaydedildi: SAY-2026-0009"));
    }

    void supplierDiscountAndCategoryRule()
    {
        // The discount is reported by a signal of its own, so it is counted apart from saved().
        // The spy must exist before the call to catch it.
        QSignalSpy discount(m_catalogs.get(), &CatalogController::supplierDiscountSaved);
        m_catalogs->saveSupplierDiscount(
            QStringLiteral("sup-anadolu-elektrik"), QStringLiteral("42.5"), 3);
        QVERIFY(idle());
        QCOMPARE(discount.size(), 1);
        m_catalogs->loadRule(QStringLiteral("sup-anadolu-elektrik"),
            QStringLiteral("man-oztas-kablo"), QString(), QStringLiteral("Kablo"));
        QVERIFY(idle());
        QCOMPARE(m_catalogs->rule().value("category").toString(), QStringLiteral("Kablo"));
    }

    void codeResolvesToTheProduct()
    {
        // Filled only by the signal, which is connected before the request starts. If the code
        // resolves to nothing and no signal comes, the map stays empty and the id comparison
        // fails.
        QVariantMap product;
        connect(m_catalogs.get(), &CatalogController::productResolved, this,
            [&product](const QVariantMap &resolved) { product = resolved; });
        m_catalogs->resolveCode(QStringLiteral("8691234500019"));
        QVERIFY(idle());
        QCOMPARE(product.value("id").toString(), QStringLiteral("prd-nym-3x25"));
    }
};

QTEST_GUILESS_MAIN(TestPricingFixtures)

#include "tst_pricingfixtures.moc"
