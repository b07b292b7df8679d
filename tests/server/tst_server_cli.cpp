/*
 * Starts the built executable as a child process and judges its server mode from outside: by exit
 * status, output, saved settings and what happens in a fake project folder. Settings that a child
 * needs are stored before it starts, and bounded waits turn a hang into a failed test. The three
 * tests share one child environment that needs no display.
 */
#include "FakeServerProject.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The "--server" mode as the executable runs it: its options, and the
// automatic start of the project given on the command line.
class TestServerCli : public QObject
{
    Q_OBJECT

private slots:
    void helpListsOptions();
    void unknownOptionEndsBeforeAnyWindow();
    void projectOptionStartsRuntime();

private:
    static QProcessEnvironment environment()
    {
        // Everything else is inherited, so the child keeps its usual library paths and home
        // folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
};

void TestServerCli::helpListsOptions()
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(YARNELIT_EXECUTABLE), { "--server", "--help" });
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *expected :
        { "--server", "Sunucu yönetim penceresini aç.", "--project <path>", "Sunucu proje klasörü.",
            "--no-start", "Pencere açıldığında otomatik başlatma.", "--version" })
        QVERIFY2(help.contains(QString::fromUtf8(expected)), expected);
}

void TestServerCli::unknownOptionEndsBeforeAnyWindow()
{
    FakeServerProject project;
    project.addEnvFile();
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement, before the child starts. With an interpreter and an env file in place, the
    // missing start below points to the unknown option.
    QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"))
        .setValue("server/python", FakeServerProject::python());
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(YARNELIT_EXECUTABLE),
        { "--server", "--project", project.path(), "--bogus" });
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("bogus"));
    QVERIFY(!project.exists(".local"));
    QVERIFY(!project.started());
}

void TestServerCli::projectOptionStartsRuntime()
{
    FakeServerProject project;
    project.addEnvFile();
    project.setScenario(R"({"steps": [{"line": {"phase": "ready"}}]})");
    QTemporaryDir links;
    // The project is passed through a link, while the checks below expect the real folder: the
    // link has to be resolved.
    const QString link = links.filePath(QStringLiteral("p"));
    QVERIFY(QFile::link(project.path(), link));
    {
        // The stored project differs on purpose, so the command line has to win over it. The block
        // ends before the child starts, which writes the settings out.
        QSettings settings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"));
        settings.setValue("server/project", "/srv/another");
        settings.setValue("server/python", FakeServerProject::python());
        settings.setValue("server/port", 9443);
    }

    QProcess manager;
    manager.setProcessEnvironment(environment());
    manager.start(QStringLiteral(YARNELIT_EXECUTABLE), { "--project", link, "--server" });
    QTRY_VERIFY_WITH_TIMEOUT(project.started(), 20000);
    const QStringList argv = project.record().value("argv").toVariant().toStringList();
    // Index 0 is Python's "-u", so the script is at 1 and the value after "--port" at 5.
    QCOMPARE(argv.value(1), project.path() + "/scripts/server_runtime.py");
    QCOMPARE(argv.value(5), QStringLiteral("9443"));
    QCOMPARE(QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"))
                 .value("server/project")
                 .toString(),
        project.path());
    manager.kill();
    QVERIFY(manager.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestServerCli)
#include "tst_server_cli.moc"
