#pragma once

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class ClientWindow;
class QObject;
class QQuickItem;
class QTextStream;

// Walks the signed-in main window as a restless person would: every page slot
// the user may open, each of its sections and tabs, and what the buttons
// there open (every "Yeni …", "Görev planla" and "Düzenle" button and the
// first record of each list), each shown, resized from the wide to the
// narrow window and back a few times, and closed again with its own button.
// The process staying up is the main check: Qt Quick's layouts crash only
// in a real window (run it on xcb). What it does is written to the log, one
// line a step, so that a crash shows where it happened.
class StressWalk
{
public:
    // One place the walk shows.
    struct Stop
    {
        int slot = -1;
        // "slot 16 · Plan / ekip / araç · Görev planla": the slot, then the
        // sections and the button that led there.
        QString name;
        // "page", "section", "dialog", "screen" (the same page in another
        // mode) or "page change" (a button that opened another page).
        QString kind;
        // The window's size when the hook runs, and the picture saved then
        // (empty without a picture folder).
        QSize size;
        QString picture;
    };
    using StopHook = std::function<void(const Stop &)>;

    StressWalk(ClientWindow &client, QTextStream &log);

    // Saves a picture of every stop at both sizes into `folder`, the file
    // names starting with `prefix`.
    void setPictures(const QString &folder, const QString &prefix);
    // Runs after each stop is shown at each size (and its picture saved).
    void setStopHook(StopHook hook) { m_hook = std::move(hook); }
    // How many times each stop goes to the narrow size and back (default 3).
    void setResizeRounds(int rounds) { m_rounds = rounds; }
    void setSizes(QSize wide, QSize narrow)
    {
        m_wide = wide;
        m_narrow = narrow;
    }

    // Walks every page slot; false when a step failed (the failures are in
    // failures()).
    bool walk();
    // Waits for the data of the sign-in and gives the pages that show a
    // chosen record one from the fixtures; then walkSlot() walks one slot.
    void prepare();
    void walkSlot(int slot);

    int stops() const { return m_stops; }
    QStringList failures() const { return m_failures; }
    // The stop being shown, for messages printed meanwhile.
    QString current() const { return m_current; }

private:
    // What a page shows at one moment, to tell whether a button changed it.
    struct Screen
    {
        QString title;
        QSet<QString> buttons;
        bool operator==(const Screen &other) const
        {
            return title == other.title && buttons == other.buttons;
        }
        bool operator!=(const Screen &other) const { return !(*this == other); }
    };

    bool openSlot(int slot);
    void visit(int slot, const QString &name, const QString &kind, int depth);
    void tryAction(int slot, const QString &name, const QString &key, int depth);
    void show(int slot, const QString &name, const QString &kind);
    bool resizeTo(QSize size);
    void restore(int slot, const Screen &screen, const QSet<QObject *> &popups);
    void closePopup(QObject *popup);
    bool returnWithinPage(QQuickItem *page, const Screen &left);
    void waitIdle(QQuickItem *page) const;
    void fail(const QString &what);

    QQuickItem *page(int slot) const;
    Screen screenOf(int slot) const;
    QList<QQuickItem *> sectionButtons(QQuickItem *page) const;
    QList<QQuickItem *> actionButtons(QQuickItem *page) const;
    QQuickItem *buttonByKey(QQuickItem *page, const QString &key, bool section) const;
    QSet<QObject *> openPopups() const;

    static QString keyOf(QQuickItem *button);
    static QString textOf(QQuickItem *button);

    ClientWindow &m_client;
    QTextStream &m_log;
    StopHook m_hook;
    QString m_pictureFolder;
    QString m_picturePrefix;
    QSize m_wide { 1280, 820 };
    // The window's least size: what a page shows there is cut nowhere.
    QSize m_narrow { 360, 480 };
    int m_rounds = 3;
    int m_stops = 0;
    QString m_current;
    QStringList m_failures;
    QVariantMap m_product;
    // Section buttons already walked on the slot being walked, and buttons
    // already pressed there.
    QSet<QString> m_sectionsSeen;
    QSet<QString> m_actionsSeen;
    // Screen titles of the stops shown on the slot being walked.
    QSet<QString> m_titlesSeen;
};
