#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QCoreApplication;

// What Enter and Return do across the client.
//
// A focused push button of any kind (the kit's buttons, navigation rows,
// tool and tab buttons, Qt's own dialog buttons) takes Enter and Return as
// it takes Space: pressed while the key is down, clicked when it comes up.
// Check boxes, radio buttons and switches keep Space alone. `install` puts
// this in place for the whole application, once.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
