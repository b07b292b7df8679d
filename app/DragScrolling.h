#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

// A scroll view whose content follows the mouse when dragged, as a page's
// own scrolled body does. Qt Quick's ScrollView lets only a touch screen
// drag its content and keeps mouse drags for its scroll bars: it filters
// the mouse events meant for what it holds. `allow` turns that filter off,
// so that its view is dragged like any other; the wheel and the scroll bars
// work as before.
class DragScrolling : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DragScrolling(QObject *parent = nullptr);

    Q_INVOKABLE static void allow(QQuickItem *scrollView);
};
