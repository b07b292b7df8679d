/*
 * Signs in to a development server and checks what a BusinessController makes of its answers: the
 * company record for two accounts, then the sales documents and a calculation. One DevServer is
 * loaded and started before the tests and serves them both, while each test builds its own rig,
 * saver and controller. Answers arrive later than the calls that ask for them, so a test drains
 * the rig before it reads a property.
 */
#include "BusinessController.h"
#include "DevServer.h"
#include "FileSaver.h"
#include "SessionRig.h"

#include <QSet>
#include <QTest>

// The company records as the development server serves them (the settings
// to a "MASTER", only the profile to a seller) and its sales documents.
class TestCompanyFixtures : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests, so a company saved in one test stays saved on the server for whatever
    // runs after it.
    DevServer m_dev;

private slots:
    // Qt Test runs this once before the tests and skips them when a check in it fails, so no test
    // has to ask whether the server is up.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
    }

    void companyFollowsTheAccount_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("integration");
        QTest::newRow("master") << "yonetici" << true;
        QTest::newRow("seller") << "satis" << false;
    }

    void companyFollowsTheAccount()
    {
        QFETCH(QString, username);
        QFETCH(bool, integration);
        SessionRig rig;
        FileSaver saver;
        // The controller is given pointers to the rig's parts and to the saver. It is declared
        // last so that it is destroyed first.
        BusinessController business(&rig.api, rig.session.get(), &saver);
        rig.session->login(m_dev.url().toString(), username, QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*rig.session));
        // No call asks for the company: the sign-in alone has to bring it, so the requests must
        // finish before it is read.
        QVERIFY(rig.drained());
        QVERIFY(!business.failed());
        const QVariantMap profile = business.company().value("profile").toMap();
        QCOMPARE(profile.value("country").toString(), "Türkiye");
        QVERIFY(!profile.value("legal_name").toString().isEmpty());
        // Tests whether the key is there, not what it holds: a seller's record must lack it
        // altogether.
        QCOMPARE(business.company().contains("integration"), integration);
        // The seller's row ends here, because the save and the connection test below work on the
        // integration settings.
        if (!integration)
            return;
        QCOMPARE(business.company().value("credentials_configured"), QVariant(true));
        // Read just before the save and compared as "greater than", so the check doesn't depend on
        // the number the fixtures start with.
        const int revision = business.company().value("revision").toInt();
        business.saveCompany(
            profile, business.company().value("integration").toMap(), QString(), QString(), false);
        QVERIFY(rig.drained());
        QVERIFY(!business.failed());
        QVERIFY(business.company().value("revision").toInt() > revision);
        business.testConnection();
        QVERIFY(rig.drained());
        QCOMPARE(business.message(), "Entegratör bağlantısı doğrulandı / TEST");
    }

    // The sales list holds every kind; a sale carries its negative stock and
    // an invoice draft its prepared electronic document; a calculation its
    // token and the facts the review shows.
    void salesDocuments()
    {
        SessionRig rig;
        FileSaver saver;
        BusinessController business(&rig.api, rig.session.get(), &saver);
        rig.session->login(m_dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*rig.session));
        QVERIFY(rig.drained());

        business.loadDocuments();
        QVERIFY(rig.drained());
        QVERIFY(!business.failed());
        QSet<QString> kinds;
        for (const QVariant &row : business.documents())
            kinds.insert(row.toMap().value("kind").toString());
        // Compared as a set: order and repeats don't matter, but a missing kind or a fourth one
        // fails.
        QCOMPARE(kinds, (QSet<QString> { "SALE", "PROFORMA", "INVOICE" }));
        QCOMPARE(business.page(), 1);
        // Holds only while the fixtures fit on one page; with more documents the total would
        // exceed the rows loaded.
        QCOMPARE(business.total(), business.documents().size());

        business.openDocument(QStringLiteral("sat-0043"));
        QVERIFY(rig.drained());
        QVERIFY(!business.document()
                     .value("snapshot")
                     .toMap()
                     .value("negative_stock")
                     .toList()
                     .isEmpty());

        business.openDocument(QStringLiteral("fat-0007"));
        QVERIFY(rig.drained());
        QVERIFY(!business.failed());
        QCOMPARE(business.eDocument().value("status").toString(), QString("PREPARED"));
        QCOMPARE(business.eDocument().value("environment").toString(), QString("TEST"));

        business.openDocument(QStringLiteral("prf-0012"));
        QVERIFY(rig.drained());
        QCOMPARE(business.document().value("kind").toString(), QString("PROFORMA"));

        // Quantities and rates go as text, not as numbers.
        business.preview(
            { { "kind", "SALE" }, { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
                { "payment_terms",
                    QVariantMap {
                        { "mode", "TERM" }, { "due_date", "2026-04-01" }, { "method", "BANK" } } },
                { "lines",
                    QVariantList {
                        QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                            { "quantity", "25" }, { "discount_rate", "0" },
                            { "tax_rate_id", "tax-20" }, { "price_mode", "CARD" } } } } });
        QVERIFY(rig.drained());
        const QVariantMap calculation = business.calculation();
        QVERIFY(!calculation.value("expected_hash").toString().isEmpty());
        QVERIFY(!calculation.value("customer_snapshot").toMap().value("name").toString().isEmpty());
        QVERIFY(!calculation.value("warehouse_name").toString().isEmpty());
        QCOMPARE(
            calculation.value("payment_terms").toMap().value("mode").toString(), QString("TERM"));
    }
};

QTEST_GUILESS_MAIN(TestCompanyFixtures)
#include "tst_companyfixtures.moc"
