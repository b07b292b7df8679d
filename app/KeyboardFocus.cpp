#include "KeyboardFocus.h"

#include "ApplicationFilter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A focus that the controls show without their frame: given by the program
// or by a pop-up that closed.
bool reasonWithoutFrame(Qt::FocusReason reason)
{
    return reason == Qt::OtherFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

KeyboardFocus::KeyboardFocus(QObject *parent)
    : QObject(parent)
{
}

void KeyboardFocus::install(QCoreApplication *app)
{
    installApplicationFilter<KeyboardFocus>(app, QStringLiteral("keyboardFocusFilter"));
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyboard = true;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_keyboard = false;
        return false;
    case QEvent::FocusIn: {
        auto *item = qobject_cast<QQuickItem *>(watched);
        const auto *focus = static_cast<QFocusEvent *>(event);
        // Only the control that holds the focus, not the scopes around it.
        if (!m_keyboard || !item || !reasonWithoutFrame(focus->reason()) || !item->window()
            || item->window()->activeFocusItem() != item)
            return false;
        // The control takes the focus as from a shortcut of the keyboard,
        // which its frame follows.
        QFocusEvent keyboard(QEvent::FocusIn, Qt::ShortcutFocusReason);
        QCoreApplication::sendEvent(item, &keyboard);
        return true;
    }
    default:
        return false;
    }
}
