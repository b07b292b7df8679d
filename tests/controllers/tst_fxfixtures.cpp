#include "DevServer.h"
#include "FxController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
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

    bool idle() { return idle(*m_fx, *m_rig); }

    static bool idle(FxController &fx, SessionRig &rig)
    {
        return TestSupport::waitUntil([&fx] { return !fx.busy() && !fx.ratesBusy(); })
            && rig.drained();
    }

    // The rate of the cables' repricing: from 35.7063 to 36.4205 USD.
    static QVariantMap newRate()
    {
        return { { "currency", "USD" }, { "rate", "36.4205" }, { "rate_date", "2025-02-14" },
            { "side", "SELL" }, { "source", "TCMB" }, { "snapshot_id", QVariant() } };
    }

    // A fixture folder in `dir`: the development accounts, and the products
    // of the development fixtures followed by `copies` copies of the first.
    static bool writeFixturesWithCopies(const QTemporaryDir &dir, int copies)
    {
        const QString from = DevServer::defaultFixtures();
        const QString products = QStringLiteral("/resources/GET/api/v1/products.json");
        QFile list(from + products);
        if (!QDir().mkpath(dir.path() + QStringLiteral("/resources/GET/api/v1"))
            || !QFile::copy(from + QStringLiteral("/accounts.json"),
                dir.filePath(QStringLiteral("accounts.json")))
            || !list.open(QIODevice::ReadOnly))
            return false;
        QJsonObject page = QJsonDocument::fromJson(list.readAll()).object();
        QJsonArray items = page.value(QStringLiteral("items")).toArray();
        if (items.isEmpty())
            return false;
        const QJsonObject first = items.first().toObject();
        for (int i = 1; i <= copies; ++i) {
            QJsonObject copy = first;
            copy.insert(QStringLiteral("id"), QStringLiteral("prd-kopya-%1").arg(i));
            copy.insert(QStringLiteral("sku"), QStringLiteral("KBL-KOPYA-%1").arg(i));
            copy.insert(QStringLiteral("barcode"), QJsonValue());
            items.append(copy);
        }
        page.insert(QStringLiteral("items"), items);
        page.insert(QStringLiteral("total"), items.size());
        QFile out(dir.path() + products);
        const QByteArray text = QJsonDocument(page).toJson();
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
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
    // the plan lists each with its old and new price, a page past its end
    // is empty, and the apply reprices them all.
    void previewAndApply()
    {
        const QVariantMap fx = newRate();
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

    // More products than a page of the plan holds, on a server of their
    // own: page 1 is full, page 2 holds the rest of the plan in its order,
    // and the apply, sent from page 2, reprices every product of the plan.
    void planInPages()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFixturesWithCopies(dir, 6));
        DevServer dev;
        QString error;
        QVERIFY2(dev.load(dir.path(), &error), qPrintable(error));
        QVERIFY(dev.listen());
        SessionRig rig;
        FxController fx(&rig.api, rig.session.get());
        rig.session->login(dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*rig.session));
        QVERIFY(idle(fx, rig));

        // Every active product, from the rate before to the new one.
        fx.previewPrices({ { "fx", newRate() }, { "field", "SALE" }, { "mode", "RATIO" },
            { "reference_rate", "35.7063" }, { "search", "" }, { "product_ids", QVariantList() } });
        QVERIFY(idle(fx, rig));
        QVERIFY2(!fx.failed(), qPrintable(fx.message()));
        const QVariantMap first = fx.plan();
        const int total = first.value("total").toInt();
        const int size = first.value("page_size").toInt();
        QCOMPARE(first.value("page").toInt(), 1);
        QVERIFY2(size > 0 && total > size && total <= 2 * size,
            qPrintable(QStringLiteral("%1 rows in pages of %2").arg(total).arg(size)));
        const QVariantList firstRows = first.value("items").toList();
        QCOMPARE(firstRows.size(), size);
        QStringList ids;
        for (const QVariant &row : firstRows)
            ids.append(row.toMap().value("product_id").toString());

        fx.loadPlanPage(2);
        QVERIFY(idle(fx, rig));
        QVERIFY2(!fx.failed(), qPrintable(fx.message()));
        const QVariantMap second = fx.plan();
        QCOMPARE(second.value("id"), first.value("id"));
        QCOMPARE(second.value("page").toInt(), 2);
        QCOMPARE(second.value("total").toInt(), total);
        const QVariantList secondRows = second.value("items").toList();
        QCOMPARE(secondRows.size(), total - size);
        for (const QVariant &row : secondRows) {
            checkRow(row);
            const QString id = row.toMap().value("product_id").toString();
            QVERIFY2(!ids.contains(id), qPrintable(id));
            ids.append(id);
        }
        // The copies come last, so page 2 ends with them in their order.
        QCOMPARE(secondRows.constLast().toMap().value("sku").toString(),
            QStringLiteral("KBL-KOPYA-6"));
        QCOMPARE(secondRows.at(secondRows.size() - 2).toMap().value("sku").toString(),
            QStringLiteral("KBL-KOPYA-5"));
        // A copy of the cable is repriced as the cable is.
        QCOMPARE(secondRows.constLast().toMap().value("new_price").toString(),
            QStringLiteral("28.4590"));

        fx.applyPrices();
        QVERIFY(idle(fx, rig));
        QVERIFY(!fx.pending());
        QVERIFY2(!fx.failed(), qPrintable(fx.message()));
        QCOMPARE(fx.plan().value("result").toMap().value("updated").toInt(), total);
        QCOMPARE(fx.message(), QStringLiteral("%1 ürünün fiyatı güncellendi.").arg(total));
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
