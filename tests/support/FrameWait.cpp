#include "FrameWait.h"
#include "TestSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

bool FrameWait::next(QQuickWindow *window, int timeoutMs)
{
    if (!window)
        return false;
    // The receiver lives in this thread: a swap on the render thread only
    // posts the call, and the posted call goes with the receiver.
    QObject receiver;
    bool swapped = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &receiver, [&swapped] { swapped = true; },
        Qt::QueuedConnection);
    window->update();
    return QTest::qWaitFor([&swapped] { return swapped; }, TestSupport::patience(timeoutMs));
}

bool QmlFrames::next(QQuickItem *item, int timeoutMs) const
{
    return FrameWait::next(item ? item->window() : nullptr, timeoutMs);
}
