#include "FakeServerProject.h"
#include "ServerWindow.h"
#include "Startup.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

// What a person sees: the server manager on a real X server (Xvfb) with a
// runtime that reports a healthy server. The pictures are written to
// test-artifacts/ in the build folder.
class TestServerScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void readyWindow();

private:
    static QString artifact(const QString &name)
    {
        const QString folder = QStringLiteral(YARNELIT_TEST_BINARY_DIR "/test-artifacts");
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }
};

void TestServerScreenshot::readyWindow()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installYarnelitFonts(); // as the "--server" mode does
    QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer")).clear();

    FakeServerProject project;
    project.setScenario(R"({
      "steps": [
        {"line": {"phase": "database", "message": "PostgreSQL ve şema doğrulandı."}},
        {"line": {"phase": "api", "message": "Yerel API çalışıyor.", "database": true, "api": true}},
        {"line": {"phase": "tls", "message": "HTTPS sertifikası doğrulandı."}},
        {"line": {"phase": "ready", "message": "Sunucu hazır; istemciler bağlanabilir.",
                  "database": true, "api": true, "https": true, "changed": true,
                  "api_owned": true, "listeners_owned": true, "ca_path": "/srv/yarnelit/.local/ca.pem"}}
      ],
      "on_stop": [{"line": {"phase": "stopped", "message": "Sunucu durdu."}}]
    })");

    ServerWindow window(project.path(), false);
    window.findChild<QLineEdit *>("serverPython")->setText(FakeServerProject::python());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.start();
    QTRY_COMPARE(window.currentPhase(), QStringLiteral("ready"));
    QCOMPARE(window.findChild<QLabel *>("serverConnectionTitle")->text(),
        QStringLiteral("Sunucu erişime açık"));
    QVERIFY(window.findChild<QPushButton *>("serverCopyAddress")->isEnabled());

    const QImage overview = window.grab().toImage();
    QVERIFY(!overview.isNull());
    QVERIFY(overview.save(artifact(QStringLiteral("server-window-ready.png"))));

    window.findChild<QPushButton *>("serverOpenDiagnostics")->click();
    QVERIFY(window.grab().toImage().save(artifact(QStringLiteral("server-window-events.png"))));

    window.stop();
    QTRY_VERIFY(!window.workerRunning());
    QVERIFY(window.grab().toImage().save(artifact(QStringLiteral("server-window-stopped.png"))));
}

QTEST_MAIN(TestServerScreenshot)
#include "tst_server_screenshot.moc"
