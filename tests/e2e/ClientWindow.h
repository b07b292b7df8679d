#pragma once

#include <QQmlApplicationEngine>
#include <QString>
#include <QUrl>

class AppController;
class QPointF;
class QQuickItem;
class QQuickWindow;

// The client's main window loaded as the client loads it, for programs and
// tests that drive it: sign in through a server and show page slots.
class ClientWindow
{
public:
    // What start-up does before the window loads: the Basic style, the
    // embedded font, the names that place the settings and the version.
    // Call once, after the application object exists.
    static void prepareApplication();

    ClientWindow();
    ~ClientWindow();

    bool load(QString *error);

    QQuickWindow *window() const { return m_window; }
    AppController *backend() const { return m_backend; }

    // Chooses `server` and signs in; waits until the session is open or the
    // sign-in failed (then `error` holds the session's sentence).
    bool signIn(const QUrl &server, const QString &username, const QString &password, int timeoutMs,
        QString *error);
    // Signs in as a person does on the sign-in page, which must already show
    // `server` as the chosen server: types the user name and the password
    // into its fields and presses its sign-in button. Waits as `signIn` does.
    bool signInThroughPage(const QUrl &server, const QString &username, const QString &password,
        int timeoutMs, QString *error);
    // Ends the session as its time running out does, whatever is open, and
    // waits until the sign-in page shows; false when it does not come.
    bool endSession(int timeoutMs = 10000);
    // Shows page slot `slot` and lets the layouts settle.
    void showSlot(int slot);
    // Lets the window render at least one frame of what it now shows.
    void settle() const;
    // Waits until every page body shown is built (see PageBody).
    void bodiesBuilt() const;
    // Resizes the window; true once it has the new width and has rendered.
    bool resize(int width, int height) const;
    // Saves a picture of the window as `name` in `folder`, made if missing.
    bool saveShot(const QString &folder, const QString &name) const;
    QString screenTitle() const;
    QQuickItem *page(int slot) const;
    // The window's item named `objectName` (the first one), or null.
    QQuickItem *item(const QString &objectName) const;
    // Every item of the window named `objectName`.
    QList<QQuickItem *> items(const QString &objectName) const;
    // Presses the button named `objectName` as a person does, once it is
    // shown and enabled: a click in its middle when that lies in the
    // window, else its click signal (a button scrolled out of view). False
    // when no such button became pressable within `timeoutMs`.
    bool press(const QString &objectName, int timeoutMs = 10000);
    // Makes the file chooser named `objectName` answer `file` in place of
    // the platform's dialog, as the user choosing that file.
    bool answerChooser(const QString &objectName, const QUrl &file);

    // The first item named `objectName` below `within` (the whole window,
    // open dialogs included, when null) that is shown; null when there is none.
    QQuickItem *shownItem(const QString &objectName, QQuickItem *within = nullptr) const;
    // Every item drawn below `root`, in the order they are drawn: also those
    // that a Repeater or a list made, which have no QObject parent.
    static QList<QQuickItem *> itemsBelow(QQuickItem *root);
    // The window's top item: the pages and the open dialogs are below it.
    QQuickItem *rootItem() const;
    // Presses `button` as a person does: scrolls it into view when a list or a
    // scrolled page holds it, waits until it can take the click and clicks
    // its middle. False when it stays hidden, disabled or out of sight.
    bool press(QQuickItem *button);
    // A click in the middle of `item`, wherever it is.
    void click(QQuickItem *item);
    // The item that a press at `scenePoint` of the window reaches: the
    // topmost shown item there that takes presses, in the order the window
    // stacks them, where the popups' overlay passes a press on to what lies
    // below it unless a modal popup is open. Null when no item takes it.
    QQuickItem *pressTaker(const QPointF &scenePoint) const;

private:
    bool waitForSession(int timeoutMs, QString *error);
    static QQuickItem *itemAt(
        QQuickItem *item, const QPointF &scenePoint, bool overlayPasses = false);

    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
    AppController *m_backend = nullptr;
};
