#include "ScrollViewMouse.h"

#include "ViewScrolling.h"

#include <QWheelEvent>

namespace {

// Passes the wheel on to what lies below a scroll view: past its view's
// ends, where that view has no further to go, and always past the scroll
// view itself, which would otherwise keep every turn.
class WheelPassage : public QObject
{
public:
    WheelPassage(QObject *view, QObject *parent)
        : QObject(parent)
        , m_view(view)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        if (watched == m_view && !atEnd(static_cast<const QWheelEvent *>(event)))
            return false;
        event->ignore();
        return true;
    }

private:
    // The wheel turns towards an end the view has reached, or the view
    // cannot scroll at all.
    bool atEnd(const QWheelEvent *wheel) const
    {
        const QPointF turn = ViewScrolling::turnOf(wheel);
        if (turn.y() != 0) {
            if (m_view->property("contentHeight").toReal()
                <= m_view->property("height").toReal() + 0.5)
                return true;
            return m_view->property(turn.y() > 0 ? "atYBeginning" : "atYEnd").toBool();
        }
        if (turn.x() != 0)
            return m_view->property(turn.x() > 0 ? "atXBeginning" : "atXEnd").toBool();
        return false;
    }

    QObject *m_view;
};

} // namespace

ScrollViewMouse::ScrollViewMouse(QObject *parent) : QObject(parent) { }

void ScrollViewMouse::allow(QQuickItem *scrollView)
{
    static const QString passageName = QStringLiteral("scrollViewWheelPassage");
    if (!scrollView || !scrollView->inherits("QQuickScrollView")
        || scrollView->findChild<QObject *>(passageName, Qt::FindDirectChildrenOnly))
        return;
    // The view filters the mouse events meant for what it holds; without
    // that, its content is dragged like any other view's.
    scrollView->setFiltersChildMouseEvents(false);
    auto *view = scrollView->property("contentItem").value<QQuickItem *>();
    if (!view || !view->inherits("QQuickFlickable"))
        return;
    auto *passage = new WheelPassage(view, scrollView);
    passage->setObjectName(passageName);
    view->installEventFilter(passage);
    scrollView->installEventFilter(passage);
}
