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

    // The cables repriced from their prices at the old rate to a new one:
    // the plan lists each with its old and new price, in pages, and the
    // apply reprices them all.
    void previewPagesAndApply()
    {
        const QVariantMap fx { { "currency", "USD" }, { "rate", "36.4205" },
            { "rate_date", "2025-02-14" }, { "side", "SELL" }, { "source", "TCMB" },
            { "snapshot_id", QVariant() } };
        m_fx->previewPrices({ { "fx", fx }, { "field", "SALE" }, { "mode", "RATIO" },
            { "reference_rate", "35.7063" }, { "search", "kablo" },
            { "product_ids", QVariantList() } });
        QVERIFY(idle());
        QVERIFY2(!m_fx->failed(), qPrintable(m_fx->message()));
        QVariantMap plan = m_fx->plan();
        const int total = plan.value("total").toInt();
        QVERIFY(total >= 3);
        QCOMPARE(plan.value("items").toList().size(), total);
        for (const QVariant &item : plan.value("items").toList())
            checkRow(item);
        // NYM 3x2,5 at 27.90 TRY, by 36.4205 over 35.7063.
        const QVariantMap nym = plan.value("items").toList().constFirst().toMap();
        QCOMPARE(nym.value("sku").toString(), QStringLiteral("KBL-NYM-325"));
        QCOMPARE(nym.value("base_price").toString(), QStringLiteral("0.7814"));
        QCOMPARE(nym.value("new_price").toString(), QStringLiteral("28.4590"));
        const QVariantMap rate = plan.value("parameters").toMap().value("fx").toMap();
        for (const char *key : { "currency", "rate", "rate_date" })
            QCOMPARE(rate.value(key), fx.value(key));

        m_fx->loadPlanPage(2);
        QVERIFY(idle());
        QVERIFY(!m_fx->failed());
        QCOMPARE(m_fx->plan().value("id"), plan.value("id"));
        QCOMPARE(m_fx->plan().value("page").toInt(), 2);
        QVERIFY(m_fx->plan().value("items").toList().isEmpty());

        m_fx->applyPrices();
        QVERIFY(idle());
        QVERIFY(!m_fx->pending());
        QCOMPARE(m_fx->message(), QStringLiteral("%1 ürünün fiyatı güncellendi.").arg(total));
        QCOMPARE(m_fx->plan().value("result").toMap().value("updated").toInt(), total);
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
