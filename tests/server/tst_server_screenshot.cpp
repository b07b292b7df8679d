/*
 * Takes a ServerWindow through one scripted run and grabs a picture at each stage, from the ready
 * page to the settings after the stop. The runtime's script is assembled as JSON and given to a
 * FakeServerProject before the window starts it. Test and runtime then wait for one another
 * through marker files: the test creates "reports" to release the flood of log lines, and the
 * runtime creates "reported" when it is through. Assertions stand between the pictures, so the
 * order of the steps is part of the test.
 */
#include "FakeServerProject.h"
#include "ServerWindow.h"
#include "Startup.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

// What a person sees: the server manager on a real X server (Xvfb) with a
// runtime that reports a healthy server and then fills the event log past
// its cap. The pictures are written to test-artifacts/ in the build folder.
class TestServerScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void readyWindow();

private:
    static QString artifact(const QString &name)
    {
        // The macro must expand to a quoted string, because it is joined to the path as adjacent
        // literals at compile time.
        const QString folder = QStringLiteral(YARNELIT_TEST_BINARY_DIR "/test-artifacts");
        // mkpath() also succeeds when the folder exists, so repeated calls are fine; a folder that
        // cannot be made shows up as a failed save.
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }
    static void save(QWidget &window, const QString &name)
    {
        // QVERIFY returns from this helper alone: a picture that cannot be written fails the test,
        // yet readyWindow() goes on to its next step.
        QVERIFY(window.grab().toImage().save(artifact(name)));
    }
    static void showSettings(QWidget &window)
    {
        // The list is const so that the range-for does not detach the Qt container.
        const auto actions
            = window.findChild<QPushButton *>(QStringLiteral("serverOptions"))->menu()->actions();
        // The entry is found by its visible label. If the label changes, nothing is triggered and
        // the pictures show whichever page was open before.
        for (QAction *action : actions)
            if (action->text() == QStringLiteral("Bağlantı ve ayarlar"))
                action->trigger();
    }
};

void TestServerScreenshot::readyWindow()
{
    // Another platform plugin, such as offscreen, would render without the X server, so the test
    // stops here.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installYarnelitFonts(); // as the "--server" mode does
    // Must come before the window is built, because its constructor fills the fields from this
    // store.
    QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer")).clear();

    // After "ready" the runtime waits; then 320 health reports, every fifth a
    // long one that wraps, arrive while the log page is not shown.
    QJsonArray reports;
    // Multiples of 5 give 64 long lines, and 320 is one of them, so the newest line in the full
    // log is a wrapping one.
    for (int i = 1; i <= 320; ++i) {
        const QString message = i % 5 == 0
            ? QStringLiteral("Denetim %1: PostgreSQL şeması, yerel API ve HTTPS sertifikası "
                             "doğrulandı; istemciler bağlanabilir.")
                  .arg(i)
            : QStringLiteral("Denetim %1: sunucu sağlıklı.").arg(i);
        // "changed" has to be true: a health report without a change updates the labels but adds
        // no log line.
        reports.append(QJsonObject { { "line",
            QJsonObject { { "phase", "health" }, { "message", message }, { "changed", true },
                { "database", true }, { "api", true }, { "https", true } } } });
    }
    const QJsonArray steps = QJsonDocument::fromJson(R"([
        {"line": {"phase": "database", "message": "PostgreSQL ve şema doğrulandı."}},
        {"line": {"phase": "api", "message": "Yerel API çalışıyor.", "database": true, "api": true}},
        {"line": {"phase": "tls", "message": "HTTPS sertifikası doğrulandı."}},
        {"line": {"phase": "ready", "message": "Sunucu hazır; istemciler bağlanabilir.",
                  "database": true, "api": true, "https": true, "changed": true,
                  "api_owned": true, "listeners_owned": true, "ca_path": "/srv/yarnelit/.local/ca.pem"}},
        {"wait_file": "reports"}
    ])")
                                 .array();
    // Appending the array itself would nest it as a single step, so the reports are added one by
    // one.
    QJsonArray all = steps;
    for (const QJsonValue &report : reports)
        all.append(report);
    // The marker follows the drain because the block count is compared as soon as the marker
    // exists.
    all.append(QJsonObject { { "drain", true } });
    all.append(QJsonObject { { "touch", "reported" } });

    FakeServerProject project;
    project.setScenario(QJsonDocument(QJsonObject { { "steps", all },
                                          { "on_stop",
                                              QJsonArray { QJsonObject { { "line",
                                                  QJsonObject { { "phase", "stopped" },
                                                      { "message", "Sunucu durdu." } } } } } } })
                            .toJson());

    // Automatic start is off; the interpreter has to be in its field before start() is called.
    ServerWindow window(project.path(), false);
    window.findChild<QLineEdit *>("serverPython")->setText(FakeServerProject::python());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.start();
    QTRY_COMPARE(window.currentPhase(), QStringLiteral("ready"));
    QCOMPARE(window.findChild<QLabel *>("serverConnectionTitle")->text(),
        QStringLiteral("Sunucu erişime açık"));
    QVERIFY(window.findChild<QPushButton *>("serverCopyAddress")->isEnabled());
    save(window, QStringLiteral("server-window-ready.png"));

    // The settings while the runtime runs: greyed, arrows drawn.
    showSettings(window);
    QVERIFY(!window.findChild<QLineEdit *>("serverProject")->isEnabled());
    save(window, QStringLiteral("server-window-settings-running.png"));

    window.findChild<QPushButton *>("serverOpenDiagnostics")->click();
    save(window, QStringLiteral("server-window-events.png"));

    // The log fills past its cap while the settings page is shown.
    showSettings(window);
    // Releases the "wait_file" step, so the lines reach a log that is not visible.
    project.touch(QStringLiteral("reports"));
    QTRY_VERIFY(project.exists(QStringLiteral("reported")));
    window.findChild<QPushButton *>("serverOpenDiagnostics")->click();
    auto *log = window.findChild<QPlainTextEdit *>("serverEvents");
    QCOMPARE(log->blockCount(), 300);
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    // Retried, because an appearing scroll bar narrows the text and wraps the long lines anew,
    // which moves the end.
    QTRY_VERIFY(log->viewport()->rect().contains(log->cursorRect(end)));
    QTRY_VERIFY(log->verticalScrollBar()->isVisible());
    save(window, QStringLiteral("server-window-log-full.png"));

    window.stop();
    // stop() returns before the runtime has ended, so the event loop must run until it has.
    QTRY_VERIFY(!window.workerRunning());
    window.findChild<QPushButton *>("serverBack")->click();
    save(window, QStringLiteral("server-window-stopped.png"));
    showSettings(window);
    QVERIFY(window.findChild<QLineEdit *>("serverProject")->isEnabled());
    save(window, QStringLiteral("server-window-settings-stopped.png"));
}

// The moc include is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestServerScreenshot)
#include "tst_server_screenshot.moc"
