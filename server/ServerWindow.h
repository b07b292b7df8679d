#pragma once

#include "ServerEventLines.h"
#include "ServerStopWatch.h"

#include <QJsonObject>
#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStackedWidget;
class ServerEventLog;
class ServerToggle;

// Intervals of the server manager in milliseconds. A stop is bounded by the
// runtime's silence, not by its length: a runtime that has said nothing about
// its stop for `stopSilence` is terminated, and killed after `stopKill` more
// of silence (ServerStopWatch). The silence outlasts PostgreSQL's own wait for
// a shutdown (60 s), so a runtime closing its database is not cut short. The
// window's destructor waits by the same rule.
struct ServerWindowTimings
{
    int autoStart = 200;
    int stopSilence = 90000;
    int stopKill = 3000;
};

// The "--server" window: chooses the project, interpreter, address and ports,
// runs the project's server runtime as a child process (the worker), shows its
// events and health, and stays in the system tray while closed.
class ServerWindow : public QMainWindow
{
    Q_OBJECT

public:
    using Timings = ServerWindowTimings;

    explicit ServerWindow(const QString &projectFolder = QString(), bool autoStart = true,
        const Timings &timings = Timings());
    ~ServerWindow() override;

    // Seams for the parts that would block or end a test: the quit question,
    // ending the event loop and the folder chooser (returns empty on cancel).
    void setQuitConfirmation(std::function<bool()> confirm);
    void setApplicationExit(std::function<void()> exit);
    void setFolderChooser(std::function<QString(const QString &start)> choose);

    bool workerRunning() const;
    QString currentPhase() const { return m_currentPhase; }
    bool databaseHealthy() const { return m_databaseHealthy; }
    bool apiHealthy() const { return m_apiHealthy; }
    bool httpsHealthy() const { return m_httpsHealthy; }
    bool quitting() const { return m_quitting; }

public slots:
    void start();
    void stop();
    void quit();
    void showPanel();

signals:
    void phaseChanged(const QString &phase);

protected:
    using QMainWindow::event;
    void closeEvent(QCloseEvent *event) override;

private:
    enum Page { Overview, Settings, Diagnostics };

    QWidget *buildHeader();
    QWidget *buildNavigation();
    QWidget *buildOverview();
    QWidget *buildSettings();
    QWidget *buildDiagnostics();
    QWidget *buildFooter();
    void buildTray();
    void loadSettings(const QString &projectFolder);
    void showPage(Page page);
    void chooseProject();
    void copyAddress();
    void showAbout();

    void startWorker();
    void consume();
    void event(const QJsonObject &object);
    void applyCheck(const std::optional<bool> &value, bool &flag, QLabel *row);
    void workerError(QProcess::ProcessError error);
    void workerFinished();
    void terminateSilent();
    void killSilent();
    bool waitWhileReporting(int silence);
    void exitApplication();

    void controls();
    void updatePresentation();
    void append(const QString &text);
    void setRowsText(const QString &text);
    void showClosed();
    void clearHealth();

    Timings m_timings;
    QProcess m_worker;
    std::unique_ptr<QLockFile> m_projectLock;
    ServerEventLines m_outputBuffer;
    QString m_currentPhase;
    bool m_databaseHealthy = false;
    bool m_apiHealthy = false;
    bool m_httpsHealthy = false;
    bool m_quitting = false;
    ServerStopWatch m_stopWatch;
    QSystemTrayIcon m_tray;
    std::function<bool()> m_confirmQuit;
    std::function<void()> m_exit;
    std::function<QString(const QString &)> m_chooseFolder;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_back = nullptr;
    QLabel *m_sectionTitle = nullptr;
    QLabel *m_connectionTitle = nullptr;
    QLabel *m_status = nullptr;
    QStackedWidget *m_toggles = nullptr;
    ServerToggle *m_startButton = nullptr;
    ServerToggle *m_stopButton = nullptr;
    QLabel *m_database = nullptr;
    QLabel *m_api = nullptr;
    QLabel *m_https = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_checked = nullptr;
    QLabel *m_owner = nullptr;
    ServerEventLog *m_events = nullptr;
    QLineEdit *m_project = nullptr;
    QLineEdit *m_python = nullptr;
    QComboBox *m_host = nullptr;
    QSpinBox *m_tlsPort = nullptr;
    QSpinBox *m_apiPort = nullptr;
    QMenu *m_trayMenu = nullptr;
};
