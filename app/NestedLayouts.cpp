#include "NestedLayouts.h"


namespace {

// Qt Quick Layouts' base class is not public API: it is known by its name.
bool isLayout(const QQuickItem *item)
{
    return item && item->inherits("QQuickLayout");
}

} // namespace

NestedLayouts::NestedLayouts(QObject *parent)
    : QObject(parent)
{
}

void NestedLayouts::settle(QQuickItem *root)
{
    if (!root)
        return;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        settle(child);
    // A waiting layout arranges its items at its present size and gives the
    // outer layout its new size hints, which arranges it again; a layout
    // that waits for nothing does nothing here.
    if (isLayout(root) && isLayout(root->parentItem()))
        root->ensurePolished();
}
