/*
 * Checks with the default time limits that a stop lasting about eight seconds is waited out. The
 * scripted runtime answers the stop command, sleeps and then reports that it has stopped. The test
 * measures the time from stop() to the end of the worker and confirms that no termination was
 * recorded or logged.
 */
#include "FakeServerProject.h"
#include "ServerWindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

// The stop with the window's own time limits: a runtime that accepts the stop
// and then closes its database in silence for longer than a few seconds is
// waited for, never signalled.
class TestServerStopSlow : public QObject
{
    Q_OBJECT

private slots:
    void slowStopIsWaitedFor();
};

void TestServerStopSlow::slowStopIsWaitedFor()
{
    QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer")).clear();
    FakeServerProject project;
    QVERIFY(project.isValid());
    // The sleep lies between "stopping" and "stopped", so the window hears nothing for the whole
    // eight seconds.
    project.setScenario(R"({
      "steps": [{"line": {"phase": "ready", "message": "Sunucu hazır", "database": true,
                          "api": true, "https": true}}],
      "on_stop": [{"line": {"phase": "stopping", "message": "API ve HTTPS kapatılıyor"}},
                  {"sleep": 8},
                  {"line": {"phase": "stopped", "message": "Veritabanı kapatıldı"}}]
    })");
    ServerWindow window(project.path(), false);
    window.findChild<QLineEdit *>("serverPython")->setText(FakeServerProject::python());
    window.show();
    window.start();
    QTRY_COMPARE(window.currentPhase(), QStringLiteral("ready"));

    // Started before stop(), so the measured time covers the whole sleep.
    QElapsedTimer clock;
    clock.start();
    window.stop();
    QTRY_COMPARE(window.currentPhase(), QStringLiteral("stopping"));
    QCOMPARE(window.findChild<QLabel *>("serverConnectionTitle")->text(),
        QStringLiteral("Durduruluyor…"));
    // The usual five seconds of QTRY_VERIFY would run out during the sleep.
    QTRY_VERIFY_WITH_TIMEOUT(!window.workerRunning(), 30000);
    // Half a second below the sleep leaves room for timer inaccuracy, yet an early end of the
    // runtime still fails.
    QVERIFY(clock.elapsed() >= 7500);
    QVERIFY(!project.terminated());
    QCOMPARE(window.currentPhase(), QStringLiteral("stopped"));
    QCOMPARE(
        window.findChild<QLabel *>("serverStatus")->text(), QStringLiteral("Veritabanı kapatıldı"));
    // This word is part of the log line that announces a termination.
    QVERIFY(!window.findChild<QPlainTextEdit *>("serverEvents")
                 ->toPlainText()
                 .contains(QStringLiteral("sonlandırılıyor")));
    QCOMPARE(
        window.findChild<QLabel *>("serverConnectionTitle")->text(), QStringLiteral("Bağlı değil"));
}

QTEST_MAIN(TestServerStopSlow)
#include "tst_server_stop_slow.moc"
