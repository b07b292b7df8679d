/*
 * Loads the client's QML main window and drives it from C++. prepareApplication() sets
 * process-wide state, load() creates the window and finds the AppController inside it, and the
 * remaining methods work through the two pointers load() stored. They dereference those pointers
 * directly, so load() must have returned true before any of them is called.
 */
#include "ClientWindow.h"

#include "AppController.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

void ClientWindow::prepareApplication()
{
    // Qt Quick Controls fixes its style once QML importing it is loaded, so this has to run before
    // load().
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installYarnelitFonts();
    installYarnelitTranslations();
    Startup::disableMnemonics();
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("yarnelit.app"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(YARNELIT_VERSION));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/visual/app/yarnelit-512.png")));
}

ClientWindow::ClientWindow()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

ClientWindow::~ClientWindow() = default;

bool ClientWindow::load(QString *error)
{
    m_engine.load(Startup::mainComponentUrl());
    const QList<QObject *> roots = m_engine.rootObjects();
    // A QML error leaves the root list empty and the cast yields null for a root that is not a
    // window, so both cases end in the same error.
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!m_window) {
        *error = QStringLiteral("the main window could not be created");
        return false;
    }
    m_backend = m_window->findChild<AppController *>(QStringLiteral("appController"));
    if (!m_backend) {
        *error = QStringLiteral("the main window holds no application object");
        return false;
    }
    return true;
}

bool ClientWindow::signIn(const QUrl &server, const QString &username, const QString &password,
    int timeoutMs, QString *error)
{
    SessionManager *session = m_backend->session();
    const QString refused = m_backend->settings()->selectServer(server.toString(), QString());
    if (!refused.isEmpty()) {
        *error = refused;
        return false;
    }
    session->loginWithOptions(m_backend->settings()->serverUrl(), username, password, false);
    // A login that has already finished may emit no further change, and waiting for one would use
    // up the whole timeout.
    if (session->busy()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // changed can fire while the login is still running, so busy() decides when to stop. Using
        // the loop as context drops the connection when it goes out of scope.
        QObject::connect(session, &SessionManager::changed, &loop, [&loop, session] {
            if (!session->busy())
                loop.quit();
        });
        timer.start(timeoutMs);
        loop.exec();
    }
    // Still busy here means the timer ended the wait; otherwise the session's own error says why
    // it failed.
    if (!session->authenticated()) {
        *error = session->busy() ? QStringLiteral("the sign-in did not finish in time") : session->error();
        return false;
    }
    return true;
}

void ClientWindow::showSlot(int slot)
{
    m_window->setProperty("pageIndex", slot);
    QCoreApplication::processEvents();
    // polish() only schedules a layout pass, so events are processed again afterwards to give it a
    // chance to run.
    if (QQuickItem *content = m_window->contentItem())
        content->polish();
    QCoreApplication::processEvents();
}

QString ClientWindow::screenTitle() const
{
    return m_window->property("currentScreenTitle").toString();
}

QQuickItem *ClientWindow::page(int slot) const
{
    auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("workspacePages"));
    if (!pages)
        return nullptr;
    const QList<QQuickItem *> children = pages->childItems();
    // Slots count child items from 0: with three children, 0 to 2 give an item while -1 and 3 give
    // null.
    return slot >= 0 && slot < children.size() ? children.at(slot) : nullptr;
}
