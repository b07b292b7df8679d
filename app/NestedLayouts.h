#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

// Layouts inside layouts, after their items were made a little in each frame.
//
// A layout inside another one leaves its arranging to the outer layout: when
// its items change, it tells the outer layout and waits to be arranged. In
// Qt 6.4 a change that comes while the outer layout is still being made is
// not passed on, and the inner layout keeps waiting for good: it drops every
// later change of its items as one it has already passed on. Items it shows
// later stay piled at its top, and its height stays what it was. A body made
// in frames lets the window run between the completion of an inner layout and
// that of the layout around it, so an answer or a binding that changes the
// inner layout's items just then leaves it so.
//
// `settle` arranges every such waiting layout below `root` once everything
// below it is made, the innermost first: a layout that waits for nothing is
// left as it is.
class NestedLayouts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit NestedLayouts(QObject *parent = nullptr);

    Q_INVOKABLE static void settle(QQuickItem *root);
};
