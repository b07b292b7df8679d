#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QCoreApplication;
class QQuickItem;

// What Enter and Return do across the client.
//
// A focused push button of any kind (the kit's buttons, navigation rows,
// tool and tab buttons, Qt's own dialog buttons) takes Enter and Return as
// it takes Space: pressed while the key is down, clicked when it comes up.
// Check boxes, radio buttons and switches keep Space alone.
//
// A key never presses a button the person cannot see or use. A focused
// button that is hidden (its form gone, a retry shown in its place),
// disabled, or under a pop-up that it is not part of takes no Space, Enter
// or Return at all. When the focused button lies outside a scrolled view
// around it (the person scrolled away from it), the key only brings it into
// view, and the next press presses it. So a Space meant for a field far from
// a held write's retry never sends that retry unseen, and a key never opens
// a review from a button that left the screen. `install` puts this in place
// for the whole application, once.
//
// In QML the type is a singleton that tells a dialog whether a focused text
// field acts on Enter itself (a search field that searches, say) or leaves
// it to the dialog's main button.
class KeyboardPress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KeyboardPress(QObject *parent = nullptr);

    // Makes Enter and Return press focused buttons in every window of `app`.
    static void install(QCoreApplication *app);

    // True when `item` is a single-line text input without a handler of its
    // own for Enter (no connection to its `accepted` signal).
    Q_INVOKABLE static bool leavesEnterToDialog(QObject *item);

    // True when `item` is a button that Enter presses (see above).
    static bool pressesOnEnter(const QObject *item);

    // True when `item` shows whole inside every scrolled view around it.
    static bool inSight(const QQuickItem *item);

    // True when the person sees `item` and can use it: it is shown with
    // every item around it, enabled, and no pop-up that it is not part of
    // (a dialog's dimmed backdrop, a menu) lies over its middle.
    static bool usable(const QQuickItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
