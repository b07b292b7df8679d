#include "Startup.h"
#include "TestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void modeSelection_data();
    void modeSelection();
    void fontInstallsOnce();
    void serverModeGetsTheExitCode_data();
    void serverModeGetsTheExitCode();
    void clientStartsWithoutExactSwitch_data();
    void clientStartsWithoutExactSwitch();
    void clientSetsIdentityBeforeLoading();
    void brokenMainExitsWithOne();

private:
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
};

void TestStartup::modeSelection_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("server");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("switch first") << QStringList{"--server", "x"} << true;
    QTest::newRow("switch last") << QStringList{"x", "--server"} << true;
    QTest::newRow("with value") << QStringList{"--server=1"} << false;
    QTest::newRow("capitals") << QStringList{"--SERVER"} << false;
    QTest::newRow("prefix only") << QStringList{"--serverx"} << false;
    QTest::newRow("single dash") << QStringList{"-server"} << false;
    QTest::newRow("between others") << QStringList{"-a", "--server", "--project", "/p"} << true;
}

void TestStartup::modeSelection()
{
    QFETCH(QStringList, arguments);
    QList<QByteArray> storage{QByteArray("--server")}; // the program name never counts
    for (const QString &argument : arguments)
        storage.append(argument.toUtf8());
    QList<const char *> argv;
    for (const QByteArray &argument : storage)
        argv.append(argument.constData());
    QTEST(Startup::selectsServerMode(int(argv.size()), argv.constData()), "server");
}

void TestStartup::fontInstallsOnce()
{
    const QString family = installYarnelitFonts();
    QVERIFY(!family.isEmpty());
    QVERIFY(family.contains(QStringLiteral("Google Sans Flex")));
    const QStringList familiesAfterFirst = QFontDatabase::families();
    QCOMPARE(QGuiApplication::font().family(), family);
    QCOMPARE(QGuiApplication::font().pointSize(), 10);

    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    QCOMPARE(installYarnelitFonts(), family);
    QCOMPARE(QFontDatabase::families(), familiesAfterFirst);
    QCOMPARE(QGuiApplication::font().family(), family);
    QCOMPARE(QGuiApplication::font().pointSize(), 10);
    QCOMPARE(QGuiApplication::font().styleStrategy(), QFont::PreferAntialias);
}

void TestStartup::serverModeGetsTheExitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("help after switch") << QStringList{"--server", "--help"} << 0 << "--no-start";
    QTest::newRow("switch after other argument") << QStringList{"x", "--help", "--server"} << 0 << "--project";
    QTest::newRow("unknown option") << QStringList{"--server", "--bogus"} << 1 << "bogus";
    QTest::newRow("unknown before switch") << QStringList{"--bogus", "--server"} << 1 << "bogus";
}

void TestStartup::serverModeGetsTheExitCode()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(YARNELIT_EXECUTABLE), arguments);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QTEST(process.exitCode(), "exitCode");
    QFETCH(QString, output);
    const QString all = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(all.contains(output), qPrintable(all));
}

void TestStartup::clientStartsWithoutExactSwitch_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("value") << "--server=1";
    QTest::newRow("capitals") << "--SERVER";
}

void TestStartup::clientStartsWithoutExactSwitch()
{
    // In server mode these would be parser errors that end the process at once;
    // the client instead keeps running its window.
    QFETCH(QString, argument);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(YARNELIT_EXECUTABLE), {argument});
    QVERIFY(process.waitForStarted(10000));
    QVERIFY(!process.waitForFinished(2500));
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished(5000);
}

void TestStartup::clientSetsIdentityBeforeLoading()
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(STARTUP_PROBE), {TestSupport::fixturePath(QStringLiteral("startup/Probe.qml"))});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    const qsizetype at = out.indexOf(QStringLiteral("probe:"));
    QVERIFY2(at >= 0, qPrintable(out));
    const QString json = out.mid(at + 6).section(QLatin1Char('\n'), 0, 0);
    const QJsonObject probe = QJsonDocument::fromJson(json.toUtf8()).object();
    QCOMPARE(probe.value("name").toString(), QStringLiteral("Yarnelit"));
    QCOMPARE(probe.value("organization").toString(), QStringLiteral("Yarnelit"));
    QCOMPARE(probe.value("version").toString(), QStringLiteral("0.39.0"));
    QVERIFY(probe.value("family").toString().contains(QStringLiteral("Google Sans Flex")));
    QCOMPARE(probe.value("pointSize").toInt(), 10);
    QVERIFY2(out.contains(QStringLiteral("style:Basic")), qPrintable(out));
}

void TestStartup::brokenMainExitsWithOne()
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(STARTUP_PROBE), {TestSupport::fixturePath(QStringLiteral("startup/Broken.qml"))});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
