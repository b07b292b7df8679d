#include "KeyboardPress.h"

#include "ApplicationFilter.h"
#include "ViewScrolling.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A key that presses or flips a focused button.
bool pressesButton(const QKeyEvent *event)
{
    return isEnter(event) || event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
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

// The items of the window's pop-up layer (each pop-up and the backdrop of a
// modal one), the top one first; empty when the window has none.
QList<QQuickItem *> popupLayers(const QQuickItem *item)
{
    QQuickWindow *window = item->window();
    if (!window)
        return {};
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        QList<QQuickItem *> layers = child->childItems();
        // Drawn in the order of their z, then of their place among the
        // children: the last drawn is on top.
        std::stable_sort(layers.begin(), layers.end(),
            [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        std::reverse(layers.begin(), layers.end());
        return layers;
    }
    return {};
}

bool shown(const QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->opacity() <= 0)
            return false;
    }
    return true;
}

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

bool KeyboardPress::inSight(const QQuickItem *item)
{
    const QRectF area(0, 0, item->width(), item->height());
    for (const QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        // Half a pixel of rounding at the view's edges does not count.
        const QRectF shown
            = QRectF(0, 0, view->width(), view->height()).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!shown.contains(item->mapRectToItem(view, area)))
            return false;
    }
    return true;
}

bool KeyboardPress::usable(const QQuickItem *item)
{
    if (!item || !item->window() || !shown(item) || !item->isEnabled())
        return false;
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (const QQuickItem *layer : popupLayers(item)) {
        if (!shown(layer))
            continue;
        // The pop-up that holds the button, with nothing shown above it.
        if (layer == item || layer->isAncestorOf(item))
            return true;
        if (layer->contains(layer->mapFromScene(middle)))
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
    if (!pressesButton(key) || !watched->inherits("QQuickAbstractButton"))
        return false;
    // Only the focused button itself, not one that a key ignored by a child
    // reaches on its way up.
    auto *item = qobject_cast<QQuickItem *>(watched);
    if (!item || !item->hasActiveFocus())
        return false;
    if (!item->property("pressed").toBool()) {
        // A key held down from a press that did not press the button goes
        // on not pressing it.
        if (key->isAutoRepeat()) {
            key->accept();
            return true;
        }
        // Hidden, disabled or covered, the button is not pressed, and the
        // key goes nowhere else.
        if (!usable(item)) {
            key->accept();
            return true;
        }
        // Out of sight, the press brings the button into view and does
        // nothing else; its release then finds the button not pressed. A
        // button that no view can move is pressed where it is.
        if (key->type() == QEvent::KeyPress && !inSight(item)) {
            const QPointF before = item->mapToScene(QPointF(0, 0));
            ViewScrolling::reveal(item);
            if (item->mapToScene(QPointF(0, 0)) != before) {
                key->accept();
                return true;
            }
        }
    }
    if (!isEnter(key) || !pressesOnEnter(watched))
        return false;
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                    key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &space);
    key->setAccepted(space.isAccepted());
    return space.isAccepted();
}
