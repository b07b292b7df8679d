#pragma once

#include <QObject>

class QCoreApplication;
class QPointF;
class QQuickWindow;

// Whether a control shows its focus frame.
//
// A control shows the frame while the keyboard gave it the focus (Tab, a
// shortcut), not after a click. Focus that arrives while the person works
// with the keyboard is keyboard focus too, wherever it comes from: a dialog
// closed by Escape gives the focus back to the button that opened it, and
// that button shows its frame, so the person sees where Space and Enter now
// go. A key caught by a shortcut (Escape closing a dialog through its own
// shortcut, say) counts as a key too. A press of the mouse or a touch ends
// this until the next key.
//
// A click on a control that takes nothing now (a field locked while a write
// is held, a disabled button) moves the keyboard focus off the button that
// held it, so that what the person types next, a Space among the letters,
// presses no button: the person's attention left that button.
//
// `install` puts this in place for the whole application, once.
class KeyboardFocus : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardFocus(QObject *parent = nullptr);

    static void install(QCoreApplication *app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A press of the mouse at `scenePoint` of `window`.
    static void pressedAt(QQuickWindow *window, const QPointF &scenePoint);

    // The last thing the person did was a key press.
    bool m_keyboard = false;
};
