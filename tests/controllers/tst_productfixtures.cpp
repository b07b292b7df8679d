/*
 * Drives the product, reference data, packaging and inventory controllers against one running
 * development server session and checks that its fixtures answer with the keys and values listed
 * here. The session is started once and shared, and nothing resets it between tests, so order
 * matters: packagingLists compares an exact list of codes and has to run before packagingWrites,
 * which adds a packaging and activates another. Qt Test runs the slots in the order they are
 * declared. Each test builds its own controllers on the shared rig, issues a call, waits with
 * idle() and then reads the controller's state.
 */
#include "DevServerSession.h"
#include "InventoryController.h"
#include "PackagingController.h"
#include "ProductDetailsController.h"
#include "ReferenceController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The product card, the reference data lists and the packagings as the
// development server serves them: every read and write the controllers make
// of its fixtures succeeds and carries what the pages show.
class TestProductFixtures : public QObject
{
    Q_OBJECT

private:
    DevServerSession m_server;

    // Polls the given predicate until it turns false, then asks the rig whether it has drained.
    // The && keeps that order: a controller that stays busy until the wait gives up returns false
    // without asking the rig. The result is a bool so that the caller can wrap it in QVERIFY and
    // stop at its own line.
    bool idle(const std::function<bool()> &busy)
    {
        return TestSupport::waitUntil([&busy] { return !busy(); }) && m_server.rig->drained();
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failure here makes Qt Test skip the test functions, so none of them reaches for
        // m_server.rig after a start that did not work.
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void cleanupTestCase() { m_server.rig.reset(); }

    void productCardSections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("keys"); // of every record
        QTest::newRow("stock") << "stock"
                               << QStringList { "warehouse_code", "warehouse_name", "quantity",
                                      "unit_code", "stock_state", "is_active" };
        QTest::newRow("purchases")
            << "purchases"
            << QStringList { "supplier_name", "receipt_no", "quantity", "unit_cost_net",
                   "grand_total", "warehouse_code", "reversed" };
        QTest::newRow("movements")
            << "movements" << QStringList { "movement_type", "warehouse_code", "quantity_delta" };
        QTest::newRow("sales") << "sales"
                               << QStringList { "customer_name", "document_no", "quantity",
                                      "unit_price_net", "net_total", "grand_total" };
        QTest::newRow("analysis") << "analysis"
                                  << QStringList { "label", "purchase_quantity", "sale_quantity",
                                         "purchase_net", "sale_net" };
        // The row name is only the label in the test report. The section value is what
        // showSection() receives, so the hyphen belongs there.
        QTest::newRow("price history")
            << "price-history" << QStringList { "created_at", "purchase_price_net", "source" };
    }

    void productCardSections()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, keys);
        ProductDetailsController details(&m_server.rig->api, m_server.rig->session.get());
        details.openProduct(QStringLiteral("prd-nym-3x25"));
        QVERIFY(idle([&details] { return details.busy(); }));
        const QVariantMap product = details.overview().value("product").toMap();
        QCOMPARE(product.value("id").toString(), QStringLiteral("prd-nym-3x25"));
        // Only the presence of these keys is checked. A key that is there with a null or empty
        // value passes.
        for (const char *key : { "unit_code", "category_name", "total_stock", "stocked_warehouses",
                 "movement_count", "stock_state", "checked_at" })
            QVERIFY2(details.overview().contains(key), key);

        // The section is asked for only after openProduct() has finished and its product id has
        // been confirmed, so the listing read below belongs to prd-nym-3x25.
        details.showSection(section);
        QVERIFY(idle([&details] { return details.busy(); }));
        QCOMPARE(details.error(), QString());
        const QVariantList items = details.listing().value("items").toList();
        QVERIFY(!items.isEmpty());
        // The total has to equal the number of items returned, so a fixture that reports more
        // records than it lists in this one answer fails here.
        QCOMPARE(details.listing().value("total").toInt(), items.size());
        for (const QVariant &item : items) {
            for (const QString &key : keys)
                QVERIFY2(item.toMap().contains(key), qPrintable(key));
        }
        if (section == QLatin1String("analysis"))
            QVERIFY(!details.listing().value("note").toString().isEmpty());
    }

    void referenceLists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("keys"); // of every row and of the saved record
        const QStringList common { "id", "name", "usage_count", "updated_at" };
        // The parent is sent as an explicit null and not left out. QVariant::fromValue(nullptr)
        // turns into a JSON null, while an absent key would not appear in the object at all.
        QTest::newRow("categories") << "categories"
                                    << QVariantMap { { "name", "Aydınlatma" },
                                           { "parent_id", QVariant::fromValue(nullptr) } }
                                    << common + QStringList { "parent_id", "parent_name" };
        QTest::newRow("warehouses")
            << "warehouses" << QVariantMap { { "name", "Tuzla ana depo" }, { "code", "DEPO-02" } }
            << common + QStringList { "code", "is_active" };
        QTest::newRow("units") << "units"
                               << QVariantMap { { "name", "Metrekare" }, { "code", "M2" },
                                      { "decimal_places", 2 } }
                               << common + QStringList { "code", "decimal_places" };
        // The rate is typed with a decimal comma, \"7,5\", and the save has to succeed with it.
        // The record that comes back is checked for the rate_percent key, not for how the number
        // is written.
        QTest::newRow("tax rates") << "tax-rates"
                                   << QVariantMap { { "name", "KDV %7,5" }, { "code", "KDV7-5" },
                                          { "rate_percent", "7,5" } }
                                   << common + QStringList { "code", "rate_percent", "is_active" };
    }

    void referenceLists()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, keys);
        ReferenceController references(&m_server.rig->api, m_server.rig->session.get());
        references.load(kind);
        QVERIFY(idle([&references] { return references.busy(); }));
        QVERIFY2(!references.failed(), qPrintable(references.message()));
        QVERIFY(!references.rows().isEmpty());
        QCOMPARE(references.total(), references.rows().size());
        for (const QVariant &row : references.rows()) {
            for (const QString &key : keys)
                QVERIFY2(row.toMap().contains(key), qPrintable(key));
        }

        // The spy is attached after the load and before the save, so the single signal expected
        // below can only come from the save.
        QSignalSpy saved(&references, &ReferenceController::saved);
        references.save({}, values);
        QVERIFY(idle([&references] { return references.busy(); }));
        QCOMPARE(saved.size(), 1);
        // Taking the first argument of the first signal needs a spy that is not empty, so the size
        // comparison has to stay above this line.
        const QVariantMap record = saved.first().first().toMap();
        for (const QString &key : keys)
            QVERIFY2(record.contains(key), qPrintable(key));
        QCOMPARE(record.value("name").toString(), values.value("name").toString());
        QVERIFY(!references.pending());
        QVERIFY(!references.failed());
    }

    // Every listed product has a list; the products with packagings are in
    // the unit list's units.
    void packagingLists()
    {
        InventoryController inventory(&m_server.rig->api, m_server.rig->session.get());
        inventory.searchProducts(QString(), true);
        inventory.refresh();
        // Both waits come before products() and units() are read, because the rest of the test
        // takes its product ids and its unit codes from this controller.
        QVERIFY(TestSupport::waitUntil([&inventory] { return inventory.ready(); }));
        QVERIFY(idle([&inventory] { return inventory.busy(); }));
        QVERIFY(inventory.products()->count() > 0);
        PackagingController packagings(&m_server.rig->api, m_server.rig->session.get());
        // The loads are started back to back and share one wait. The catalogs are keyed by product
        // id, so the size comparison below finds a product whose list never arrived, and would
        // also fail if two products had the same id.
        for (int i = 0; i < inventory.products()->count(); ++i)
            packagings.load(inventory.products()->at(i).value("id").toString());
        QVERIFY(idle([&packagings] { return packagings.busy(); }));
        QVERIFY2(!packagings.failed(), qPrintable(packagings.message()));
        QCOMPARE(packagings.catalogs().size(), inventory.products()->count());

        QStringList codes;
        for (const QVariant &row : packagings.catalogs().value("prd-nym-3x25").toList()) {
            const QVariantMap packaging = row.toMap();
            // Code and state are folded into one label so that a single comparison covers codes,
            // order and activity. TOP-50 with is_active false becomes \"TOP-50 (pasif)\", while an
            // active KUTU-20 stays as it is.
            codes << packaging.value("code").toString()
                    + (packaging.value("is_active").toBool() ? "" : " (pasif)");
            QVERIFY(!InventoryController::lookup(
                inventory.units(), packaging.value("unit_id").toString(), "code")
                         .isEmpty());
            for (const char *key : { "id", "unit_code", "base_quantity", "base_unit_code" })
                QVERIFY2(!packaging.value(key).toString().isEmpty(), key);
        }
        QCOMPARE(codes, QStringList({ "TOP-100", "KUTU-20", "TOP-50 (pasif)" }));
    }

    // A definition, a state change and a conversion of "2 TOP-100" for a receipt.
    void packagingWrites()
    {
        PackagingController packagings(&m_server.rig->api, m_server.rig->session.get());
        QSignalSpy saved(&packagings, &PackagingController::saved);
        packagings.create("prd-nym-3x25",
            { { "code", "TOP-200" }, { "unit_id", "unit-rulo" }, { "base_quantity", "200" },
                { "expected_unit_id", "unit-mt" } });
        QVERIFY(idle([&packagings] { return packagings.busy(); }));
        // Counted before setActive() is called, so the one signal stands for the new definition
        // alone.
        QCOMPARE(saved.size(), 1);
        QVERIFY(!packagings.failed());
        packagings.setActive("prd-nym-3x25", "pkg-nym325-top50", true);
        QVERIFY(idle([&packagings] { return packagings.busy(); }));
        QVERIFY2(!packagings.failed(), qPrintable(packagings.message()));

        QSignalSpy converted(&packagings, &PackagingController::conversionReady);
        packagings.preview("prd-nym-3x25", "2", "pkg-nym325-top100", "unit-mt");
        QVERIFY(idle([&packagings] { return packagings.busy(); }));
        QCOMPARE(converted.size(), 1);
        const QVariantMap conversion = packagings.conversion();
        QCOMPARE(conversion.value("product_id").toString(), QStringLiteral("prd-nym-3x25"));
        QCOMPARE(conversion.value("unit_id").toString(), QStringLiteral("unit-mt"));
        // The figures only have to be present: a missing or null value turns into an empty string
        // and fails, whereas a zero would pass as \"0\".
        for (const char *key : { "quantity_input", "unit_input", "quantity_base", "unit_base" })
            QVERIFY2(!conversion.value(key).toString().isEmpty(), key);
    }

    // The receipt a user confirms after that conversion is recorded.
    void receiptAfterTheConversion()
    {
        InventoryController inventory(&m_server.rig->api, m_server.rig->session.get());
        inventory.refresh();
        QVERIFY(TestSupport::waitUntil([&inventory] { return inventory.ready(); }));
        QVERIFY(idle([&inventory] { return inventory.busy(); }));
        QSignalSpy saved(&inventory, &InventoryController::movementSaved);
        // Uses the same product, quantity, packaging and unit as the preview above. They are
        // passed again because that test's controller is gone by now.
        inventory.submitMovement(true, "prd-nym-3x25", "2", "", "", "pkg-nym325-top100", "unit-mt");
        // Waits for the save as well as for the reads, so the signal and the pending state are
        // final when they are checked.
        QVERIFY(idle([&inventory] { return inventory.saving() || inventory.busy(); }));
        QCOMPARE(saved.size(), 1);
        QVERIFY(!inventory.movementPending());
        const QVariantMap movement = saved.first().first().toMap();
        QCOMPARE(movement.value("movement_type").toString(), QStringLiteral("RECEIPT"));
        for (const char *key :
            { "id", "warehouse_id", "quantity_delta", "balance_before", "balance_after" })
            QVERIFY2(!movement.value(key).toString().isEmpty(), key);
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include below is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestProductFixtures)

#include "tst_productfixtures.moc"
