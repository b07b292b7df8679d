#include "BusinessController.h"
#include "DevServer.h"
#include "FileSaver.h"
#include "SessionRig.h"

#include <QTest>

// The company records as the development server serves them: the settings
// to a "MASTER", only the profile to a seller.
class TestCompanyFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;

private slots:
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
        BusinessController business(&rig.api, rig.session.get(), &saver);
        rig.session->login(m_dev.url().toString(), username, QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*rig.session));
        QVERIFY(rig.drained());
        QVERIFY(!business.failed());
        const QVariantMap profile = business.company().value("profile").toMap();
        QCOMPARE(profile.value("country").toString(), "Türkiye");
        QVERIFY(!profile.value("legal_name").toString().isEmpty());
        QCOMPARE(business.company().contains("integration"), integration);
        if (!integration)
            return;
        QCOMPARE(business.company().value("credentials_configured"), QVariant(true));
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
};

QTEST_GUILESS_MAIN(TestCompanyFixtures)
#include "tst_companyfixtures.moc"
