/*
 * Stops a scroll view from filtering its children's mouse events, ignoring null and other items.
 */
#include "DragScrolling.h"

#include <QQuickItem>

DragScrolling::DragScrolling(QObject *parent) : QObject(parent) { }

void DragScrolling::allow(QQuickItem *scrollView)
{
    if (scrollView && scrollView->inherits("QQuickScrollView"))
        scrollView->setFiltersChildMouseEvents(false);
}
