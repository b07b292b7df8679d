/*
 * Loads the development server's default fixtures, signs a session in once, and takes one supplier
 * workbook from preview through a page read to its apply. The checks are on the keys and counts in
 * the controller's plan, so a fixture that loses a field or disagrees with its own totals fails
 * here. Server and session rig are shared for the whole run and start in that order, because login
 * needs the address of a server that already listens.
 */
#include "CatalogController.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The supplier workbook as the development server serves it: the preview,
// its pages and its apply, read by the catalog controller, carry what the
// workbook page shows.
class TestCatalogFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;

    // Waits for the controller first and asks the rig second; when the wait runs out, the rig is
    // not asked and the result is false, which the calling QVERIFY reports.
    bool idle(const CatalogController &catalogs)
    {
        return TestSupport::waitUntil([&catalogs] { return !catalogs.busy(); }) && m_rig->drained();
    }

    // A supplier workbook with a row of a stocked product, one to review
    // and one without a price.
    QUrl workbook()
    {
        const QString path = m_files.filePath(QStringLiteral("Tedarikçi şablonu.xlsx"));
        const bool written = TestSupport::writeFile(path,
            DevSampleFiles::supplierWorkbook({
                { "Tedarikçi", "Ürün kodu", "Ürün", "Ortak kategori", "Kaynak fiyat", "Döviz",
                    "Not" },
                { "Marmara Kablo ve Elektrik Malz. Ltd. Şti.", "KBL-NYM-325", "NYM kablo 3x2,5 mm²",
                    "Kablo", "19.40", "TRY", "" },
                { "Marmara Kablo ve Elektrik Malz. Ltd. Şti.", "KBL-NYM-315", "NYM kablo 3x1,5 mm²",
                    "Kablo", "12.10", "TRY", "Makara boyu teyit edilmeli." },
                { "Anadolu Elektrik Toptan A.Ş.", "BGL-DBL-8", "Dübel 8 mm", "Bağlantı elemanları",
                    "", "TRY", "" },
            }));
        // An empty QUrl stands for a workbook that could not be written, so the failure shows in
        // the preview's checks and not as a crash here.
        return written ? QUrl::fromLocalFile(path) : QUrl();
    }

    // Removed with the test object, so the workbook is still on disk when the plan made from it is
    // applied.
    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
        m_rig = std::make_unique<SessionRig>();
        m_rig->session->login(m_dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*m_rig->session));
    }

    // The rig goes before the server it is signed in to: m_dev is a plain member and lives until
    // the test object ends.
    void cleanupTestCase() { m_rig.reset(); }

    void workbookPreviewPagesAndApply()
    {
        CatalogController catalogs(&m_rig->api, m_rig->session.get());
        catalogs.previewWorkbook(workbook(), QStringLiteral("PRICES"));
        QVERIFY(idle(catalogs));
        QCOMPARE(catalogs.message(), QString());
        // A copy of the plan as previewed; the page read below replaces the controller's plan, and
        // the two ids are compared.
        QVariantMap plan = catalogs.plan();
        QCOMPARE(plan.value("kind").toString(), QStringLiteral("SUPPLIER_XLSX"));
        QVERIFY(plan.value("can_apply").toBool());
        for (const char *key : { "product_count", "supplier_count", "category_count", "photo_count",
                 "new_count", "updated_count", "filename" })
            QVERIFY2(plan.value("parameters").toMap().contains(key), key);

        // Believable rows: every key the table and the row facts read, one row
        // with errors and one waiting for a review.
        const QVariantList rows = plan.value("items").toList();
        // Holds only while the whole plan fits on the first page, so the fixture must stay smaller
        // than the default page size for the counts below to cover it.
        QCOMPARE(rows.size(), plan.value("total").toInt());
        int withErrors = 0;
        int inReview = 0;
        for (const QVariant &item : rows) {
            const QVariantMap row = item.toMap();
            for (const char *key : { "excel_row", "supplier", "manufacturer_code", "name",
                     "category", "unit_price", "currency", "source_record_key", "operation",
                     "errors", "warnings", "attributes" })
                QVERIFY2(row.contains(key), key);
            withErrors += row.value("errors").toList().isEmpty() ? 0 : 1;
            inReview += row.value("operation").toString() == QLatin1String("REVIEW") ? 1 : 0;
        }
        // The counts in the plan's head are checked against the rows themselves: two rows with a
        // non-empty error list need an error_count of 2.
        QCOMPARE(withErrors, plan.value("error_count").toInt());
        QCOMPARE(inReview, plan.value("review_count").toInt());
        QVERIFY(withErrors > 0 && inReview > 0);

        catalogs.setPageSize(50);
        catalogs.planPage(1);
        QVERIFY(idle(catalogs));
        QVERIFY(!catalogs.failed());
        // Same id, so changing the page size and reading page 1 stayed within the plan just
        // previewed; the apply below therefore concerns that plan.
        QCOMPARE(catalogs.plan().value("id"), plan.value("id"));

        catalogs.applyPlan();
        QVERIFY(idle(catalogs));
        QVERIFY(!catalogs.pending());
        QCOMPARE(catalogs.message(), QStringLiteral("İşlem kaydedildi."));
        const QVariantMap result = catalogs.plan().value("result").toMap();
        for (const char *key : { "products", "suppliers", "review", "already_imported" })
            QVERIFY2(result.contains(key), key);
    }
};

QTEST_GUILESS_MAIN(TestCatalogFixtures)

#include "tst_catalogfixtures.moc"
