#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A scroll view that takes the mouse as the pages' own scrolled bodies do.
// Qt Quick's ScrollView lets only a touch screen drag its content, keeping
// mouse drags for its scroll bars, and it takes every turn of the wheel
// over it, also at its ends, so that a page around it does not scroll
// while the pointer rests on it. `allow` makes its content follow a mouse
// drag, and passes the wheel on to the views around it whenever its own
// view has no further to go.
class ScrollViewMouse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScrollViewMouse(QObject *parent = nullptr);

    Q_INVOKABLE static void allow(QQuickItem *scrollView);
};
