/*
 * Tests ServerWindow from the outside: fields are filled in, a scripted runtime is run from a
 * FakeServerProject, and labels, log, stored settings and the lock are read back. makeWindow()
 * replaces the quit question and the application exit with counters, startOn() starts a project,
 * and verifyNotRunning() checks what a finished run leaves. A scenario is JSON whose "steps" run
 * from the start and whose "on_stop" part answers the stop command. Marker files let test and
 * runtime wait for one another. The tests share one settings store, which init() empties first.
 */
#include "FakeServerProject.h"
#include "ServerEventLog.h"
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
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <memory>

namespace {

// One text covers a missing folder, a missing runtime script and a blank interpreter;
// refusedStartChangesNothing() has a row for each.
const QString kRefused = QStringLiteral("Geçerli sunucu klasörü ve Python çalıştırıcısı seçin.");
const QString kAlreadyOpen = QStringLiteral("Bu projenin sunucu penceresi zaten açık.");
// Expected when the runtime ends without having reported "stopped" or "error". A last phase of
// "stopping" is not enough to avoid it.
const QString kDisconnected = QStringLiteral("Sunucu izleme bağlantısı kesildi; yeniden bağlanın.");
// Goes in front of the inherited PATH, joined by a colon, or stands alone when the inherited PATH
// is empty.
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
    // QSettings cannot be copied or moved, so this has to return an unnamed temporary, which C++17
    // builds directly in the caller. Returning a named local would not compile.
    return QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"));
}

QString logText(ServerWindow &window)
{
    // Log lines come back joined by line feeds with none after the last, so endsWith() on the
    // result tests the newest line.
    return window.findChild<QPlainTextEdit *>("serverEvents")->toPlainText();
}

// Logged when the silence limit runs out and the runtime is asked to terminate. The text after it
// belongs to the second stage, when the runtime has ignored that as well.
const QString kTerminating
    = QStringLiteral("Sunucu işçisi durdurma komutunu yerine getirmiyor; sonlandırılıyor.");
const QString kKilling
    = QStringLiteral("Sunucu işçisi sonlandırmaya yanıt vermedi; zorla kapatılıyor.");

QJsonObject lineStep(const QString &phase, const QString &message)
{
    // The inner object is the event the window receives; the outer "line" key tells the scripted
    // runtime to print it.
    return QJsonObject { { "line", QJsonObject { { "phase", phase }, { "message", message } } } };
}

QJsonObject sleepStep(double seconds)
{
    return QJsonObject { { "sleep", seconds } };
}

// Sets the three health flags but neither "api_owned" nor "ca_path", so tests of the owner text or
// the certificate line need a scenario of their own.
const QJsonObject kReadyStep { { "line",
    QJsonObject { { "phase", "ready" }, { "message", "Sunucu hazır" }, { "database", true },
        { "api", true }, { "https", true } } } };

QByteArray scenarioJson(const QJsonObject &scenario)
{
    return QJsonDocument(scenario).toJson(QJsonDocument::Compact);
}

// A runtime that answers the stop command with "stopping" and needs `seconds`
// to close its services. While it closes it reports every quarter second, or
// says nothing at all.
QByteArray stoppingRuntime(double seconds, bool reports, bool ignoreTerm = false)
{
    // The answer comes without delay, so a stop reaches the "stopping" phase before the slow part
    // begins.
    QJsonArray onStop { lineStep("stopping", "Sunucu durduruluyor") };
    if (reports) {
        // For 2.5 seconds this gives int(2.5 * 4) = 10 rounds, numbered 0 to 9. The gaps of 0.25
        // seconds stay well below the 1.2 seconds of silence that quickStop() allows.
        for (int i = 0; i < int(seconds * 4); ++i) {
            onStop.append(sleepStep(0.25));
            onStop.append(lineStep("stopping", QStringLiteral("Kapatılıyor %1").arg(i)));
        }
    } else {
        // A single long gap: with 60 seconds the limit of quickStop() runs out long before
        // "stopped" could be printed.
        onStop.append(sleepStep(seconds));
    }
    onStop.append(lineStep("stopped", "Sunucu durdu"));
    // With "ignore_term" set the runtime also survives SIGTERM, which forces the window on to the
    // kill.
    return scenarioJson({ { "steps", QJsonArray { kReadyStep } }, { "on_stop", onStop },
        { "ignore_term", ignoreTerm } });
}

// A runtime that ignores the stop command but goes on reporting its health.
QByteArray healthReportingRuntime()
{
    QJsonArray steps { kReadyStep };
    // 60 rounds of 0.2 seconds report for about 12 seconds, far more often than the 1.2 second
    // limit. The row that uses this still expects a termination, so health reports must not count
    // as progress of a stop.
    for (int i = 0; i < 60; ++i) {
        steps.append(sleepStep(0.2));
        steps.append(QJsonObject { { "line",
            QJsonObject { { "phase", "health" }, { "message", "Denetim" }, { "changed", true },
                { "database", true }, { "api", true }, { "https", true } } } });
    }
    // There is no "on_stop" part, because the command is ignored and the phase stays at "health"
    // or "ready".
    return scenarioJson({ { "steps", steps }, { "ignore_stop", true } });
}

// Short limits for the stop: 1.2 seconds of silence, half a second to the kill.
ServerWindowTimings quickStop()
{
    // Fields not set here keep their defaults. A runtime that ignores everything is gone after
    // roughly 1.2 + 0.5 = 1.7 seconds, which keeps the tests short.
    ServerWindowTimings timings;
    timings.stopSilence = 1200;
    timings.stopKill = 500;
    return timings;
}

// What every end of the runtime leaves: the start toggle and editable
// settings, closed check rows, no copying, a free lock and the given title.
void verifyNotRunning(ServerWindow &window, const FakeServerProject &project, const QString &title,
    const QString &colour)
{
    // The checks below return from this helper when they fail, not from the calling test, so the
    // caller goes on after a failure here.
    QVERIFY(!window.workerRunning());
    auto *label = window.findChild<QLabel *>("serverConnectionTitle");
    QCOMPARE(label->text(), title);
    // The semicolon ends the match, so a longer colour value with the same beginning does not
    // pass. The whole style sheet is printed on failure.
    QVERIFY2(
        label->styleSheet().contains("color:" + colour + ";"), qPrintable(label->styleSheet()));
    auto *startToggle = window.findChild<ServerToggle *>("startServerButton");
    auto *stopToggle = window.findChild<ServerToggle *>("stopServerButton");
    // The two toggles take turns: when the run is over, start is visible and enabled while stop is
    // hidden and disabled. Visibility needs a shown window, which makeWindow() provides.
    QVERIFY(startToggle->isVisible() && startToggle->isEnabled());
    QVERIFY(!stopToggle->isVisible() && !stopToggle->isEnabled());
    // The widget's name is the failure message, because the line number alone would not tell which
    // one of the loop failed.
    for (const char *name : { "serverProject", "serverPython", "serverHost", "serverTlsPort",
             "serverApiPort", "serverChooseProject" })
        QVERIFY2(window.findChild<QWidget *>(name)->isEnabled(), name);
    // The rows must not keep a green or red result from the finished run, so both the text and the
    // neutral colour are compared.
    for (const char *row : { "serverDatabase", "serverApi", "serverHttps" }) {
        QCOMPARE(window.findChild<QLabel *>(row)->text(), QStringLiteral("İzleme kapalı"));
        QCOMPARE(window.findChild<QLabel *>(row)->styleSheet(), QStringLiteral("color:#65758B;"));
    }
    QCOMPARE(window.findChild<QLabel *>("serverChecked")->text(),
        QStringLiteral("İzleme kapalı; son sonuç güncel sayılmaz."));
    // The flags behind the rows are checked apart from the labels; eventEffects() shows that the
    // two can differ after "stopped".
    QVERIFY(!window.databaseHealthy() && !window.apiHealthy() && !window.httpsHealthy());
    QVERIFY(!window.findChild<QPushButton *>("serverCopyAddress")->isEnabled());
    // tryLock(0) does not wait, so it succeeds only if the window has already let go of the lock.
    // The local object releases it again on return, which the callers that start a second run
    // depend on.
    QLockFile lock(ServerRuntime::lockPath(project.path()));
    QVERIFY(lock.tryLock(0));
}

// The text of the line at the top of the log's visible area.
QString topLine(QPlainTextEdit *log)
{
    // The position is in viewport coordinates. For a wrapped line this gives the text of the whole
    // line, even when a later row of it is at the top.
    return log->cursorForPosition(QPoint(0, 0)).block().text();
}

// True when the last line of the log is inside its visible area.
bool newestLineInView(QPlainTextEdit *log)
{
    // The rectangle of a cursor at the very end is in viewport coordinates too. It must lie fully
    // inside, so a last row that is cut off counts as not in view.
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    return log->viewport()->rect().contains(log->cursorRect(end));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a test once per row
// of its _data slot. The three members at the end are set by init() and changed through the
// callbacks that makeWindow() installs.
class TestServerWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees
    // settings or counters of the one before.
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
    void eventLogFollowsNewestLine_data();
    void eventLogFollowsNewestLine();
    void eventLogAtCapShowsNewestLine_data();
    void eventLogAtCapShowsNewestLine();
    void finishHandling_data();
    void finishHandling();

    void stopWritesCommandOnce();
    void stopBoundedBySilence_data();
    void stopBoundedBySilence();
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
    void fieldButtonsAndDisabledLook_data();
    void fieldButtonsAndDisabledLook();

private:
    std::unique_ptr<ServerWindow> makeWindow(const QString &project = QString(),
        bool autoStart = false, const ServerWindowTimings &timings = ServerWindowTimings());
    bool startOn(ServerWindow &window, const FakeServerProject &project);

    // What the replaced quit question returns; a test sets it to false before quit() to play a
    // user who declines.
    bool m_confirmAnswer = true;
    // How often the question was asked. Zero matters as much as one: an idle window must quit
    // without asking.
    int m_confirmations = 0;
    // Counts the exits that were requested. The replacement does nothing else, so the test process
    // keeps running and a second request would show as 2.
    int m_exits = 0;
};

void TestServerWindow::init()
{
    // Windows built later read this store in their constructor and a start writes to it, so
    // leftovers would change the defaults under test.
    serverSettings().clear();
    m_confirmAnswer = true;
    m_confirmations = 0;
    m_exits = 0;
}

// The window is shown because several tests ask for isVisible(), which is false for a child of a
// hidden window. The caller owns the window, and destroying it ends a runtime that is still going.
std::unique_ptr<ServerWindow> TestServerWindow::makeWindow(
    const QString &project, bool autoStart, const ServerWindowTimings &timings)
{
    auto window = std::make_unique<ServerWindow>(project, autoStart, timings);
    // Both callbacks capture the test object, not the window; it outlives the windows, which are
    // local to the test functions.
    window->setQuitConfirmation([this] {
        ++m_confirmations;
        return m_confirmAnswer;
    });
    window->setApplicationExit([this] { ++m_exits; });
    // Overwrites whatever the constructor put into the field. Tests of stored or default values
    // therefore build their ServerWindow directly.
    window->findChild<QLineEdit *>("serverPython")->setText(FakeServerProject::python());
    window->show();
    return window;
}

// Fills in the project and presses the start toggle; true once the runtime runs.
bool TestServerWindow::startOn(ServerWindow &window, const FakeServerProject &project)
{
    // click() runs the start before it returns, so a refusal is already visible in the result. A
    // launch that is still pending counts as running, so true does not prove that the interpreter
    // exists.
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
    // These checks mean something only because the window is shown; in a hidden window isVisible()
    // would be false for the children in any case.
    QVERIFY(!back->isVisible());
    QVERIFY(!section->isVisible());

    // Opening a page shows the back button and the section title; going back must hide the button
    // and empty the title, as checked below.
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
    // The status shows messages sent by the runtime. As plain text, a message with angle brackets
    // is shown as it is and not read as markup.
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->textFormat(), Qt::PlainText);
    QCOMPARE(window->findChild<QLabel *>("serverDatabase")->text(),
        QStringLiteral("Kontrol bekleniyor"));
    QCOMPARE(window->findChild<QLabel *>("serverAddress")->text(),
        QStringLiteral("Başlatıldığında doğrulanmış erişim adresi görünür."));
    QVERIFY(!window->findChild<QPushButton *>("serverCopyAddress")->isEnabled());
    auto *startToggle = window->findChild<ServerToggle *>("startServerButton");
    auto *stopToggle = window->findChild<ServerToggle *>("stopServerButton");
    // The stop toggle is drawn in the "on" position although it is hidden. The picture belongs to
    // the button, so swapping the two buttons is what looks like a switch being moved.
    QVERIFY(startToggle->isVisible() && startToggle->isEnabled() && !startToggle->isOn());
    QVERIFY(!stopToggle->isVisible() && !stopToggle->isEnabled() && stopToggle->isOn());
    QCOMPARE(startToggle->accessibleName(), QStringLiteral("Sunucuyu başlat"));
    QCOMPARE(stopToggle->toolTip(), QStringLiteral("Sunucuyu durdur / izlemeyi kapat"));
    // With a maximum block count QPlainTextEdit drops the oldest lines by itself when a new one
    // exceeds the cap.
    QCOMPARE(window->findChild<QPlainTextEdit *>("serverEvents")->maximumBlockCount(), 300);
}

void TestServerWindow::settingsDefaults()
{
    auto window = makeWindow();
    // Built without makeWindow(), which would overwrite the interpreter. The first window has had
    // its field changed by then, so this also shows that editing a field alone does not reach the
    // store.
    auto fresh = std::make_unique<ServerWindow>(QString(), false);
    QCOMPARE(fresh->findChild<QSpinBox *>("serverTlsPort")->value(), 8443);
    QCOMPARE(fresh->findChild<QSpinBox *>("serverApiPort")->value(), 8000);
    QCOMPARE(fresh->findChild<QLineEdit *>("serverProject")->text(), QString());
    // The expected path is looked up in the same way as in the window, so the test holds whatever
    // Python the machine has.
    QCOMPARE(fresh->findChild<QLineEdit *>("serverPython")->text(), findServerPython());
    auto *host = fresh->findChild<QComboBox *>("serverHost");
    QCOMPARE(host->currentIndex(), 0);
    QVERIFY(!host->isEditable());
    // Counted from the end, since the test does not fix which addresses come before the loopback
    // entry.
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

    // Looked up once here; the rows without a stored interpreter expect the field to fall back to
    // it.
    const QString found = findServerPython();
    QTest::newRow("stored values")
        << QVariantMap { { "server/project", "/srv/a" }, { "server/python", "/opt/py" },
               { "server/port", 9443 }, { "server/apiPort", 9000 }, { "server/host", "127.0.0.1" } }
        << ""
        << "/srv/a"
        << "/opt/py" << 9443 << 9000 << "127.0.0.1";
    // The argument beats the stored folder and is shown exactly as given, with the ".." still in
    // it. Resolving it is left to the start, see startRunsRuntimeFromCanonicalFolder().
    QTest::newRow("project option wins, unresolved")
        << QVariantMap { { "server/project", "/srv/a" } } << "rel/../b"
        << "rel/../b" << found << 8443 << 8000 << "";
    // Out-of-range numbers go to the nearest limit rather than back to the default: 70000 becomes
    // 65535 and 0 becomes 1.
    QTest::newRow("ports brought into range")
        << QVariantMap { { "server/port", 70000 }, { "server/apiPort", 0 } } << ""
        << "" << found << 65535 << 1 << "";
    // Text that is no number gives the default 8443. Clamping a failed conversion to 0 would give
    // 1 instead, so the failure has to be noticed before the range is applied.
    QTest::newRow("unreadable port falls back") << QVariantMap { { "server/port", "abc" } } << ""
                                                << "" << found << 8443 << 8000 << "";
    // The address is from a range reserved for documentation, so a test machine should not have
    // it. The empty host column then asks for the first entry.
    QTest::newRow("address no longer on the machine")
        << QVariantMap { { "server/host", "203.0.113.7" } } << ""
        << "" << found << 8443 << 8000 << "";
}

void TestServerWindow::storedSettings()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, projectArgument);
    {
        // The block destroys this object, which writes the values out, before the window is
        // constructed.
        QSettings settings = serverSettings();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    ServerWindow window(projectArgument, false);
    // QTEST compares with the column of that name in the current row, which saves a QFETCH per
    // value.
    QTEST(window.findChild<QLineEdit *>("serverProject")->text(), "project");
    QTEST(window.findChild<QLineEdit *>("serverPython")->text(), "python");
    QTEST(window.findChild<QSpinBox *>("serverTlsPort")->value(), "port");
    QTEST(window.findChild<QSpinBox *>("serverApiPort")->value(), "apiPort");
    QFETCH(QString, host);
    auto *combo = window.findChild<QComboBox *>("serverHost");
    // An empty column cannot be compared as text, because the first entry depends on the machine;
    // its index is checked instead.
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
    // Replaces the folder dialog, which would block the test, and records the folder it was asked
    // to start from.
    window->setFolderChooser([&](const QString &start) {
        starts.append(start);
        return answer;
    });
    auto *choose = window->findChild<QPushButton *>("serverChooseProject");
    auto *project = window->findChild<QLineEdit *>("serverProject");
    choose->click();
    QCOMPARE(project->text(), QStringLiteral("/srv/new"));
    // An empty answer means that the user cancelled; the field must keep its text and not be
    // emptied.
    answer.clear(); // cancelled
    choose->click();
    QCOMPARE(project->text(), QStringLiteral("/srv/new"));
    // The second call starts at "/srv/new", so the starting folder is read from the field on each
    // click and not remembered from the constructor.
    QCOMPARE(starts, (QStringList { "/srv/old", "/srv/new" }));
    // Choosing a folder changes the field alone. The store is written by an accepted start.
    QVERIFY(serverSettings().allKeys().isEmpty());
}

// ---------------------------------------------------------------------------
// Starting
// ---------------------------------------------------------------------------

void TestServerWindow::refusedStartChangesNothing_data()
{
    // The names select the branches of the test body; each row spoils one precondition and leaves
    // the other two intact.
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
    // The fake project exists, so a subfolder that was not created gives a path that is certainly
    // missing.
    if (case_ == "missing")
        folder += QStringLiteral("/nowhere");
    // The folder stays valid here, which separates a missing script from a missing folder.
    if (case_ == "noscript")
        QVERIFY(QFile::remove(project.filePath("scripts/server_runtime.py")));
    // Blanks and a tab instead of an empty text: the field must be trimmed before it is tested for
    // emptiness.
    if (case_ == "nopython")
        window->findChild<QLineEdit *>("serverPython")->setText(QStringLiteral("  \t "));
    window->findChild<QLineEdit *>("serverProject")->setText(folder);
    window->start();

    QVERIFY(!window->workerRunning());
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), kRefused);
    QCOMPARE(window->findChild<QLabel *>("serverDatabase")->text(),
        QStringLiteral("Kontrol bekleniyor"));
    // The refusal has to come before the settings are stored and before ".local" is created for
    // the lock. Otherwise a mistyped folder would be kept for the next launch.
    QVERIFY(serverSettings().allKeys().isEmpty());
    QVERIFY(!project.exists(".local"));
    QVERIFY(window->findChild<ServerToggle *>("startServerButton")->isEnabled());
}

void TestServerWindow::unwritableLockFolderIsNamed()
{
    FakeServerProject project;
    project.touch(".local"); // a file where the lock's folder belongs
    auto window = makeWindow();
    // The folder, script and interpreter are in order, so this start gets past the first checks
    // and fails at the lock.
    QVERIFY(!startOn(*window, project));
    const QString status = window->findChild<QLabel *>("serverStatus")->text();
    // Just the beginning is compared; the rest of the message is printed if the check fails.
    QVERIFY2(status.startsWith(QStringLiteral("Proje klasörüne kilit dosyası yazılamadı")),
        qPrintable(status));
    // The lock must therefore be taken before the settings are written, so that a start that
    // cannot get it leaves the store untouched.
    QVERIFY(serverSettings().allKeys().isEmpty());
}

void TestServerWindow::startRunsRuntimeFromCanonicalFolder()
{
    FakeServerProject project;
    project.setScenario(kObeying);
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("project-link"));
    // The window is given this link, while the checks below expect the real path in the store, the
    // working directory and the script argument.
    QVERIFY(QFile::link(project.path(), link));

    auto window = makeWindow();
    // The surrounding blanks must be gone from the stored value, which is compared with the bare
    // path below.
    window->findChild<QLineEdit *>("serverPython")
        ->setText("  " + FakeServerProject::python() + " ");
    // Both ports differ from the defaults 8443 and 8000, so a window that passed on its defaults
    // would fail.
    window->findChild<QSpinBox *>("serverTlsPort")->setValue(9443);
    window->findChild<QSpinBox *>("serverApiPort")->setValue(9001);
    // Read from the window instead of written down, because the first entry depends on the
    // machine.
    const QString host = window->findChild<QComboBox *>("serverHost")->currentText();
    window->findChild<QLineEdit *>("serverProject")->setText(link);
    // Status, address and toggles are compared right after this call. The event loop has not run
    // in between, so they show what start() itself sets and not what a first event line changed.
    window->start();
    QVERIFY(window->workerRunning());

    // What a fresh start shows before the first event line.
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(),
        QStringLiteral("Sunucu hazırlanıyor…"));
    QCOMPARE(
        window->findChild<QLabel *>("serverHttps")->text(), QStringLiteral("Kontrol ediliyor…"));
    // The label holds three lines; the HTTPS address has the first one to itself, which is what
    // copying relies on.
    QCOMPARE(window->findChild<QLabel *>("serverAddress")->text(),
        QStringLiteral("https://%1:9443\nYerel API: http://127.0.0.1:9001\nLAN keşfi: UDP 45873")
            .arg(host));
    auto *title = window->findChild<QLabel *>("serverConnectionTitle");
    QCOMPARE(title->text(), QStringLiteral("Bağlanıyor…"));
    QVERIFY(title->styleSheet().contains(QStringLiteral("color:#13273F;")));
    auto *stopToggle = window->findChild<ServerToggle *>("stopServerButton");
    QVERIFY(stopToggle->isVisible() && stopToggle->isEnabled());
    // These are the settings that verifyNotRunning() expects to be enabled again after the run,
    // plus the start toggle.
    for (const char *name : { "serverProject", "serverPython", "serverHost", "serverTlsPort",
             "serverApiPort", "serverChooseProject", "startServerButton" })
        QVERIFY2(!window->findChild<QWidget *>(name)->isEnabled(), name);

    QSettings settings = serverSettings();
    // The target of the link is stored, so the next launch works even if the link is gone.
    QCOMPARE(settings.value("server/project").toString(), project.path());
    QCOMPARE(settings.value("server/python").toString(), FakeServerProject::python());
    QCOMPARE(settings.value("server/host").toString(), host);
    QCOMPARE(settings.value("server/port").toInt(), 9443);
    QCOMPARE(settings.value("server/apiPort").toInt(), 9001);

    // The record is written by the runtime process, so it can be read only after the process has
    // got that far.
    QTRY_VERIFY(project.started());
    const QJsonObject record = project.record();
    QCOMPARE(record.value("cwd").toString(), project.path());
    // "-u" switches off Python's output buffering. Without it, lines written to a pipe could sit
    // in the buffer and the window would learn of a phase much later.
    QCOMPARE(record.value("argv").toVariant().toStringList(),
        (QStringList { "-u", project.path() + "/scripts/server_runtime.py", "--host", host,
            "--port", "9443", "--api-port", "9001" }));
    const QJsonObject env = record.value("env").toObject();
    // The inherited PATH is kept behind the added folders, so programs in those folders are found
    // first.
    QCOMPARE(env.value("PATH").toString(), kPathPrefix + ":" + qEnvironmentVariable("PATH"));
    // The messages contain Turkish letters. These two variables make Python use UTF-8 whatever the
    // locale of the desktop session is.
    QCOMPARE(env.value("PYTHONUTF8").toString(), QStringLiteral("1"));
    QCOMPARE(env.value("PYTHONIOENCODING").toString(), QStringLiteral("utf-8"));
    // One inherited variable stands for the rest: the environment must be extended, not replaced.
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
    // PATH belongs to the whole test process, so it has to be put back for the tests that follow.
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", "");
    // The result is kept and checked after PATH is restored. A QVERIFY here would return on
    // failure and leave PATH empty for later tests.
    const bool running = startOn(*window, project);
    qputenv("PATH", saved);
    QVERIFY(running);
    QTRY_VERIFY(project.started());
    // An empty entry, as a trailing colon would leave, means the current directory to a POSIX
    // search, so the joining colon must go as well.
    QCOMPARE(project.record().value("env").toObject().value("PATH").toString(), kPathPrefix);
}

void TestServerWindow::automaticStart_data()
{
    QTest::addColumn<bool>("envFile");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("starts");
    // An automatic start needs both the .env file in the project and the constructor flag; each of
    // the other rows takes away one of them.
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
    // Has to be in the store: this window starts by itself, and the interpreter is read from the
    // field that the constructor fills.
    serverSettings().setValue("server/python", FakeServerProject::python());

    QElapsedTimer clock;
    // Started before the constructor, so the time compared below includes the whole delay of the
    // automatic start.
    clock.start();
    ServerWindow window(project.path(), autoStart);
    window.show();
    // Neither the constructor nor show() may start the runtime directly; the start has to come
    // from the event loop.
    QVERIFY(!window.workerRunning());
    if (starts) {
        QTRY_VERIFY(window.workerRunning());
        // The lower bound proves that the start was delayed and not merely queued for the next
        // turn of the event loop.
        QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(window.currentPhase(), QStringLiteral("ready"));
        // The rest of the function is for the rows in which nothing may start.
        return;
    }
    // A later timer fires after the automatic start would have.
    bool passed = false;
    QTimer::singleShot(400, &window, [&] { passed = true; });
    QTRY_VERIFY(passed);
    QVERIFY(!window.workerRunning());
    // Without a start no lock is taken, so the folder for it must not appear either.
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
    // A port of its own makes it visible which of the two windows wrote the settings last.
    second->findChild<QSpinBox *>("serverTlsPort")->setValue(9999);
    QVERIFY(!startOn(*second, project));
    QCOMPARE(second->findChild<QLabel *>("serverStatus")->text(), kAlreadyOpen);
    // Still the port of the first window, so the refused start has not stored 9999.
    QCOMPARE(serverSettings().value("server/port").toInt(), 8443);
    QVERIFY(second->findChild<ServerToggle *>("startServerButton")->isEnabled());

    first->stop();
    // The lock is held as long as the first runtime is alive, so the second window must not try
    // before this.
    QTRY_VERIFY(!first->workerRunning());
    // The same window object is used again: an earlier refusal must not keep it from starting once
    // the lock is free.
    QVERIFY(startOn(*second, project));
    // Now the port is stored, since this start was accepted.
    QCOMPARE(serverSettings().value("server/port").toInt(), 9999);
    QTRY_COMPARE(second->currentPhase(), QStringLiteral("ready"));
}

// ---------------------------------------------------------------------------
// Event lines
// ---------------------------------------------------------------------------

void TestServerWindow::eventLinesAcrossReads()
{
    FakeServerProject project;
    // "write" sends raw text without adding a line feed, so the scenario decides where a read
    // ends. The pairs of "drain" and "touch" mark points at which the window's state is compared,
    // and "wait_file" holds the second half of a line back until the test allows it.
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
    // Connected before the start, so no phase can be missed; the sizes compared below count from
    // the very first line.
    QSignalSpy phases(window.get(), &ServerWindow::phaseChanged);
    QVERIFY(startOn(*window, project));

    // Two lines in one read, applied in order.
    QTRY_VERIFY(project.exists("a"));
    QCOMPARE(phases.size(), 2);
    QCOMPARE(phases.at(0).at(0).toString(), QStringLiteral("database"));
    QCOMPARE(phases.at(1).at(0).toString(), QStringLiteral("api"));
    const QString log = logText(*window);
    // Both positions are checked, because indexOf() gives -1 for a missing text, which would also
    // be smaller than the other position.
    QVERIFY(log.indexOf("Veritabanı hazır") >= 0
        && log.indexOf("Veritabanı hazır") < log.indexOf("API çalışıyor"));
    auto *api = window->findChild<QLabel *>("serverApi");
    QCOMPARE(api->text(), QStringLiteral("Sağlıklı"));
    QCOMPARE(api->styleSheet(), QStringLiteral("color:#087F8C;"));
    // The "database" phase came without a "database" flag, so its row still waits. The rows follow
    // the flags in an event and not the name of its phase.
    QCOMPARE(
        window->findChild<QLabel *>("serverDatabase")->text(), QStringLiteral("Kontrol ediliyor…"));
    // The flag changes as soon as its event is applied; it does not wait for "ready".
    QVERIFY(window->apiHealthy());

    // Half a line waits for its line feed.
    QTRY_VERIFY(project.exists("b"));
    QCOMPARE(phases.size(), 2);
    QCOMPARE(window->currentPhase(), QStringLiteral("api"));
    // Releases the rest of the line. The two halves must have been joined for the "ready" phase
    // below to appear.
    project.touch("go");

    // The rest arrives with a carriage return before the line feed; the
    // lines after it are not objects or name no phase of the runtime.
    QTRY_VERIFY(project.exists("c"));
    // One more phase and not more: an array, a bare string, "Ready" with a capital, an unknown
    // phase and a broken object are passed over. Phase names are compared with regard to case.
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
    // The rejected line must leave no trace in the log either, not just send no signal.
    QVERIFY(!logText(*window).contains(QStringLiteral("büyük harf")));
    const QString checked = window->findChild<QLabel *>("serverChecked")->text();
    // "dd.MM.yyyy HH:mm:ss" has 10 + 1 + 8 = 19 characters; whatever follows them is the fixed
    // text compared next.
    QVERIFY2(
        QDateTime::fromString(checked.left(19), QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid(),
        qPrintable(checked));
    QCOMPARE(checked.mid(19), QStringLiteral(" · SQL/şema ve doğrulanan HTTPS"));

    // Copying takes only the HTTPS address of the first line.
    auto *copy = window->findChild<QPushButton *>("serverCopyAddress");
    QVERIFY(copy->isEnabled());
    // Emptied first, so an address left there by something else cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    copy->click();
    const QString host = window->findChild<QComboBox *>("serverHost")->currentText();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://%1:8443").arg(host));
}

void TestServerWindow::eventEffects()
{
    // 300 characters over the limit of 1200 that is checked below.
    const QString longMessage = QString(1500, QLatin1Char('u'));
    FakeServerProject project;
    // After each event the runtime creates "n" plus a number and waits for "g" plus the same
    // number, so the test can compare the state between two events. The single %1 takes the long
    // message; a further percent sign followed by a digit in this text would be replaced too.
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
    // "api_owned" is false here, so the window must say that it merely watches a server that was
    // already running. eventLinesAcrossReads() covers the opposite text.
    QCOMPARE(window->findChild<QLabel *>("serverOwner")->text(),
        QStringLiteral("Mevcut sunucu izleniyor; durdur düğmesi yalnız izlemeyi kapatır."));
    QCOMPARE(title->text(), QStringLiteral("Sunucu erişime açık"));
    // Emptied by hand so that a filled label below proves that the unchanged report has refreshed
    // it.
    window->findChild<QLabel *>("serverChecked")->clear();
    // Counted before the report is released; an equal count afterwards shows that nothing was
    // logged.
    const int linesBefore = window->findChild<QPlainTextEdit *>("serverEvents")->blockCount();
    project.touch("g1");

    // An unchanged health report shows, but is not logged.
    QTRY_VERIFY(project.exists("n2"));
    QCOMPARE(status->text(), QStringLiteral("Sessiz denetim"));
    QCOMPARE(window->findChild<QPlainTextEdit *>("serverEvents")->blockCount(), linesBefore);
    QVERIFY(!window->findChild<QLabel *>("serverChecked")->text().isEmpty());
    // One failed check is enough: its own row turns red, the title asks for attention and the
    // address can no longer be copied, although the API and HTTPS are still fine.
    QCOMPARE(database->text(), QStringLiteral("Erişilemiyor / kontrol başarısız"));
    QCOMPARE(database->styleSheet(), QStringLiteral("color:#B42336;"));
    QCOMPARE(title->text(), QStringLiteral("Kontrol gerekli"));
    QVERIFY(title->styleSheet().contains(QStringLiteral("color:#80520D;")));
    QVERIFY(!copy->isEnabled());
    project.touch("g2");

    // A long message shows and logs only its first 1200 characters.
    QTRY_VERIFY(project.exists("n3"));
    QCOMPARE(status->text(), QString(1200, QLatin1Char('u')));
    // The two blanks separate the message from what comes before it on the line. The next check
    // makes sure that not even one more character got through.
    QVERIFY(logText(*window).endsWith(QStringLiteral("  ") + QString(1200, QLatin1Char('u'))));
    QVERIFY(!logText(*window).contains(QString(1201, QLatin1Char('u'))));
    // This report names the database alone. The title can be back to "open" only because the API
    // and HTTPS flags keep their earlier values when an event leaves them out.
    QCOMPARE(title->text(), QStringLiteral("Sunucu erişime açık"));
    project.touch("g3");

    QTRY_VERIFY(project.exists("n4"));
    QCOMPARE(title->text(), QStringLiteral("Durduruluyor…"));
    project.touch("g4");

    // "stopped" clears the health flags even when it reports a check.
    QTRY_VERIFY(project.exists("n5"));
    // The line says "database": true, yet the flag is false: the phase is applied last and wins
    // over the values in the same event.
    QVERIFY(!window->databaseHealthy());
    QVERIFY(!window->apiHealthy());
    // The row still shows what the event reported; the rows are closed when the process finishes,
    // which has not happened here.
    QCOMPARE(database->text(), QStringLiteral("Sağlıklı"));
    // "evet" is a string and not a boolean, so it counts as a failed check and not as true.
    QCOMPARE(window->findChild<QLabel *>("serverApi")->text(),
        QStringLiteral("Erişilemiyor / kontrol başarısız"));
    QCOMPARE(title->text(), QStringLiteral("Bağlı değil"));
}

void TestServerWindow::eventLogKeepsLastLines()
{
    // One line more than the cap, numbered 0 to 300, so exactly the line numbered 0 has to go.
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
    // The count and the ends together show that the oldest line was dropped and the newest kept;
    // the count alone would also fit a log that stopped accepting lines.
    QCOMPARE(events->blockCount(), 300);
    const QStringList lines = events->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.first().endsWith(QStringLiteral("  satır 1")));
    QVERIFY(lines.last().endsWith(QStringLiteral("  satır 300")));
}

void TestServerWindow::eventLogFollowsNewestLine_data()
{
    // The three ways reach the scroll bar by different routes in Qt, and the log must notice the
    // user in all of them.
    QTest::addColumn<QString>("scrollUp");
    QTest::newRow("keys") << "keys";
    QTest::newRow("mouse wheel") << "wheel";
    QTest::newRow("scroll bar") << "bar";
}

// The log at its cap with long, wrapping lines among short ones: the newest
// line stays in view until the user scrolls up, and again once the user is
// back at the end.
void TestServerWindow::eventLogFollowsNewestLine()
{
    QFETCH(QString, scrollUp);
    auto window = makeWindow();
    window->findChild<QPushButton *>("serverOpenDiagnostics")->click();
    // Fetched under its own type, since appendLine() and followsNewest() are not part of
    // QPlainTextEdit.
    auto *log = window->findChild<ServerEventLog *>("serverEvents");
    QVERIFY(log->isVisible());
    auto add = [log](int from, int to) {
        for (int i = from; i < to; ++i) {
            // Multiples of 7 wrap over several rows, so the height of the lines added and dropped
            // differs. Code that assumes one row per line would lose the end.
            const QString text = i % 7 == 0 ? QStringLiteral("uzun satır %1 ").arg(i).repeated(20)
                                            : QStringLiteral("satır %1").arg(i);
            log->appendLine(text);
            QCoreApplication::processEvents(); // lines arrive one by one
        }
    };
    add(0, 320);
    QCOMPARE(log->blockCount(), 300);
    QVERIFY(log->toPlainText().endsWith(QStringLiteral("satır 319")));
    QVERIFY(newestLineInView(log));
    // From here on each new line also removes one at the top, so the scroll range may hardly
    // change while the text moves.
    add(320, 330);
    QVERIFY(newestLineInView(log));

    // The user scrolls up to read: new lines do not pull the view down.
    QScrollBar *bar = log->verticalScrollBar();
    if (scrollUp == "keys") {
        QTest::keyClick(log, Qt::Key_PageUp);
        QTest::keyClick(log, Qt::Key_PageUp);
    } else if (scrollUp == "wheel") {
        const QPointF at = log->viewport()->rect().center();
        // A delta of 360 is three notches of 120, and a positive value scrolls up. The event goes
        // to the viewport, which receives the wheel events of a scroll area.
        QWheelEvent wheel(at, log->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 360),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(log->viewport(), &wheel);
    } else {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    // Makes sure that the scrolling has really left the end; otherwise the following checks would
    // test nothing.
    QVERIFY(bar->value() < bar->maximum());
    QVERIFY(!log->followsNewest());
    // The line being read stays at the top while the oldest ones make room.
    const QString reading = topLine(log);
    // Ten more lines push out the ten oldest, so the line being read moves up by ten in the
    // document. Keeping the old scroll value would show a different text at the top.
    add(330, 340);
    // Gives pending layout and scroll events a chance to pull the view down before it is checked.
    QCoreApplication::processEvents();
    QVERIFY(!newestLineInView(log));
    QVERIFY(!log->followsNewest());
    QCOMPARE(topLine(log), reading);

    // Back at the end, the log follows again.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(log->followsNewest());
    // Following has to work in practice again and not just be reported by followsNewest().
    add(340, 350);
    QVERIFY(newestLineInView(log));
}

void TestServerWindow::eventLogAtCapShowsNewestLine_data()
{
    // True means that the log is on a hidden page while the lines arrive, so its layout and scroll
    // range cannot be relied on until it is opened.
    QTest::addColumn<bool>("hidden");
    QTest::newRow("log page open") << false;
    QTest::newRow("log page hidden, opened afterwards") << true;
}

// The runtime fills the log past its cap, with the log page open or on
// another page: the log shows the newest line.
void TestServerWindow::eventLogAtCapShowsNewestLine()
{
    QFETCH(bool, hidden);
    QJsonArray steps;
    // Multiples of 9 are long enough to wrap. The last one, 329, is not among them, so the newest
    // line has the short form checked below.
    for (int i = 0; i < 330; ++i) {
        const QString text = i % 9 == 0 ? QStringLiteral("uzun olay %1 ").arg(i).repeated(25)
                                        : QStringLiteral("olay %1").arg(i);
        steps.append(lineStep("api", text));
    }
    steps.append(QJsonObject { { "drain", true } });
    steps.append(QJsonObject { { "touch", "done" } });
    FakeServerProject project;
    project.setScenario(scenarioJson({ { "steps", steps } }));
    auto window = makeWindow();
    auto *log = window->findChild<ServerEventLog *>("serverEvents");
    // Seen once before the lines arrive.
    window->findChild<QPushButton *>("serverOpenDiagnostics")->click();
    // The page was opened above and is left again here, so both rows start from a log that has
    // been laid out once.
    if (hidden)
        window->findChild<QPushButton *>("serverBack")->click();
    QCOMPARE(log->isVisible(), !hidden);
    QVERIFY(startOn(*window, project));
    QTRY_VERIFY(project.exists("done"));
    // Can be compared at once, because the marker was created after the drain.
    QCOMPARE(log->blockCount(), 300);
    QVERIFY(log->toPlainText().endsWith(QStringLiteral("olay 329")));

    // click() also works on a button whose page is not showing, so the row with the log already
    // open can take the same path.
    window->findChild<QPushButton *>("serverOpenDiagnostics")->click();
    QVERIFY(log->isVisible());
    // Also once the scroll bar has appeared and the lines have wrapped anew.
    QTRY_VERIFY(log->verticalScrollBar()->isVisible());
    // Retried, because the new wrapping after the scroll bar appears happens in later events and
    // must not leave the end out of view.
    QTRY_VERIFY(newestLineInView(log));
}

void TestServerWindow::finishHandling_data()
{
    // "disconnected" tells whether the window has to report a lost connection; the title and its
    // colour are what verifyNotRunning() expects after the end.
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("disconnected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("colour");

    // Health was good up to the crash, so this row also shows that the finish clears flags and
    // rows which no event has reset.
    QTest::newRow("crash after ready") << QByteArray(
        R"({"steps": [{"line": {"phase": "ready", "database": true, "api": true, "https": true}}, {"crash": true}]})")
                                       << true << "Bağlı değil"
                                       << "#13273F";
    // The process ends without a single line; the finish alone has to bring the window back from
    // "connecting".
    QTest::newRow("exit without any event")
        << QByteArray(R"({"steps": [{"exit": 3}]})") << true << "Bağlı değil"
        << "#13273F";
    // There is no drain before the exit, so the last line may still be unread when the process
    // ends. It has to be applied before the finish is judged, or a clean stop would look like a
    // lost connection.
    QTest::newRow("exit after stopped, last line read at the finish") << QByteArray(
        R"({"steps": [{"line": {"phase": "stopped", "message": "Sunucu durdu"}}, {"exit": 0}]})")
                                                                      << false << "Bağlı değil"
                                                                      << "#13273F";
    // "stopping" announces an end but does not confirm it; the drain makes sure that the phase was
    // seen before the exit.
    QTest::newRow("exit after stopping, without stopped") << QByteArray(
        R"({"steps": [{"line": {"phase": "stopping"}}, {"drain": true}, {"exit": 0}]})")
                                                          << true << "Bağlı değil"
                                                          << "#13273F";
    // The reported error stays in view: no message about a lost connection may cover it, and the
    // title keeps its red colour.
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
    // Compared as a boolean, so rows that expect false fail when the message does appear.
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text() == kDisconnected, disconnected);
    QCOMPARE(logText(*window).contains(kDisconnected), disconnected);
    QFETCH(QString, title);
    QFETCH(QString, colour);
    verifyNotRunning(*window, project, title, colour);
    // The address stays readable after the run, while verifyNotRunning() has checked that it
    // cannot be copied.
    QVERIFY(window->findChild<QLabel *>("serverAddress")->text().startsWith("https://"));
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
    // Disabled within the click, so an impatient second click cannot send the command again.
    QVERIFY(!stopToggle->isEnabled());
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), QStringLiteral("Durduruluyor…"));
    QTRY_VERIFY(!window->workerRunning());
    // The whole input of the runtime is compared, so a repeated command or a missing line feed
    // would show.
    QCOMPARE(project.stdinBytes(), QByteArray("{\"command\":\"stop\"}\n"));
    // 18 characters of JSON plus the line feed.
    QCOMPARE(project.stdinBytes().size(), 19);
    QCOMPARE(window->currentPhase(), QStringLiteral("stopped"));
    QVERIFY(!logText(*window).contains(kDisconnected));
    // A stop ends the runtime but must not close the program.
    QCOMPARE(m_exits, 0);
}

void TestServerWindow::stopBoundedBySilence_data()
{
    QTest::addColumn<QByteArray>("scenario");
    // "terminated" stands for SIGTERM and "killed" for the harder step after it, which may follow
    // only when the first had no effect.
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<bool>("killed");

    // A stop that takes twice the silence limit but reports all along is
    // waited for; silence ends the runtime.
    QTest::newRow("stopping slowly, reporting all along")
        << stoppingRuntime(2.5, true) << false << false;
    // The runtime has answered the command, yet after 1.2 seconds without a further line it is
    // terminated, and SIGTERM is enough here.
    QTest::newRow("silent after stopping") << stoppingRuntime(60.0, false) << true << false;
    // SIGTERM has no effect, so half a second later the kill must follow. Both log lines are
    // expected, because the first stage was still tried.
    QTest::newRow("silent after stopping, ignores SIGTERM")
        << stoppingRuntime(60.0, false, true) << true << true;
    // Its reports arrive in time but say nothing about stopping. If they counted, the stop would
    // last as long as the runtime likes to report.
    QTest::newRow("ignores the stop, keeps reporting its health")
        << healthReportingRuntime() << true << false;
}

void TestServerWindow::stopBoundedBySilence()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, terminated);
    QFETCH(bool, killed);
    FakeServerProject project;
    project.setScenario(scenario);
    // With the default limits the rows that wait for a termination would take far longer.
    auto window = makeWindow(QString(), false, quickStop());
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));

    window->findChild<ServerToggle *>("stopServerButton")->click();
    // More than the default five seconds, as the slow row alone needs 2.5 seconds for its reports.
    QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunning(), 15000);
    QCOMPARE(project.terminated(), terminated);
    QCOMPARE(logText(*window).contains(kTerminating), terminated);
    QCOMPARE(logText(*window).contains(kKilling), killed);
    // "Kapatılıyor 9" is the last of the ten reports, so the runtime was heard to its end and not
    // cut off after some of them.
    if (!terminated) {
        QCOMPARE(window->currentPhase(), QStringLiteral("stopped"));
        QVERIFY(logText(*window).contains(QStringLiteral("Kapatılıyor 9")));
    }
    // A terminated runtime cannot print "stopped", so its end counts as a lost connection even
    // though the user asked for the stop.
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text() == kDisconnected, terminated);
    verifyNotRunning(*window, project, QStringLiteral("Bağlı değil"), QStringLiteral("#13273F"));

    // The next run gets a fresh limit: a quick stop goes through untouched.
    QFile::remove(project.filePath("signals.txt"));
    project.setScenario(kObeying);
    // Uses the same window and project, so this start also needs the lock to be free again.
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));
    QVERIFY(window->findChild<ServerToggle *>("stopServerButton")->isEnabled());
    window->stop();
    QTRY_VERIFY(!window->workerRunning());
    QCOMPARE(window->currentPhase(), QStringLiteral("stopped"));
    // A silence timer left over from the first run would terminate this one.
    QVERIFY(!project.terminated());
}

void TestServerWindow::quitWhileIdle()
{
    auto window = makeWindow();
    window->quit();
    // With no runtime there is nothing to lose, so the exit comes at once and without a question.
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
    // Set just before quit(), because init() puts the answer back to yes.
    m_confirmAnswer = false;
    window->quit();
    QCOMPARE(m_confirmations, 1);
    QVERIFY(!window->quitting());
    QVERIFY(window->workerRunning());
    // A declined quit has to leave the run as it was: the toggle can still be used, and the status
    // text shows that no stop was begun.
    QVERIFY(window->findChild<ServerToggle *>("stopServerButton")->isEnabled());
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), QStringLiteral("Sunucu hazır"));
    QCOMPARE(m_exits, 0);
}

void TestServerWindow::quitAnsweredYes_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("terminated");
    QTest::newRow("runtime obeys") << kObeying << false;
    QTest::newRow("runtime stops slowly, reporting all along")
        << stoppingRuntime(2.5, true) << false;
    // This runtime ignores the command but not SIGTERM, so the quit must complete after the first
    // stage.
    QTest::newRow("runtime ignores the stop command")
        << QByteArray(R"({"ignore_stop": true, "steps": [{"line": {"phase": "ready"}}]})") << true;
}

void TestServerWindow::quitAnsweredYes()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, terminated);
    FakeServerProject project;
    project.setScenario(scenario);
    auto window = makeWindow(QString(), false, quickStop());
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));

    // Returns while the runtime is still closing. The exit is requested later, when the worker has
    // ended, which is what the order of the checks below follows.
    window->quit();
    QCOMPARE(m_confirmations, 1);
    QVERIFY(window->quitting());
    QCOMPARE(m_exits, 0); // not before the worker has exited
    QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunning(), 15000);
    // Exactly one exit, even in the row where the silence limit and the end of the process both
    // play a part.
    QCOMPARE(m_exits, 1);
    // Quitting uses the same command as the toggle, and sends it once.
    QCOMPARE(project.stdinBytes(), ServerRuntime::stopCommand());
    QCOMPARE(project.terminated(), terminated);
}

void TestServerWindow::quitWhileLaunchFails()
{
    // No scenario is set, because the interpreter does not exist and the script is not reached.
    FakeServerProject project;
    auto window = makeWindow();
    // The text is not blank, so the start accepts it; the failure comes later, when the process
    // cannot be launched.
    window->findChild<QLineEdit *>("serverPython")->setText(project.filePath("no-such-python"));
    QSignalSpy phases(window.get(), &ServerWindow::phaseChanged);
    window->findChild<QLineEdit *>("serverProject")->setText(project.path());
    window->start();
    // The launch is still pending: the worker counts as running until it fails.
    QVERIFY(window->workerRunning());
    // Asked in the gap between start() and the failure, so the quit has to wait for a worker that
    // will not come up.
    window->quit();
    QCOMPARE(m_confirmations, 1);
    QCOMPARE(m_exits, 0);
    // The failure is reported through the event loop. A single "error" phase is expected although
    // no runtime has sent one.
    QTRY_COMPARE(phases.size(), 1);
    QCOMPARE(phases.at(0).at(0).toString(), QStringLiteral("error"));
    const QString failed
        = QStringLiteral("Sunucu işçisi başlatılamadı; ayarlar ve olay günlüğünü kontrol edin.");
    QCOMPARE(window->findChild<QLabel *>("serverStatus")->text(), failed);
    QVERIFY(logText(*window).contains(failed));
    // Unlike an error reported by the runtime, a failed launch leaves the plain "not connected"
    // title and colour. The lock must have been released as well.
    verifyNotRunning(*window, project, QStringLiteral("Bağlı değil"), QStringLiteral("#13273F"));
    // Settings of this start were already written.
    QCOMPARE(serverSettings().value("server/project").toString(), project.path());
    // There is no finish after a failed launch; the confirmed quit completes.
    QCOMPARE(m_exits, 1);
}

void TestServerWindow::closeWithoutTrayQuits()
{
    auto window = makeWindow();
    // A precondition of the test: with a system tray the same close could take another course, so
    // such an environment fails here instead of giving a confusing result.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    window->close();
    QVERIFY(window->isVisible()); // the close itself is refused
    // The window is idle, so closing leads to the exit without a question.
    QCOMPARE(m_exits, 1);
    // Hidden directly to show that showPanel() brings the same window back after a refused close.
    window->hide();
    window->showPanel();
    QVERIFY(window->isVisible());
}

void TestServerWindow::destructionStopsWorker_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("terminated");
    QTest::newRow("runtime obeys") << kObeying << false;
    QTest::newRow("runtime stops slowly, reporting all along")
        << stoppingRuntime(2.5, true) << false;
    // Neither the command nor SIGTERM works, so the destructor has to go on to the kill and still
    // return.
    QTest::newRow("runtime ignores stop and SIGTERM") << QByteArray(
        R"({"ignore_stop": true, "ignore_term": true, "steps": [{"line": {"phase": "ready"}}]})")
                                                      << true;
}

void TestServerWindow::destructionStopsWorker()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, terminated);
    FakeServerProject project;
    project.setScenario(scenario);
    auto window = makeWindow(QString(), false, quickStop());
    QVERIFY(startOn(*window, project));
    QTRY_COMPARE(window->currentPhase(), QStringLiteral("ready"));
    // Read while the runtime is alive, because the window is gone when the number is needed.
    const qint64 pid = project.record().value("pid").toInteger();
    // A missing entry would give 0, and the check of /proc below would then pass without having
    // looked at a process.
    QVERIFY(pid > 0);

    // The destructor has to wait until the runtime has ended, since no event loop looks after it
    // later. That is why the checks below are made once and not retried.
    window.reset();
    // Linux keeps the entry of a child that has exited until its parent collects it, so this also
    // shows that the process was waited for.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    QCOMPARE(project.stdinBytes(), ServerRuntime::stopCommand());
    QCOMPARE(project.terminated(), terminated);
    QLockFile lock(ServerRuntime::lockPath(project.path()));
    QVERIFY(lock.tryLock(0));
    // Destroying the window is not a quit, so the exit callback stays unused.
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
    // The centre of the knob. The two positions mirror each other across the width of 152: 152 -
    // 37 = 115.
    QTest::addColumn<int>("knobX");

    QTest::newRow("off") << false << true << QColor("#CFD9E4") << QColor("#53667C") << 37;
    QTest::newRow("on") << true << true << QColor("#087F8C") << QColor("#087F8C") << 115;
    // Disabling changes the track to grey in both positions, while the symbol keeps the colour of
    // its state.
    QTest::newRow("off disabled") << false << false << QColor("#D8E1E9") << QColor("#53667C") << 37;
    QTest::newRow("on disabled") << true << false << QColor("#D8E1E9") << QColor("#087F8C") << 115;
}

void TestServerWindow::togglePainting()
{
    QFETCH(bool, on);
    QFETCH(bool, enabled);
    QFETCH(int, knobX);
    // Needs no window on the screen: grab() renders the widget into an image.
    ServerToggle toggle(on);
    toggle.setEnabled(enabled);
    QCOMPARE(toggle.size(), QSize(152, 72));
    QCOMPARE(toggle.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(toggle.text().isEmpty());

    const QImage image = toggle.grab().toImage();
    // Compares channel by channel with some tolerance, because smoothed edges and rounding mix
    // neighbouring colours slightly.
    auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24
            && qAbs(a.blue() - b.blue()) <= 24;
    };
    // The points below are in widget coordinates, while the image may be larger on a scaled
    // screen. With a ratio of 2 the point (76, 8) is read at (152, 16).
    const qreal ratio = image.devicePixelRatio();
    auto pixel
        = [&](int x, int y) { return image.pixelColor(qRound(x * ratio), qRound(y * ratio)); };

    QFETCH(QColor, track);
    // Half of the width and close to the upper edge, where the track shows in both positions of
    // the knob.
    QVERIFY2(near(pixel(76, 8), track), qPrintable(pixel(76, 8).name()));
    // Half of the height, on the side away from the knob: x is 20 when the knob is at 115, and 132
    // when it is at 37.
    QVERIFY2(near(pixel(on ? 20 : 132, 36), track), "track beside the knob");
    // 18 pixels left of the centre is still on the knob but beside the symbol, so it has to be
    // white.
    QVERIFY(near(pixel(knobX - 18, 36), Qt::white));
    QFETCH(QColor, symbol);
    // Above the middle of the knob, at a point that the symbol covers in both states.
    QVERIFY2(near(pixel(knobX, 27), symbol), qPrintable(pixel(knobX, 27).name()));
}

// The spin boxes and the host combo draw their arrows in the text colour while
// editable; while the runtime runs they are greyed like the other settings.
void TestServerWindow::fieldButtonsAndDisabledLook_data()
{
    QTest::addColumn<bool>("enabled");
    // The stroke colour follows the text colour, so it has to change together with the background
    // when a field is disabled.
    QTest::addColumn<QColor>("arrow");
    QTest::addColumn<QColor>("background");
    QTest::newRow("editable") << true << QColor("#13273F") << QColor(Qt::white);
    QTest::newRow("disabled") << false << QColor("#8695A5") << QColor("#EAF0F5");
}

void TestServerWindow::fieldButtonsAndDisabledLook()
{
    QFETCH(bool, enabled);
    QFETCH(QColor, arrow);
    QFETCH(QColor, background);
    auto window = makeWindow();
    // The fields are on the settings page; opening it makes them visible and gives them their
    // final size before they are grabbed.
    for (QAction *action : window->findChild<QPushButton *>("serverOptions")->menu()->actions())
        if (action->text() == QStringLiteral("Bağlantı ve ayarlar"))
            action->trigger();
    auto *port = window->findChild<QSpinBox *>("serverTlsPort");
    auto *host = window->findChild<QComboBox *>("serverHost");
    auto *python = window->findChild<QLineEdit *>("serverPython");
    QVERIFY(port->isVisible());
    port->setValue(8443); // neither end of the range: both arrows are live
    // Disabled directly instead of through a running server, so the look is tested on its own.
    for (QWidget *field : std::initializer_list<QWidget *> { port, host, python })
        field->setEnabled(enabled);

    // The darkest pixel of a region: the arrow's stroke where one is drawn.
    auto darkest = [](const QImage &image, const QRect &region) {
        // Starts at white, the lightest value. In a region without an arrow the result is the
        // darkest bit of background, which then does not match the expected stroke.
        QColor result = Qt::white;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < result.lightness())
                    result = c;
            }
        return result;
    };
    // A little more tolerant than in togglePainting(), since a thin stroke may have no pixel in
    // its pure colour.
    auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 28 && qAbs(a.green() - b.green()) <= 28
            && qAbs(a.blue() - b.blue()) <= 28;
    };
    // Brings the grab to one image pixel per widget pixel. The regions below can then be given in
    // widget sizes whatever the scaling of the screen.
    auto image = [](QWidget *widget) {
        QImage grabbed = widget->grab().toImage();
        grabbed.setDevicePixelRatio(1);
        return grabbed.scaled(widget->size());
    };

    const QImage spin = image(port);
    const int w = spin.width();
    const int h = spin.height();
    // The arrows are sought in a strip 20 pixels wide near the right edge. With a height of 40 the
    // upper region covers rows 3 to 17 and the lower one rows 22 to 36, which leaves out the
    // border and the middle, where a dark line would be taken for an arrow.
    const QColor up = darkest(spin, QRect(w - 24, 3, 20, h / 2 - 5));
    const QColor down = darkest(spin, QRect(w - 24, h / 2 + 2, 20, h / 2 - 5));
    QVERIFY2(near(up, arrow), qPrintable(up.name()));
    QVERIFY2(near(down, arrow), qPrintable(down.name()));
    // Twelve pixels to the left of that strip, where the field itself has to show its background.
    QVERIFY2(near(spin.pixelColor(w - 36, h / 2), background),
        qPrintable(spin.pixelColor(w - 36, h / 2).name()));

    const QImage combo = image(host);
    // The combo has one arrow, so a single region takes nearly the full height and leaves out four
    // rows at the top and bottom.
    const QColor drop = darkest(combo, QRect(combo.width() - 26, 4, 22, combo.height() - 8));
    QVERIFY2(near(drop, arrow), qPrintable(drop.name()));
    QVERIFY(near(combo.pixelColor(combo.width() - 36, 3), background));

    // The line edit draws no arrow; its background shows that it is greyed in the same way as the
    // other two.
    const QImage line = image(python);
    QVERIFY2(near(line.pixelColor(line.width() - 6, line.height() / 2), background),
        qPrintable(line.pixelColor(line.width() - 6, line.height() / 2).name()));
}

QTEST_MAIN(TestServerWindow)
#include "tst_server_window.moc"
