#include "ViewScrolling.h"

#include "ApplicationFilter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

namespace {

// One direction of a Flickable, by the names of its properties.
struct Axis
{
    const char *position;
    const char *contentSize;
    const char *origin;
    const char *marginBefore;
    const char *marginAfter;
    // Its bit in Flickable's flickableDirection (0 is "automatic": both).
    int directionBit;
    bool vertical;
};

const Axis kVertical { "contentY", "contentHeight", "originY", "topMargin", "bottomMargin", 2,
    true };
const Axis kHorizontal { "contentX", "contentWidth", "originX", "leftMargin", "rightMargin", 1,
    false };

// Room left around a control scrolled into view.
constexpr qreal kRevealMargin = 12;

qreal number(const QQuickItem *view, const char *name)
{
    return view->property(name).toReal();
}

qreal viewSize(const QQuickItem *view, const Axis &axis)
{
    return axis.vertical ? view->height() : view->width();
}

// A view the person scrolls (a Flickable, a list, a scrolled page) that
// moves along `axis`.
bool scrollsAlong(const QQuickItem *view, const Axis &axis)
{
    if (!view->inherits("QQuickFlickable") || !view->isEnabled()
        || !view->property("interactive").toBool())
        return false;
    const int direction = view->property("flickableDirection").toInt();
    return direction == 0 || (direction & axis.directionBit) != 0;
}

// Moves `view` along `axis` to `target`, kept within its content; false when
// it stays where it is (it is at that end already, or has no room).
bool scrollTo(QQuickItem *view, const Axis &axis, qreal target)
{
    const qreal first = number(view, axis.origin) - number(view, axis.marginBefore);
    const qreal last = qMax(first,
        number(view, axis.origin) + number(view, axis.contentSize) + number(view, axis.marginAfter)
            - viewSize(view, axis));
    const qreal current = number(view, axis.position);
    const qreal next = qBound(first, target, last);
    if (qAbs(next - current) < 0.5)
        return false;
    // A drag's momentum would move the view on after this.
    if (view->property("moving").toBool())
        QMetaObject::invokeMethod(view, "cancelFlick");
    view->setProperty(axis.position, next);
    return true;
}

// What a person sees and a page hears of a move the wheel made at once, as
// of a move of the view's own: its scroll bars show for a moment, and the
// view announces a movement that started and ended.
void announceMove(QQuickItem *view)
{
    QMetaObject::invokeMethod(view, "movementStarted");
    QMetaObject::invokeMethod(view, "movementEnded");
    // A scroll view holds its bars beside its Flickable.
    QList<QQuickItem *> bars = view->childItems();
    if (view->parentItem())
        bars += view->parentItem()->childItems();
    for (QQuickItem *bar : std::as_const(bars)) {
        if (!bar->inherits("QQuickScrollBar"))
            continue;
        bar->setProperty("active", true);
        auto *fade = bar->findChild<QTimer *>(QStringLiteral("wheelFade"), Qt::FindDirectChildrenOnly);
        if (!fade) {
            fade = new QTimer(bar);
            fade->setObjectName(QStringLiteral("wheelFade"));
            fade->setSingleShot(true);
            fade->setInterval(800);
            QObject::connect(fade, &QTimer::timeout, bar, [bar] {
                if (!bar->property("hovered").toBool() && !bar->property("pressed").toBool())
                    bar->setProperty("active", false);
            });
        }
        fade->start();
    }
}

// Scrolls `view` as the wheel asks; false when it has nothing to scroll in
// that direction, so the view around it may.
bool followWheel(QQuickItem *view, const QWheelEvent *wheel)
{
    QPointF pixels = ViewScrolling::turnOf(wheel, true);
    if (pixels.isNull())
        pixels = ViewScrolling::turnOf(wheel) / 120.0 * ViewScrolling::pixelsPerNotch();
    bool moved = false;
    for (const Axis *axis : { &kVertical, &kHorizontal }) {
        const qreal delta = axis->vertical ? pixels.y() : pixels.x();
        if (delta != 0 && scrollsAlong(view, *axis))
            moved = scrollTo(view, *axis, number(view, axis->position) - delta) || moved;
    }
    if (moved)
        announceMove(view);
    return moved;
}

// `item` lies in a row that a list (ListView, GridView) has set aside for
// reuse: the list draws it no more, but Tab still reaches it. Such a row
// stands where a shown row of the same place is another item.
bool inSetAsideRow(const QQuickItem *item)
{
    for (const QQuickItem *row = item; row && row->parentItem(); row = row->parentItem()) {
        QQuickItem *view = row->parentItem()->parentItem();
        if (!view || !view->inherits("QQuickItemView")
            || view->property("contentItem").value<QQuickItem *>() != row->parentItem())
            continue;
        int index = -1;
        QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index),
            Q_ARG(qreal, row->x() + row->width() / 2), Q_ARG(qreal, row->y() + row->height() / 2));
        if (index < 0)
            return false;
        QQuickItem *shown = nullptr;
        QMetaObject::invokeMethod(
            view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, shown), Q_ARG(int, index));
        return shown != row;
    }
    return false;
}

// After a Tab: moves the focus on past the rows a list has set aside, and
// scrolls once more, as a list lays out its rows again once it has moved
// and may place a reused row elsewhere.
void settleTabStop(QQuickItem *item, Qt::FocusReason reason)
{
    if (!item->hasActiveFocus())
        return;
    QQuickItem *next = item;
    for (int skipped = 0; next && inSetAsideRow(next) && skipped < 500; ++skipped)
        next = next->nextItemInFocusChain(reason != Qt::BacktabFocusReason);
    if (next && next != item)
        next->forceActiveFocus(reason);
    else
        ViewScrolling::reveal(item);
}

// `item` draws a tool tip. A tip that shows under a resting pointer, over a
// list or a page, would otherwise take every turn of the wheel there, and
// the view below it would stop scrolling until the pointer moved.
bool isToolTip(const QObject *item)
{
    if (!item->inherits("QQuickPopupItem"))
        return false;
    // The item that draws a popup belongs to the popup.
    for (const QObject *owner = item->parent(); owner; owner = owner->parent()) {
        if (owner->inherits("QQuickToolTip"))
            return true;
        if (owner->inherits("QQuickPopup"))
            return false;
    }
    return false;
}

} // namespace

ViewScrolling::ViewScrolling(QObject *parent)
    : QObject(parent)
{
}

void ViewScrolling::install(QCoreApplication *app)
{
    installApplicationFilter<ViewScrolling>(app, QStringLiteral("viewScrollingFilter"));
}

qreal ViewScrolling::pixelsPerNotch()
{
    return QGuiApplication::styleHints()->wheelScrollLines() * 20.0;
}

QPointF ViewScrolling::turnOf(const QWheelEvent *wheel, bool pixels)
{
    const QPointF turn = pixels ? QPointF(wheel->pixelDelta()) : QPointF(wheel->angleDelta());
    if ((wheel->modifiers() & Qt::ShiftModifier) && turn.x() == 0)
        return QPointF(turn.y(), 0);
    return turn;
}

void ViewScrolling::reveal(QQuickItem *item)
{
    if (!item)
        return;
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        for (const Axis *axis : { &kVertical, &kHorizontal }) {
            if (!scrollsAlong(view, *axis))
                continue;
            const QRectF shown
                = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
            const qreal start = axis->vertical ? shown.top() : shown.left();
            const qreal end = axis->vertical ? shown.bottom() : shown.right();
            const qreal room = viewSize(view, *axis);
            qreal shift = 0;
            if (start < kRevealMargin)
                shift = start - kRevealMargin;
            else if (end > room - kRevealMargin)
                shift = qMin(end - room + kRevealMargin, start - kRevealMargin);
            if (shift != 0)
                scrollTo(view, *axis, number(view, axis->position) + shift);
        }
    }
}

bool ViewScrolling::followLatched(QQuickItem *view, QWheelEvent *wheel)
{
    QQuickItem *latched = m_latched;
    if (!latched)
        return false;
    // A notch of the same turning: soon after the last one, the pointer
    // where it was, and a touchpad's gesture not begun afresh.
    const ulong pause = wheel->timestamp() - m_latchedTime;
    const bool sameTurning = wheel->timestamp() >= m_latchedTime && pause <= LatchMs
        && (wheel->globalPosition() - m_latchedAt).manhattanLength() <= LatchDrift
        && wheel->phase() != Qt::ScrollBegin;
    // The view that took the last notch is the one under the pointer, or
    // holds it: the wheel reaches the views inside out, and the innermost
    // view under the pointer is the first one asked.
    const bool holds = latched == view || latched->isAncestorOf(view);
    if (!sameTurning || !holds || !latched->isVisible() || !latched->isEnabled()
        || !latched->property("interactive").toBool()) {
        m_latched.clear();
        return false;
    }
    if (latched == view)
        return false;
    // A view around the one under the pointer: it goes on, and at its end
    // the turning stops there, never handed in to a view inside it.
    followWheel(latched, wheel);
    m_latchedAt = wheel->globalPosition();
    m_latchedTime = wheel->timestamp();
    wheel->accept();
    return true;
}

bool ViewScrolling::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        if (isToolTip(watched)) {
            // Left to what lies below the tip.
            event->ignore();
            return true;
        }
        if (!watched->inherits("QQuickFlickable"))
            return false;
        auto *view = static_cast<QQuickItem *>(watched);
        if (!view->isEnabled() || !view->property("interactive").toBool())
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (followLatched(view, wheel))
            return true;
        // Taken here in place of the view's own handling, which flicks on.
        // Left unaccepted, the wheel goes on to the view around this one.
        const bool moved = followWheel(view, wheel);
        wheel->setAccepted(moved);
        if (moved) {
            m_latched = view;
            m_latchedAt = wheel->globalPosition();
            m_latchedTime = wheel->timestamp();
        }
        return true;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        auto *item = qobject_cast<QQuickItem *>(watched);
        // Only the control that holds the focus: the scopes around it (a
        // page, a dialog) take it too, and showing them from their start
        // would scroll away from the control. A window that becomes active
        // again gives the focus back where it was: the view stays where the
        // person left it.
        if (!item || reason == Qt::ActiveWindowFocusReason || !item->window()
            || item->window()->activeFocusItem() != item)
            return false;
        if (!inSetAsideRow(item))
            reveal(item);
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            QMetaObject::invokeMethod(
                item, [item, reason] { settleTabStop(item, reason); }, Qt::QueuedConnection);
        }
        return false;
    }
    default:
        return false;
    }
}
