#include "AppController.h"
#include "AppSettings.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "WalkSupport.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace WalkSupport;

// The client started on a small screen, 360 by 640 (the display is made
// that size for this test): the window opens within the screen's area, so
// the sign-in page's fields and its "Giriş yap" lie on the screen, and a
// person signs in there. The pictures are written to
// test-artifacts/small-screen/ in the build folder.
class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(screen->availableGeometry().size(), QSize(360, 640));
        QString error;
        QVERIFY2(startClient(m_server, m_client, &error), qPrintable(error));
        // The development server chosen, as the demo chooses it.
        const QString refused
            = m_client->backend()->settings()->selectServer(m_server.url().toString(), QString());
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }

    void cleanupTestCase() { m_client.reset(); }

    void signInOnTheScreen()
    {
        QQuickWindow *window = m_client->window();
        QTRY_VERIFY(window->isExposed());
        m_client->settle();
        saveShot(*m_client, "small-screen", QStringLiteral("sign-in.png"));
        const QRect area = window->screen()->availableGeometry();
        QVERIFY2(area.contains(window->geometry()),
            qPrintable(QStringLiteral("the window lies at %1,%2 %3×%4")
                           .arg(window->x())
                           .arg(window->y())
                           .arg(window->width())
                           .arg(window->height())));
        QCOMPARE(window->size(), QSize(360, 640));
        for (const char *name : { "loginUsername", "loginPassword", "loginButton" }) {
            QQuickItem *control = m_client->shownItem(QLatin1String(name));
            QVERIFY2(control, name);
            QVERIFY2(wholeOnScreen(control), name);
        }

        QString error;
        QVERIFY2(m_client->signInThroughPage(m_server.url(), QStringLiteral("yonetici"),
                     QStringLiteral("yarnelit-gelistirme"), 15000, &error),
            qPrintable(error));
        m_client->settle();
        saveShot(*m_client, "small-screen", QStringLiteral("signed-in.png"));
        QVERIFY(area.contains(window->geometry()));
    }

private:
    // Declared before the client, so the window goes first.
    DevServer m_server;
    std::unique_ptr<ClientWindow> m_client;
};

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
