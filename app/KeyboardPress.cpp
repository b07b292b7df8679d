#include "KeyboardPress.h"

#include "ApplicationFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>

namespace {

bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// QObject answers whether a signal has receivers (QML handlers included)
// only to its own kind; this asks it on the field's behalf.
struct SignalReceivers : QObject
{
    static bool any(const QObject *object, const QMetaMethod &signal)
    {
        return (object->*(&SignalReceivers::isSignalConnected))(signal);
    }
};

} // namespace

KeyboardPress::KeyboardPress(QObject *parent) : QObject(parent) { }

void KeyboardPress::install(QCoreApplication *app)
{
    installApplicationFilter<KeyboardPress>(app, QStringLiteral("keyboardPressFilter"));
}

bool KeyboardPress::pressesOnEnter(const QObject *item)
{
    if (!item || !item->inherits("QQuickAbstractButton"))
        return false;
    // Choices that Space flips keep to Space; Enter then reaches the page or
    // dialog around them.
    for (const char *choice : { "QQuickCheckBox", "QQuickRadioButton", "QQuickSwitch",
                                "QQuickCheckDelegate", "QQuickRadioDelegate", "QQuickSwitchDelegate" }) {
        if (item->inherits(choice))
            return false;
    }
    return true;
}

bool KeyboardPress::leavesEnterToDialog(QObject *item)
{
    if (!item || !item->inherits("QQuickTextInput"))
        return false;
    const QMetaObject *meta = item->metaObject();
    const int index = meta->indexOfSignal("accepted()");
    return index >= 0 && !SignalReceivers::any(item, meta->method(index));
}

bool KeyboardPress::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isEnter(key) || !pressesOnEnter(watched))
        return false;
    // Only the focused button itself, not one that a key ignored by a child
    // reaches on its way up.
    auto *item = qobject_cast<QQuickItem *>(watched);
    if (!item || !item->hasActiveFocus())
        return false;
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                    key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &space);
    key->setAccepted(space.isAccepted());
    return space.isAccepted();
}
