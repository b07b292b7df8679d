#include "FakeServerProject.h"
#include "ServerPython.h"
#include "ServerRuntime.h"
#include "ServerToggle.h"
#include "ServerWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kRefused = QStringLiteral("Geçerli sunucu klasörü ve Python çalıştırıcısı seçin.");
const QString kAlreadyOpen = QStringLiteral("Bu projenin sunucu penceresi zaten açık.");
const QString kDisconnected = QStringLiteral("Sunucu izleme bağlantısı kesildi; yeniden bağlanın.");
const QString kPathPrefix = QStringLiteral("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");

// A runtime that reports ready and healthy, and obeys the stop command.
const QByteArray kObeying = R"({
  "steps": [{"line": {"phase": "ready", "message": "Sunucu hazır", "database": true, "api": true,
             "https": true, "changed": true, "api_owned": true, "ca_path": "/p/ca.pem"}}],
  "on_stop": [{"line": {"phase": "stopping", "message": "Durduruluyor"}},
              {"line": {"phase": "stopped", "message": "Sunucu durdu"}}]
})";

QSettings serverSettings()
{
    return QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"));
}

QString logText(ServerWindow &window)
{
    return window.findChild<QPlainTextEdit *>("serverEvents")->toPlainText();
}

} // namespace

class TestServerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void buildsWindowAndPages();
    void settingsDefaults();
    void storedSettings_data();
    void storedSettings();
    void folderChooser();

    void refusedStartChangesNothing_data();
    void refusedStartChangesNothing();
    void unwritableLockFolderIsNamed();
    void startRunsRuntimeFromCanonicalFolder();
    void emptyInheritedPathGetsNoEmptyEntry();
    void automaticStart_data();
    void automaticStart();
    void secondWindowOnSameProject();

    void eventLinesAcrossReads();
    void eventEffects();
    void eventLogKeepsLastLines();
    void finishHandling_data();
    void finishHandling();

    void stopWritesCommandOnce();
    void unansweredStopIsBounded_data();
    void unansweredStopIsBounded();
    void quitWhileIdle();
    void quitAnsweredNo();
    void quitAnsweredYes_data();
    void quitAnsweredYes();
    void quitWhileLaunchFails();
    void closeWithoutTrayQuits();
    void destructionStopsWorker_data();
    void destructionStopsWorker();

    void togglePainting_data();
    void togglePainting();

private:
    std::unique_ptr<ServerWindow> makeWindow(const QString &project = QString(),
        bool autoStart = false, const ServerWindowTimings &timings = ServerWindowTimings());
    bool startOn(ServerWindow &window, const FakeServerProject &project);

    bool m_confirmAnswer = true;
    int m_confirmations = 0;
    int m_exits = 0;
};

void TestServerWindow::init()
{
    serverSettings().clear();
    m_confirmAnswer = true;
    m_confirmations = 0;
    m_exits = 0;
}

std::unique_ptr<ServerWindow> TestServerWindow::makeWindow(
    const QString &project, bool autoStart, const ServerWindowTimings &timings)
{
    auto window = std::make_unique<ServerWindow>(project, autoStart, timings);
    window->setQuitConfirmation([this] {
        ++m_confirmations;
        return m_confirmAnswer;
    });
    window->setApplicationExit([this] { ++m_exits; });
    window->findChild<QLineEdit *>("serverPython")->setText(FakeServerProject::python());
    window->show();
    return window;
}

// Fills in the project and presses the start toggle; true once the runtime runs.
bool TestServerWindow::startOn(ServerWindow &window, const FakeServerProject &project)
{
    window.findChild<QLineEdit *>("serverProject")->setText(project.path());
    window.findChild<QPushButton *>("startServerButton")->click();
    return window.workerRunning();
}

// ---------------------------------------------------------------------------
// The window and its settings
// ---------------------------------------------------------------------------

void TestServerWindow::buildsWindowAndPages()
{
    auto window = makeWindow();
    QCOMPARE(window->objectName(), QStringLiteral("serverWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Yarnelit · Sunucu | ZUV Software"));
    QCOMPARE(window->minimumSize(), QSize(400, 600));

    auto *pages = window->findChild<QStackedWidget *>("serverPages");
    QVERIFY(pages);
    QCOMPARE(pages->count(), 3);
    QVERIFY(window->findChild<QWidget *>("serverOverview")->isVisible());
    auto *back = window->findChild<QPushButton *>("serverBack");
    auto *section = window->findChild<QLabel *>("serverSectionTitle");
    QVERIFY(!back->isVisible());
    QVERIFY(!section->isVisible());

    window->findChild<QPushButton *>("serverOpenDiagnostics")->click();
    QVERIFY(window->findChild<QWidget *>("serverDiagnostics")->isVisible());
    QVERIFY(back->isVisible());
    QCOMPARE(section->text(), QStringLiteral("Olay günlüğü"));
    back->click();
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!back->isVisible());
    QVERIFY(section->text().isEmpty());

    // Before any start.
    QCOMPARE(window->findChild<QLabel *>("serverConnectionTitle")->text(),
        QStringLiteral("Bağlı değil"));
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(),
        QStringLiteral("Hazır olduğunuzda sunucuyu başlatın."));
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->textFormat(), Qt::PlainText);
    QCOMPARE(window->findChild<QLabel *>("serverDatabase")->text(),
        QStringLiteral("Kontrol bekleniyor"));
    QCOMPARE(window->findChild<QLabel *>("serverAddress")->text(),
        QStringLiteral("Başlatıldığında doğrulanmış erişim adresi görünür."));
    QVERIFY(!window->findChild<QPushButton *>("serverCopyAddress")->isEnabled());
    auto *startToggle = window->findChild<ServerToggle *>("startServerButton");
    auto *stopToggle = window->findChild<ServerToggle *>("stopServerButton");
    QVERIFY(startToggle->isVisible() && startToggle->isEnabled() && !startToggle->isOn());
    QVERIFY(!stopToggle->isVisible() && !stopToggle->isEnabled() && stopToggle->isOn());
    QCOMPARE(startToggle->accessibleName(), QStringLiteral("Sunucuyu başlat"));
    QCOMPARE(stopToggle->toolTip(), QStringLiteral("Sunucuyu durdur / izlemeyi kapat"));
    QCOMPARE(window->findChild<QPlainTextEdit *>("serverEvents")->maximumBlockCount(), 300);
}

void TestServerWindow::settingsDefaults()
{
    auto window = makeWindow();
    auto fresh = std::make_unique<ServerWindow>(QString(), false);
    QCOMPARE(fresh->findChild<QSpinBox *>("serverTlsPort")->value(), 8443);
    QCOMPARE(fresh->findChild<QSpinBox *>("serverApiPort")->value(), 8000);
    QCOMPARE(fresh->findChild<QLineEdit *>("serverProject")->text(), QString());
    QCOMPARE(fresh->findChild<QLineEdit *>("serverPython")->text(), findServerPython());
    auto *host = fresh->findChild<QComboBox *>("serverHost");
    QCOMPARE(host->currentIndex(), 0);
    QVERIFY(!host->isEditable());
    QCOMPARE(host->itemText(host->count() - 1), QStringLiteral("127.0.0.1"));
}

void TestServerWindow::storedSettings_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("projectArgument");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("python");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("apiPort");
    QTest::addColumn<QString>("host");

    const QString found = findServerPython();
    QTest::newRow("stored values")
        << QVariantMap { { "server/project", "/srv/a" }, { "server/python", "/opt/py" },
               { "server/port", 9443 }, { "server/apiPort", 9000 }, { "server/host", "127.0.0.1" } }
        << ""
        << "/srv/a"
        << "/opt/py" << 9443 << 9000 << "127.0.0.1";
    QTest::newRow("project option wins, unresolved")
        << QVariantMap { { "server/project", "/srv/a" } } << "rel/../b"
        << "rel/../b" << found << 8443 << 8000 << "";
    QTest::newRow("ports brought into range")
        << QVariantMap { { "server/port", 70000 }, { "server/apiPort", 0 } } << ""
        << "" << found << 65535 << 1 << "";
    QTest::newRow("unreadable port falls back") << QVariantMap { { "server/port", "abc" } } << ""
                                                << "" << found << 8443 << 8000 << "";
    QTest::newRow("address no longer on the machine")
        << QVariantMap { { "server/host", "203.0.113.7" } } << ""
        << "" << found << 8443 << 8000 << "";
}

void TestServerWindow::storedSettings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, projectArgument);
    {
        QSettings settings = serverSettings();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    ServerWindow window(projectArgument, false);
    QTEST(window.findChild<QLineEdit *>("serverProject")->text(), "project");
    QTEST(window.findChild<QLineEdit *>("serverPython")->text(), "python");
    QTEST(window.findChild<QSpinBox *>("serverTlsPort")->value(), "port");
    QTEST(window.findChild<QSpinBox *>("serverApiPort")->value(), "apiPort");
    QFETCH(QString, host);
    auto *combo = window.findChild<QComboBox *>("serverHost");
    if (host.isEmpty())
        QCOMPARE(combo->currentIndex(), 0);
    else
        QCOMPARE(combo->currentText(), host);
    // Reading changes nothing in the store.
    QCOMPARE(serverSettings().allKeys().size(), stored.size());
}

void TestServerWindow::folderChooser()
{
    auto window = makeWindow(QStringLiteral("/srv/old"));
    QStringList starts;
    QString answer = QStringLiteral("/srv/new");
    window->setFolderChooser([&](const QString &start) {
        starts.append(start);
        return answer;
    });
    auto *choose = window->findChild<QPushButton *>("serverChooseProject");
    auto *project = window->findChild<QLineEdit *>("serverProject");
    choose->click();
    QCOMPARE(project->text(), QStringLiteral("/srv/new"));
    answer.clear(); // cancelled
    choose->click();
    QCOMPARE(project->text(), QStringLiteral("/srv/new"));
    QCOMPARE(starts, (QStringList { "/srv/old", "/srv/new" }));
    QVERIFY(serverSettings().allKeys().isEmpty());
}

// ---------------------------------------------------------------------------
// Starting
// ---------------------------------------------------------------------------

void TestServerWindow::refusedStartChangesNothing_data()
{
    QTest::addColumn<QString>("case_");
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("runtime script missing") << "noscript";
    QTest::newRow("interpreter empty") << "nopython";
}

void TestServerWindow::refusedStartChangesNothing()
{
    QFETCH(QString, case_);
    FakeServerProject project;
    QVERIFY(project.isValid());
    auto window = makeWindow();
    QString folder = project.path();
    if (case_ == "missing")
        folder += QStringLiteral("/nowhere");
    if (case_ == "noscript")
        QVERIFY(QFile::remove(project.filePath("scripts/server_runtime.py")));
    if (case_ == "nopython")
        window->findChild<QLineEdit *>("serverPython")->setText(QStringLiteral("  \t "));
    window->findChild<QLineEdit *>("serverProject")->setText(folder);
    window->start();

    QVERIFY(!window->workerRunning());
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), kRefused);
    QCOMPARE(window->findChild<QLabel *>("serverDatabase")->text(),
        QStringLiteral("Kontrol bekleniyor"));
    QVERIFY(serverSettings().allKeys().isEmpty());
    QVERIFY(!project.exists(".local"));
    QVERIFY(window->findChild<ServerToggle *>("startServerButton")->isEnabled());
}

void TestServerWindow::unwritableLockFolderIsNamed()
{
    FakeServerProject project;
    project.touch(".local"); // a file where the lock's folder belongs
    auto window = makeWindow();
    QVERIFY(!startOn(*window, project));
    const QString status = window->findChild<QLabel *>("serverStatus")->text();
    QVERIFY2(status.startsWith(QStringLiteral("Proje klasörüne kilit dosyası yazılamadı")),
        qPrintable(status));
    QVERIFY(serverSettings().allKeys().isEmpty());
}

void TestServerWindow::startRunsRuntimeFromCanonicalFolder()
{
    FakeServerProject project;
    project.setScenario(kObeying);
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("project-link"));
    QVERIFY(QFile::link(project.path(), link));

    auto window = makeWindow();
    window->findChild<QLineEdit *>("serverPython")
        ->setText("  " + FakeServerProject::python() + " ");
    window->findChild<QSpinBox *>("serverTlsPort")->setValue(9443);
    window->findChild<QSpinBox *>("serverApiPort")->setValue(9001);
    const QString host = window->findChild<QComboBox *>("serverHost")->currentText();
    window->findChild<QLineEdit *>("serverProject")->setText(link);
    window->start();
    QVERIFY(window->workerRunning());

    // What a fresh start shows before the first event line.
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(),
        QStringLiteral("Sunucu hazırlanıyor…"));
    QCOMPARE(
        window->findChild<QLabel *>("serverHttps")->text(), QStringLiteral("Kontrol ediliyor…"));
    QCOMPARE(window->findChild<QLabel *>("serverAddress")->text(),
        QStringLiteral("https://%1:9443\nYerel API: http://127.0.0.1:9001\nLAN keşfi: UDP 45873")
            .arg(host));
    auto *title = window->findChild<QLabel *>("serverConnectionTitle");
    QCOMPARE(title->text(), QStringLiteral("Bağlanıyor…"));
    QVERIFY(title->styleSheet().contains(QStringLiteral("color:#13273F;")));
    auto *stopToggle = window->findChild<ServerToggle *>("stopServerButton");
    QVERIFY(stopToggle->isVisible() && stopToggle->isEnabled());
    for (const char *name : { "serverProject", "serverPython", "serverHost", "serverTlsPort",
             "serverApiPort", "serverChooseProject", "startServerButton" })
        QVERIFY2(!window->findChild<QWidget *>(name)->isEnabled(), name);

    QSettings settings = serverSettings();
    QCOMPARE(settings.value("server/project").toString(), project.path());
    QCOMPARE(settings.value("server/python").toString(), FakeServerProject::python());
    QCOMPARE(settings.value("server/host").toString(), host);
    QCOMPARE(settings.value("server/port").toInt(), 9443);
    QCOMPARE(settings.value("server/apiPort").toInt(), 9001);

    QTRY_VERIFY(project.started());
    const QJsonObject record = project.record();
    QCOMPARE(record.value("cwd").toString(), project.path());
    QCOMPARE(record.value("argv").toVariant().toStringList(),
        (QStringList { "-u", project.path() + "/scripts/server_runtime.py", "--host", host,
            "--port", "9443", "--api-port", "9001" }));
    const QJsonObject env = record.value("env").toObject();
    QCOMPARE(env.value("PATH").toString(), kPathPrefix + ":" + qEnvironmentVariable("PATH"));
    QCOMPARE(env.value("PYTHONUTF8").toString(), QStringLiteral("1"));
    QCOMPARE(env.value("PYTHONIOENCODING").toString(), QStringLiteral("utf-8"));
    QCOMPARE(env.value("HOME").toString(), qEnvironmentVariable("HOME"));
    QVERIFY(project.exists(".local/server-gui.lock"));

    // Started again while running: nothing happens.
    window->start();
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));
}

void TestServerWindow::emptyInheritedPathGetsNoEmptyEntry()
{
    FakeServerProject project;
    project.setScenario(kObeying);
    auto window = makeWindow();
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", "");
    const bool running = startOn(*window, project);
    qputenv("PATH", saved);
    QVERIFY(running);
    QTRY_VERIFY(project.started());
    QCOMPARE(project.record().value("env").toObject().value("PATH").toString(), kPathPrefix);
}

void TestServerWindow::automaticStart_data()
{
    QTest::addColumn<bool>("envFile");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("starts");
    QTest::newRow(".env present") << true << true << true;
    QTest::newRow("suppressed by no-start") << true << false << false;
    QTest::newRow("no .env") << false << true << false;
}

void TestServerWindow::automaticStart()
{
    QFETCH(bool, envFile);
    QFETCH(bool, autoStart);
    QFETCH(bool, starts);
    FakeServerProject project;
    project.setScenario(kObeying);
    if (envFile)
        project.addEnvFile();
    serverSettings().setValue("server/python", FakeServerProject::python());

    QElapsedTimer clock;
    clock.start();
    ServerWindow window(project.path(), autoStart);
    window.show();
    QVERIFY(!window.workerRunning());
    if (starts) {
        QTRY_VERIFY(window.workerRunning());
        QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(window.currentPhase(), QStringLiteral("ready"));
        return;
    }
    // A later timer fires after the automatic start would have.
    bool passed = false;
    QTimer::singleShot(400, &window, [&] { passed = true; });
    QTRY_VERIFY(passed);
    QVERIFY(!window.workerRunning());
    QVERIFY(!project.exists(".local"));
}

void TestServerWindow::secondWindowOnSameProject()
{
    FakeServerProject project;
    project.setScenario(kObeying);
    auto first = makeWindow();
    QVERIFY(startOn(*first, project));
    QTRY_COMPARE(first->currentPhase(), QStringLiteral("ready"));

    auto second = makeWindow();
    second->findChild<QSpinBox *>("serverTlsPort")->setValue(9999);
    QVERIFY(!startOn(*second, project));
    QCOMPARE(second->findChild<QLabel *>("serverStatus")->text(), kAlreadyOpen);
    QCOMPARE(serverSettings().value("server/port").toInt(), 8443);
    QVERIFY(second->findChild<ServerToggle *>("startServerButton")->isEnabled());

    first->stop();
    QTRY_VERIFY(!first->workerRunning());
    QVERIFY(startOn(*second, project));
    QCOMPARE(serverSettings().value("server/port").toInt(), 9999);
    QTRY_COMPARE(second->currentPhase(), QStringLiteral("ready"));
}

// ---------------------------------------------------------------------------
// Event lines
// ---------------------------------------------------------------------------

void TestServerWindow::eventLinesAcrossReads()
{
    FakeServerProject project;
    project.setScenario(R"({"steps": [
      {"write": "{\"phase\":\"database\",\"message\":\"Veritabanı hazır\"}\n{\"phase\":\"api\",\"message\":\"API çalışıyor\",\"api\":true}\n"},
      {"drain": true}, {"touch": "a"},
      {"write": "{\"phase\":\"ready\",\"mess"},
      {"drain": true}, {"touch": "b"}, {"wait_file": "go"},
      {"write": "age\":\"Sunucu hazır\",\"database\":true,\"api\":true,\"https\":true,\"changed\":true,\"listeners_owned\":true,\"ca_path\":\"/p/ca.pem\"}\r\n"},
      {"write": "[1]\n\"ready\"\n{\"phase\":\"Ready\",\"message\":\"büyük harf\"}\n{\"phase\":\"booting\",\"message\":\"yok\"}\n{\"phase\":\"health\"\n"},
      {"drain": true}, {"touch": "c"}
    ]})");
    auto window = makeWindow();
    QSignalSpy phases(window.get(), &ServerWindow::phaseChanged);
    QVERIFY(startOn(*window, project));

    // Two lines in one read, applied in order.
    QTRY_VERIFY(project.exists("a"));
    QCOMPARE(phases.size(), 2);
    QCOMPARE(phases.at(0).at(0).toString(), QStringLiteral("database"));
    QCOMPARE(phases.at(1).at(0).toString(), QStringLiteral("api"));
    const QString log = logText(*window);
    QVERIFY(log.indexOf("Veritabanı hazır") >= 0
        && log.indexOf("Veritabanı hazır") < log.indexOf("API çalışıyor"));
    auto *api = window->findChild<QLabel *>("serverApi");
    QCOMPARE(api->text(), QStringLiteral("Sağlıklı"));
    QCOMPARE(api->styleSheet(), QStringLiteral("color:#087F8C;"));
    QCOMPARE(
        window->findChild<QLabel *>("serverDatabase")->text(), QStringLiteral("Kontrol ediliyor…"));
    QVERIFY(window->apiHealthy());

    // Half a line waits for its line feed.
    QTRY_VERIFY(project.exists("b"));
    QCOMPARE(phases.size(), 2);
    QCOMPARE(window->currentPhase(), QStringLiteral("api"));
    project.touch("go");

    // The rest arrives with a carriage return before the line feed; the
    // lines after it are not objects or name no phase of the runtime.
    QTRY_VERIFY(project.exists("c"));
    QCOMPARE(phases.size(), 3);
    QCOMPARE(phases.at(2).at(0).toString(), QStringLiteral("ready"));
    QCOMPARE(window->currentPhase(), QStringLiteral("ready"));
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), QStringLiteral("Sunucu hazır"));
    auto *title = window->findChild<QLabel *>("serverConnectionTitle");
    QCOMPARE(title->text(), QStringLiteral("Sunucu erişime açık"));
    QVERIFY(title->styleSheet().contains(QStringLiteral("color:#087F8C;")));
    QCOMPARE(title->accessibleDescription(), QStringLiteral("Sunucu hazır"));
    QCOMPARE(window->findChild<QLabel *>("serverOwner")->text(),
        QStringLiteral("Bu pencerenin başlattıkları durdurulabilir; veritabanı verileri korunur."));
    QVERIFY(logText(*window).contains(QStringLiteral("  Açık CA dosyası: /p/ca.pem")));
    QVERIFY(!logText(*window).contains(QStringLiteral("büyük harf")));
    const QString checked = window->findChild<QLabel *>("serverChecked")->text();
    QVERIFY2(
        QDateTime::fromString(checked.left(19), QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid(),
        qPrintable(checked));
    QCOMPARE(checked.mid(19), QStringLiteral(" · SQL/şema ve doğrulanan HTTPS"));

    // Copying takes only the HTTPS address of the first line.
    auto *copy = window->findChild<QPushButton *>("serverCopyAddress");
    QVERIFY(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->click();
    const QString host = window->findChild<QComboBox *>("serverHost")->currentText();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://%1:8443").arg(host));
}

void TestServerWindow::eventEffects()
{
    const QString longMessage = QString(1500, QLatin1Char('u'));
    FakeServerProject project;
    project.setScenario(QStringLiteral(R"({"steps": [
      {"line": {"phase": "ready", "message": "Hazır", "database": true, "api": true, "https": true, "api_owned": false}},
      {"drain": true}, {"touch": "n1"}, {"wait_file": "g1"},
      {"line": {"phase": "health", "message": "Sessiz denetim", "changed": false, "database": false}},
      {"drain": true}, {"touch": "n2"}, {"wait_file": "g2"},
      {"line": {"phase": "health", "message": "%1", "changed": true, "database": true}},
      {"drain": true}, {"touch": "n3"}, {"wait_file": "g3"},
      {"line": {"phase": "stopping", "message": "Kapanıyor"}},
      {"drain": true}, {"touch": "n4"}, {"wait_file": "g4"},
      {"line": {"phase": "stopped", "message": "Durdu", "database": true, "api": "evet"}},
      {"drain": true}, {"touch": "n5"}
    ]})")
                            .arg(longMessage)
                            .toUtf8());
    auto window = makeWindow();
    QVERIFY(startOn(*window, project));
    auto *status = window->findChild<QLabel *>("serverStatus");
    auto *title = window->findChild<QLabel *>("serverConnectionTitle");
    auto *database = window->findChild<QLabel *>("serverDatabase");
    auto *copy = window->findChild<QPushButton *>("serverCopyAddress");

    // "ready" without a certificate path still logs the line.
    QTRY_VERIFY(project.exists("n1"));
    QVERIFY(logText(*window).endsWith(QStringLiteral("  Açık CA dosyası: ")));
    QCOMPARE(window->findChild<QLabel *>("serverOwner")->text(),
        QStringLiteral("Mevcut sunucu izleniyor; durdur düğmesi yalnız izlemeyi kapatır."));
    QCOMPARE(title->text(), QStringLiteral("Sunucu erişime açık"));
    window->findChild<QLabel *>("serverChecked")->clear();
    const int linesBefore = window->findChild<QPlainTextEdit *>("serverEvents")->blockCount();
    project.touch("g1");

    // An unchanged health report shows, but is not logged.
    QTRY_VERIFY(project.exists("n2"));
    QCOMPARE(status->text(), QStringLiteral("Sessiz denetim"));
    QCOMPARE(window->findChild<QPlainTextEdit *>("serverEvents")->blockCount(), linesBefore);
    QVERIFY(!window->findChild<QLabel *>("serverChecked")->text().isEmpty());
    QCOMPARE(database->text(), QStringLiteral("Erişilemiyor / kontrol başarısız"));
    QCOMPARE(database->styleSheet(), QStringLiteral("color:#B42336;"));
    QCOMPARE(title->text(), QStringLiteral("Kontrol gerekli"));
    QVERIFY(title->styleSheet().contains(QStringLiteral("color:#80520D;")));
    QVERIFY(!copy->isEnabled());
    project.touch("g2");

    // A long message shows and logs only its first 1200 characters.
    QTRY_VERIFY(project.exists("n3"));
    QCOMPARE(status->text(), QString(1200, QLatin1Char('u')));
    QVERIFY(logText(*window).endsWith(QStringLiteral("  ") + QString(1200, QLatin1Char('u'))));
    QVERIFY(!logText(*window).contains(QString(1201, QLatin1Char('u'))));
    QCOMPARE(title->text(), QStringLiteral("Sunucu erişime açık"));
    project.touch("g3");

    QTRY_VERIFY(project.exists("n4"));
    QCOMPARE(title->text(), QStringLiteral("Durduruluyor…"));
    project.touch("g4");

    // "stopped" clears the health flags even when it reports a check.
    QTRY_VERIFY(project.exists("n5"));
    QVERIFY(!window->databaseHealthy());
    QVERIFY(!window->apiHealthy());
    QCOMPARE(database->text(), QStringLiteral("Sağlıklı"));
    QCOMPARE(window->findChild<QLabel *>("serverApi")->text(),
        QStringLiteral("Erişilemiyor / kontrol başarısız"));
    QCOMPARE(title->text(), QStringLiteral("Bağlı değil"));
}

void TestServerWindow::eventLogKeepsLastLines()
{
    QJsonArray steps;
    for (int i = 0; i < 301; ++i)
        steps.append(QJsonObject { { "line",
            QJsonObject {
                { "phase", "api" }, { "message", QStringLiteral("satır %1").arg(i) } } } });
    steps.append(QJsonObject { { "drain", true } });
    steps.append(QJsonObject { { "touch", "done" } });
    FakeServerProject project;
    project.setScenario(QJsonDocument(QJsonObject { { "steps", steps } }).toJson());
    auto window = makeWindow();
    QVERIFY(startOn(*window, project));
    QTRY_VERIFY(project.exists("done"));
    auto *events = window->findChild<QPlainTextEdit *>("serverEvents");
    QCOMPARE(events->blockCount(), 300);
    const QStringList lines = events->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.first().endsWith(QStringLiteral("  satır 1")));
    QVERIFY(lines.last().endsWith(QStringLiteral("  satır 300")));
}

void TestServerWindow::finishHandling_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("disconnected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("colour");

    QTest::newRow("crash after ready") << QByteArray(
        R"({"steps": [{"line": {"phase": "ready", "database": true, "api": true, "https": true}}, {"crash": true}]})")
                                       << true << "Bağlı değil"
                                       << "#13273F";
    QTest::newRow("exit without any event")
        << QByteArray(R"({"steps": [{"exit": 3}]})") << true << "Bağlı değil"
        << "#13273F";
    QTest::newRow("exit after stopped, last line read at the finish") << QByteArray(
        R"({"steps": [{"line": {"phase": "stopped", "message": "Sunucu durdu"}}, {"exit": 0}]})")
                                                                      << false << "Bağlı değil"
                                                                      << "#13273F";
    QTest::newRow("exit after error keeps the problem title") << QByteArray(
        R"({"steps": [{"line": {"phase": "error", "message": "Port kullanımda"}}, {"exit": 1}]})")
                                                              << false << "Bağlantı sorunu"
                                                              << "#BD3346";
}

void TestServerWindow::finishHandling()
{
    QFETCH(QByteArray, scenario);
    FakeServerProject project;
    project.setScenario(scenario);
    auto window = makeWindow();
    QVERIFY(startOn(*window, project));
    QTRY_VERIFY(!window->workerRunning());

    QFETCH(bool, disconnected);
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text() == kDisconnected, disconnected);
    QCOMPARE(logText(*window).contains(kDisconnected), disconnected);
    auto *title = window->findChild<QLabel *>("serverConnectionTitle");
    QTEST(title->text(), "title");
    QFETCH(QString, colour);
    QVERIFY(title->styleSheet().contains("color:" + colour + ";"));
    for (const char *row : { "serverDatabase", "serverApi", "serverHttps" }) {
        QCOMPARE(window->findChild<QLabel *>(row)->text(), QStringLiteral("İzleme kapalı"));
        QCOMPARE(window->findChild<QLabel *>(row)->styleSheet(), QStringLiteral("color:#65758B;"));
    }
    QCOMPARE(window->findChild<QLabel *>("serverChecked")->text(),
        QStringLiteral("İzleme kapalı; son sonuç güncel sayılmaz."));
    QVERIFY(!window->databaseHealthy() && !window->apiHealthy() && !window->httpsHealthy());
    QVERIFY(window->findChild<ServerToggle *>("startServerButton")->isVisible());
    QVERIFY(window->findChild<ServerToggle *>("startServerButton")->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>("serverCopyAddress")->isEnabled());
    QVERIFY(window->findChild<QLabel *>("serverAddress")->text().startsWith("https://"));
    QLockFile lock(ServerRuntime::lockPath(project.path()));
    QVERIFY(lock.tryLock(0));
}

// ---------------------------------------------------------------------------
// Stopping and quitting
// ---------------------------------------------------------------------------

void TestServerWindow::stopWritesCommandOnce()
{
    FakeServerProject project;
    project.setScenario(kObeying);
    auto window = makeWindow();
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));

    auto *stopToggle = window->findChild<ServerToggle *>("stopServerButton");
    stopToggle->click();
    QVERIFY(!stopToggle->isEnabled());
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), QStringLiteral("Durduruluyor…"));
    QTRY_VERIFY(!window->workerRunning());
    QCOMPARE(project.stdinBytes(), QByteArray("{\"command\":\"stop\"}\n"));
    QCOMPARE(project.stdinBytes().size(), 19);
    QCOMPARE(window->currentPhase(), QStringLiteral("stopped"));
    QVERIFY(!logText(*window).contains(kDisconnected));
    QCOMPARE(m_exits, 0);
}

void TestServerWindow::unansweredStopIsBounded_data()
{
    QTest::addColumn<bool>("ignoreTerm");
    QTest::newRow("terminated") << false;
    QTest::newRow("killed") << true;
}

void TestServerWindow::unansweredStopIsBounded()
{
    QFETCH(bool, ignoreTerm);
    FakeServerProject project;
    project.setScenario(QStringLiteral(R"({"ignore_stop": true, "ignore_term": %1,
        "steps": [{"line": {"phase": "ready", "database": true, "api": true, "https": true}}]})")
                            .arg(ignoreTerm ? "true" : "false")
                            .toUtf8());
    ServerWindowTimings timings;
    timings.stopTerminate = 300;
    timings.stopKill = 300;
    auto window = makeWindow(QString(), false, timings);
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));

    QElapsedTimer clock;
    clock.start();
    window->stop();
    QTRY_VERIFY(!window->workerRunning());
    QVERIFY(clock.elapsed() >= 290);
    QCOMPARE(project.stdinBytes(), ServerRuntime::stopCommand());
    QVERIFY(logText(*window).contains(QStringLiteral("durdurma komutuna yanıt vermedi")));
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), kDisconnected);

    // The window has recovered: a new start runs.
    project.setScenario(kObeying);
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));
    QVERIFY(window->findChild<ServerToggle *>("stopServerButton")->isEnabled());
}

void TestServerWindow::quitWhileIdle()
{
    auto window = makeWindow();
    window->quit();
    QCOMPARE(m_confirmations, 0);
    QCOMPARE(m_exits, 1);
    QVERIFY(window->quitting());
}

void TestServerWindow::quitAnsweredNo()
{
    FakeServerProject project;
    project.setScenario(kObeying);
    auto window = makeWindow();
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));
    m_confirmAnswer = false;
    window->quit();
    QCOMPARE(m_confirmations, 1);
    QVERIFY(!window->quitting());
    QVERIFY(window->workerRunning());
    QVERIFY(window->findChild<ServerToggle *>("stopServerButton")->isEnabled());
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), QStringLiteral("Sunucu hazır"));
    QCOMPARE(m_exits, 0);
}

void TestServerWindow::quitAnsweredYes_data()
{
    QTest::addColumn<bool>("obeys");
    QTest::newRow("runtime obeys") << true;
    QTest::newRow("runtime ignores the stop command") << false;
}

void TestServerWindow::quitAnsweredYes()
{
    QFETCH(bool, obeys);
    FakeServerProject project;
    project.setScenario(obeys
            ? kObeying
            : QByteArray(R"({"ignore_stop": true, "steps": [{"line": {"phase": "ready"}}]})"));
    ServerWindowTimings timings;
    timings.stopTerminate = 300;
    timings.stopKill = 300;
    auto window = makeWindow(QString(), false, timings);
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));

    window->quit();
    QCOMPARE(m_confirmations, 1);
    QVERIFY(window->quitting());
    QCOMPARE(m_exits, 0); // not before the worker has exited
    QTRY_VERIFY(!window->workerRunning());
    QCOMPARE(m_exits, 1);
    QCOMPARE(project.stdinBytes(), ServerRuntime::stopCommand());
}

void TestServerWindow::quitWhileLaunchFails()
{
    FakeServerProject project;
    auto window = makeWindow();
    window->findChild<QLineEdit *>("serverPython")->setText(project.filePath("no-such-python"));
    QSignalSpy phases(window.get(), &ServerWindow::phaseChanged);
    window->findChild<QLineEdit *>("serverProject")->setText(project.path());
    window->start();
    // The launch is still pending: the worker counts as running until it fails.
    QVERIFY(window->workerRunning());
    window->quit();
    QCOMPARE(m_confirmations, 1);
    QCOMPARE(m_exits, 0);
    QTRY_COMPARE(phases.size(), 1);
    QCOMPARE(phases.at(0).at(0).toString(), QStringLiteral("error"));
    const QString failed
        = QStringLiteral("Sunucu işçisi başlatılamadı; ayarlar ve olay günlüğünü kontrol edin.");
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), failed);
    QVERIFY(logText(*window).contains(failed));
    QVERIFY(window->findChild<ServerToggle *>("startServerButton")->isEnabled());
    QLockFile lock(ServerRuntime::lockPath(project.path()));
    QVERIFY(lock.tryLock(0));
    // Settings of this start were already written.
    QCOMPARE(serverSettings().value("server/project").toString(), project.path());
    // There is no finish after a failed launch; the confirmed quit completes.
    QCOMPARE(m_exits, 1);
}

void TestServerWindow::closeWithoutTrayQuits()
{
    auto window = makeWindow();
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    window->close();
    QVERIFY(window->isVisible()); // the close itself is refused
    QCOMPARE(m_exits, 1);
    window->hide();
    window->showPanel();
    QVERIFY(window->isVisible());
}

void TestServerWindow::destructionStopsWorker_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::newRow("runtime obeys") << kObeying;
    QTest::newRow("runtime ignores stop and SIGTERM") << QByteArray(
        R"({"ignore_stop": true, "ignore_term": true, "steps": [{"line": {"phase": "ready"}}]})");
}

void TestServerWindow::destructionStopsWorker()
{
    QFETCH(QByteArray, scenario);
    FakeServerProject project;
    project.setScenario(scenario);
    ServerWindowTimings timings;
    timings.stopTerminate = 300;
    timings.stopKill = 300;
    auto window = makeWindow(QString(), false, timings);
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));
    const qint64 pid = project.record().value("pid").toInteger();
    QVERIFY(pid > 0);

    window.reset();
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    QCOMPARE(project.stdinBytes(), ServerRuntime::stopCommand());
    QLockFile lock(ServerRuntime::lockPath(project.path()));
    QVERIFY(lock.tryLock(0));
    QCOMPARE(m_exits, 0);
}

// ---------------------------------------------------------------------------
// The toggle
// ---------------------------------------------------------------------------

void TestServerWindow::togglePainting_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("track");
    QTest::addColumn<QColor>("symbol");
    QTest::addColumn<int>("knobX");

    QTest::newRow("off") << false << true << QColor("#CFD9E4") << QColor("#53667C") << 37;
    QTest::newRow("on") << true << true << QColor("#087F8C") << QColor("#087F8C") << 115;
    QTest::newRow("off disabled") << false << false << QColor("#D8E1E9") << QColor("#53667C") << 37;
    QTest::newRow("on disabled") << true << false << QColor("#D8E1E9") << QColor("#087F8C") << 115;
}

void TestServerWindow::togglePainting()
{
    QFETCH(bool, on);
    QFETCH(bool, enabled);
    QFETCH(int, knobX);
    ServerToggle toggle(on);
    toggle.setEnabled(enabled);
    QCOMPARE(toggle.size(), QSize(152, 72));
    QCOMPARE(toggle.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(toggle.text().isEmpty());

    const QImage image = toggle.grab().toImage();
    auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24
            && qAbs(a.blue() - b.blue()) <= 24;
    };
    const qreal ratio = image.devicePixelRatio();
    auto pixel
        = [&](int x, int y) { return image.pixelColor(qRound(x * ratio), qRound(y * ratio)); };

    QFETCH(QColor, track);
    QVERIFY2(near(pixel(76, 8), track), qPrintable(pixel(76, 8).name()));
    QVERIFY2(near(pixel(on ? 20 : 132, 36), track), "track beside the knob");
    QVERIFY(near(pixel(knobX - 18, 36), Qt::white));
    QFETCH(QColor, symbol);
    QVERIFY2(near(pixel(knobX, 27), symbol), qPrintable(pixel(knobX, 27).name()));
}

QTEST_MAIN(TestServerWindow)
#include "tst_server_window.moc"
