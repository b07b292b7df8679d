/*
 * Serves the default fixtures from a DevServer owned by the test, signs a SessionRig in to it and
 * reads the results through one PosController. Qt Test runs the slots in declaration order on
 * these shared objects, so the receipt is read after the settings have been saved. The
 * controller's results are read only once drained() has returned true.
 */
#include "DevServer.h"
#include "PosController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

// The point-of-sale settings and the receipt of the fixture sale as the
// development server serves them, read and used by the controller.
class TestPosFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;
    std::unique_ptr<PosController> m_pos;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
        m_rig = std::make_unique<SessionRig>();
        m_pos = std::make_unique<PosController>(&m_rig->api, m_rig->session.get());
        m_rig->session->login(m_dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*m_rig->session));
        QVERIFY(m_rig->drained());
    }

    void cleanupTestCase()
    {
        // The controller was given pointers into the rig, so it has to go first.
        m_pos.reset();
        m_rig.reset();
    }

    void settingsAreLoadedAndSaved()
    {
        // No load is called here: the settings must have arrived with the sign-in in initTestCase.
        QVERIFY(!m_pos->failed());
        const QVariantMap settings = m_pos->settings();
        QCOMPARE(settings.value("enabled"), QVariant(true));
        QCOMPARE(settings.value("terminal_id").toString(), QString("AV00012345"));
        const QVariantList departments = settings.value("departments").toList();
        QVERIFY(departments.size() >= 2);
        for (const QVariant &row : departments) {
            // The type itself is compared, since toString() would accept a number too and hide a
            // rate that is no longer sent as text.
            QVERIFY(row.toMap().value("tax_rate").typeId() == QMetaType::QString);
            QVERIFY(row.toMap().value("section_no").toInt() >= 1);
        }
        // The departments go back as they were read, the id padded and in lower case. The local
        // settings map is a copy from before the save, so the revision check compares old with
        // new.
        m_pos->saveSettings(true, " av00012345 ", departments);
        QVERIFY(m_rig->drained());
        QVERIFY(!m_pos->failed());
        QVERIFY(m_pos->settings().value("revision").toInt() > settings.value("revision").toInt());
    }

    // SAT/2026/0043 was paid by card at the till: its receipt reads as
    // completed, nothing of it waiting.
    void completedSaleReceiptIsRead()
    {
        m_pos->setSale(QStringLiteral("sat-0043"));
        QVERIFY(m_rig->drained());
        QVERIFY(!m_pos->failed());
        const QVariantMap receipt = m_pos->receipt();
        QCOMPARE(receipt.value("status").toString(), QString("COMPLETED"));
        QCOMPARE(receipt.value("payment").toString(), QString("CARD"));
        QCOMPARE(receipt.value("total").toString(), QString("16227.00"));
        // Only the presence of these keys is required; a null value passes.
        for (const char *key : { "id", "terminal_id", "basket", "result" })
            QVERIFY2(receipt.contains(key), key);
        QVERIFY(!m_pos->pending());
    }
};

QTEST_GUILESS_MAIN(TestPosFixtures)
#include "tst_posfixtures.moc"
