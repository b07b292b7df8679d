#include "DevServer.h"
#include "FxController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

// Repricing by rate and a product's currency basis as the development server
// serves them, read and written by the exchange-rate controller: what the
// price and basis dialogs show.
class TestFxFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;
    std::unique_ptr<FxController> m_fx;

    bool idle()
    {
        return TestSupport::waitUntil([this] { return !m_fx->busy() && !m_fx->ratesBusy(); })
            && m_rig->drained();
    }

    static void checkRow(const QVariant &item)
    {
        const QVariantMap row = item.toMap();
        for (const char *key :
            { "name", "sku", "old_price", "base_price", "currency", "new_price", "change_percent" })
            QVERIFY2(!row.value(key).toString().isEmpty(), key);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
        m_rig = std::make_unique<SessionRig>();
        m_fx = std::make_unique<FxController>(&m_rig->api, m_rig->session.get());
        m_rig->session->login(m_dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*m_rig->session));
        QVERIFY(idle());
    }

    void cleanupTestCase()
    {
        m_fx.reset();
        m_rig.reset();
    }

    void ratesCanBeTaken()
    {
        // The currency editor takes a rate only from a snapshot with an id.
        QVERIFY(!m_fx->rates().value("id").toString().isEmpty());
        QVERIFY(m_fx->rates().value("available").toBool());
    }

    void previewPagesAndApply()
    {
        m_fx->previewPrices({ { "field", "SALE" }, { "mode", "SAVED" }, { "search", "" },
            { "product_ids", QVariantList() } });
        QVERIFY(idle());
        QVERIFY2(!m_fx->failed(), qPrintable(m_fx->message()));
        QVariantMap plan = m_fx->plan();
        QCOMPARE(plan.value("total").toInt(), 41);
        QCOMPARE(plan.value("items").toList().size(), 20);
        for (const QVariant &item : plan.value("items").toList())
            checkRow(item);
        const QVariantMap fx = plan.value("parameters").toMap().value("fx").toMap();
        for (const char *key : { "currency", "rate", "rate_date" })
            QVERIFY2(!fx.value(key).toString().isEmpty(), key);

        m_fx->loadPlanPage(2);
        QVERIFY(idle());
        QVERIFY(!m_fx->failed());
        QCOMPARE(m_fx->plan().value("id"), plan.value("id"));
        QCOMPARE(m_fx->plan().value("page").toInt(), 2);
        QCOMPARE(m_fx->plan().value("items").toList().size(), 20);

        m_fx->applyPrices();
        QVERIFY(idle());
        QVERIFY(!m_fx->pending());
        QCOMPARE(m_fx->message(), QStringLiteral("38 ürünün fiyatı güncellendi."));
        QCOMPARE(m_fx->plan().value("result").toMap().value("updated").toInt(), 38);
    }

    void basisOfTheProductCardsProduct()
    {
        const QString product = QStringLiteral("prd-nym-3x25");
        m_fx->loadBasis(product);
        QVERIFY(idle());
        QVERIFY2(!m_fx->failed(), qPrintable(m_fx->message()));
        QCOMPARE(m_fx->basis().value("product_id").toString(), product);
        const int revision = m_fx->basis().value("revision").toInt();

        m_fx->saveBasis(product,
            { { "purchase_currency", "USD" }, { "purchase_price", "0.5150" },
                { "sale_currency", "USD" }, { "sale_price", "0.7810" } });
        QVERIFY(idle());
        QVERIFY2(!m_fx->failed(), qPrintable(m_fx->message()));
        QCOMPARE(m_fx->basis().value("product_id").toString(), product);
        QVERIFY(m_fx->basis().value("revision").toInt() > revision);
    }
};

QTEST_GUILESS_MAIN(TestFxFixtures)

#include "tst_fxfixtures.moc"
