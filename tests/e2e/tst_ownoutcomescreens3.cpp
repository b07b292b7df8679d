#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "FinanceController.h"
#include "PosController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// The money screens in the main window against the development server: a
// dialog opened by its button, or a page opened again, shows nothing of what
// an earlier opening was told. The pictures are written to
// test-artifacts/own-outcomes/ in the build folder.
class TestOwnOutcomeScreens3 : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestOwnOutcomeScreens3()
        : WalkSupport::WindowFixture("own-outcomes")
    {
    }

private:
    // The text of a banner as a person sees it: "" when it is not shown.
    static QString shownText(QQuickItem *banner)
    {
        return banner && banner->isVisible() ? banner->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanupTestCase() { m_client.reset(); }

    // The cash register settings could not be read at their first opening;
    // closed and opened again with the same button, the dialog reads them
    // and shows nothing of the earlier failure.
    void posSettingsOpenAgainWithoutTheEarlierFailure()
    {
        const QString path = QStringLiteral("/api/v1/pos/settings");
        bool failing = true;
        int reads = 0;
        m_server.server().on("GET", path, [&failing, &reads](const FakeRequest &) {
            ++reads;
            if (failing) {
                return FakeResponse::json(
                    QJsonObject { { QStringLiteral("error"),
                        QJsonObject { { QStringLiteral("message"),
                            QStringLiteral("Yazarkasa ayarları şu anda okunamıyor.") } } } },
                    500);
            }
            return FakeResponse::json(QJsonObject { { QStringLiteral("revision"), 1 },
                { QStringLiteral("enabled"), false },
                { QStringLiteral("terminal_id"), QString() },
                { QStringLiteral("departments"), QJsonArray() } });
        });
        PosController *pos = m_client->backend()->pos();

        m_client->showSlot(13);
        QVERIFY(m_client->press(QStringLiteral("posSettingsButton")));
        QVERIFY(opened("posSettingsDialog"));
        QTRY_VERIFY(reads > 0 && !pos->busy());
        m_client->settle();
        QVERIFY(pos->failed());
        QTRY_COMPARE(shownText(inPopup("posSettingsDialog", "posSettingsBanner")),
            QStringLiteral("Yazarkasa ayarları şu anda okunamıyor."));
        shot(QStringLiteral("pos-settings-read-failed.png"));

        failing = false;
        const int before = reads;
        QVERIFY(m_client->press(QStringLiteral("posSettingsClose")));
        QVERIFY(closed("posSettingsDialog"));
        QVERIFY(m_client->press(QStringLiteral("posSettingsButton")));
        QVERIFY(opened("posSettingsDialog"));
        QTRY_VERIFY(reads > before && !pos->busy());
        m_client->settle();
        QCOMPARE(shownText(inPopup("posSettingsDialog", "posSettingsBanner")), QString());
        shot(QStringLiteral("pos-settings-opened-again.png"));
        QVERIFY(m_client->press(QStringLiteral("posSettingsClose")));
        QVERIFY(closed("posSettingsDialog"));
    }

    // The company page's save is refused; the sales page, which shares the
    // controller, opens without that refusal, and the company page opened
    // again shows nothing of it either.
    void companyRefusalStaysOnTheCompanyPage()
    {
        BusinessController *business = m_client->backend()->business();
        m_server.server().on("PUT", QStringLiteral("/api/v1/company/settings"),
            FakeResponse::json(QJsonObject { { QStringLiteral("error"),
                                   QJsonObject { { QStringLiteral("message"),
                                       QStringLiteral("Firma ayarları başka bir oturumda değişti.") } } } },
                409));

        m_client->showSlot(13);
        QVERIFY(m_client->press(QStringLiteral("companyNextButton")));
        QVERIFY(opened("companyReviewDialog"));
        QVERIFY(m_client->press(QStringLiteral("companyReviewConfirm")));
        QTRY_VERIFY(m_server.server().requestCount("PUT", QStringLiteral("/api/v1/company/settings")) == 1);
        QTRY_VERIFY(!business->busy());
        QVERIFY(business->failed());
        QTRY_COMPARE(banner("companyBanner"), QStringLiteral("Firma ayarları başka bir oturumda değişti."));
        shot(QStringLiteral("company-save-refused.png"));

        m_client->showSlot(12);
        QTRY_VERIFY(!business->busy());
        m_client->settle();
        QCOMPARE(banner("salesBanner"), QString());
        shot(QStringLiteral("sales-opened.png"));

        m_client->showSlot(13);
        m_client->settle();
        QCOMPARE(banner("companyBanner"), QString());
        shot(QStringLiteral("company-opened-again.png"));
    }
};

QTEST_MAIN(TestOwnOutcomeScreens3)
#include "tst_ownoutcomescreens3.moc"
