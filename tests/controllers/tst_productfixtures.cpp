#include "DevServer.h"
#include "ProductDetailsController.h"
#include "ReferenceController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The product card and the reference data lists as the development server
// serves them: every read the two controllers make of its fixtures succeeds
// and carries what the pages show.
class TestProductFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;

    bool idle(const std::function<bool()> &busy)
    {
        return TestSupport::waitUntil([&busy] { return !busy(); }) && m_rig->drained();
    }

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

    void cleanupTestCase() { m_rig.reset(); }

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
        QTest::newRow("price history")
            << "price-history" << QStringList { "created_at", "purchase_price_net", "source" };
    }

    void productCardSections()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, keys);
        ProductDetailsController details(&m_rig->api, m_rig->session.get());
        details.openProduct(QStringLiteral("prd-nym-3x25"));
        QVERIFY(idle([&details] { return details.busy(); }));
        const QVariantMap product = details.overview().value("product").toMap();
        QCOMPARE(product.value("id").toString(), QStringLiteral("prd-nym-3x25"));
        for (const char *key : { "unit_code", "category_name", "total_stock", "stocked_warehouses",
                 "movement_count", "stock_state", "checked_at" })
            QVERIFY2(details.overview().contains(key), key);

        details.showSection(section);
        QVERIFY(idle([&details] { return details.busy(); }));
        QCOMPARE(details.error(), QString());
        const QVariantList items = details.listing().value("items").toList();
        QVERIFY(!items.isEmpty());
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
        ReferenceController references(&m_rig->api, m_rig->session.get());
        references.load(kind);
        QVERIFY(idle([&references] { return references.busy(); }));
        QVERIFY2(!references.failed(), qPrintable(references.message()));
        QVERIFY(!references.rows().isEmpty());
        QCOMPARE(references.total(), references.rows().size());
        for (const QVariant &row : references.rows()) {
            for (const QString &key : keys)
                QVERIFY2(row.toMap().contains(key), qPrintable(key));
        }

        QSignalSpy saved(&references, &ReferenceController::saved);
        references.save({}, values);
        QVERIFY(idle([&references] { return references.busy(); }));
        QCOMPARE(saved.size(), 1);
        const QVariantMap record = saved.first().first().toMap();
        for (const QString &key : keys)
            QVERIFY2(record.contains(key), qPrintable(key));
        QCOMPARE(record.value("name").toString(), values.value("name").toString());
        QVERIFY(!references.pending());
        QVERIFY(!references.failed());
    }
};

QTEST_GUILESS_MAIN(TestProductFixtures)

#include "tst_productfixtures.moc"
