/*
 * Watches the whole application's events and turns the wheel away from the items that draw tool
 * tips; other events pass untouched.
 */
#include "ToolTipWheel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>

void ToolTipWheel::install(QCoreApplication *app)
{
    // The named child of `app` marks the filter as installed; a second one would only repeat the
    // work.
    if (!app || app->findChild<ToolTipWheel *>(QStringLiteral("toolTipWheelFilter"), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ToolTipWheel(app);
    filter->setObjectName(QStringLiteral("toolTipWheelFilter"));
    app->installEventFilter(filter);
}

bool ToolTipWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !watched->inherits("QQuickPopupItem"))
        return false;
    // The item that draws a popup belongs to the popup: a tool tip's, to a
    // ToolTip.
    for (QObject *owner = watched->parent(); owner; owner = owner->parent()) {
        if (owner->inherits("QQuickToolTip")) {
            // Returning true keeps the event from the tip, and ignoring it leaves it unaccepted,
            // so Qt Quick offers it to the items below.
            event->ignore();
            return true;
        }
        // The nearest popup decides: a menu or dialog keeps its wheel.
        if (owner->inherits("QQuickPopup"))
            break;
    }
    return false;
}
