#pragma once

#include <QObject>

class QQuickItem;
class QQuickWindow;

// Waits for a window's next frame. A window on the threaded render loop swaps
// its frames on the render thread, so the frame's signal reaches the waiting
// thread through its event queue and nothing the wait owns is touched from the
// render thread; a frame that ends after the wait has returned finds nothing
// left to touch.
class FrameWait
{
public:
    // Asks `window` for a frame and waits until one is on screen. False when
    // none came within `timeoutMs` (a hidden window draws none).
    static bool next(QQuickWindow *window, int timeoutMs = 5000);
};

// The wait for Qt Quick tests: `Frames.next(item)` waits for the next frame of
// the window that shows `item`.
class QmlFrames : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool next(QQuickItem *item, int timeoutMs = 5000) const;
};
