#include "KeyboardFocus.h"

#include "ApplicationFilter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

// A focus that the controls show without their frame: given by the program
// or by a pop-up that closed.
bool reasonWithoutFrame(Qt::FocusReason reason)
{
    return reason == Qt::OtherFocusReason || reason == Qt::PopupFocusReason;
}

// A control a person clicks: a button, a field, a choice.
bool isControl(const QQuickItem *item)
{
    return item->inherits("QQuickControl") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit");
}

// The top-most control drawn at `scenePoint` below `item`, a disabled one
// included; null where the press lands on something else that takes the
// mouse, or on nothing.
QQuickItem *controlAt(QQuickItem *item, const QPointF &scenePoint, bool *stop)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend() && !*stop; ++child) {
        if (QQuickItem *found = controlAt(*child, scenePoint, stop))
            return found;
    }
    if (*stop || !inside)
        return nullptr;
    if (isControl(item))
        return item;
    // Something else takes the press (a list that drags, an area that
    // clicks); the pop-up layer passes it on to what lies below.
    if (item->isEnabled() && item->acceptedMouseButtons() != Qt::NoButton
        && !item->inherits("QQuickOverlay"))
        *stop = true;
    return nullptr;
}

// The pop-up (an item of the window's pop-up layer) that holds `item`; null
// for an item of the window's pages.
const QQuickItem *popupOf(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->parentItem() && at->parentItem()->inherits("QQuickOverlay"))
            return at;
    }
    return nullptr;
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

void KeyboardFocus::pressedAt(QQuickWindow *window, const QPointF &scenePoint)
{
    QQuickItem *focused = window->activeFocusItem();
    if (!focused || !focused->inherits("QQuickAbstractButton"))
        return;
    bool stop = false;
    const QQuickItem *control = controlAt(window->contentItem(), scenePoint, &stop);
    if (!control || control->isEnabled() || control == focused
        || popupOf(control) != popupOf(focused))
        return;
    focused->setFocus(false, Qt::MouseFocusReason);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        m_keyboard = true;
        return false;
    case QEvent::MouseButtonPress:
        if (auto *window = qobject_cast<QQuickWindow *>(watched))
            pressedAt(window, static_cast<QMouseEvent *>(event)->scenePosition());
        m_keyboard = false;
        return false;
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
