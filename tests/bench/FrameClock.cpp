/*
 * Reads the system's clocks and process status, and ties a time to a window's frame. onNextFrame
 * waits for a scene synchronization, takes the time at the swap after it, and passes it to the
 * window's thread through a queued call. waitForNextFrame turns that into a blocking call with a
 * nested event loop and a time limit.
 */
#include "FrameClock.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <memory>

namespace FrameClock {

qint64 nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 threadCpuNs()
{
    // The thread's CPU clock: user and system time to the nanosecond, where
    // getrusage(RUSAGE_THREAD) counts in scheduler ticks of 4 ms.
    timespec used {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0)
        return -1;
    return qint64(used.tv_sec) * 1000000000 + used.tv_nsec;
}

qint64 peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A line such as "VmHWM:   51234 kB" loses its six-character label and the padding, then
        // gives its first word, 51234.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

void onNextFrame(QQuickWindow *window, std::function<void(qint64)> done, qint64 *cpuAtFrame)
{
    // The flags and the CPU time are atomic because the signals may come from the render thread
    // while the window's thread reads them.
    struct Pending
    {
        std::atomic_bool synchronized { false };
        std::atomic_bool fired { false };
        std::atomic<qint64> cpuAtFrame { -1 };
        QMetaObject::Connection sync;
        QMetaObject::Connection swap;
    };
    auto pending = std::make_shared<Pending>();
    // Direct, so the flag is set during the synchronization itself; a queued call could come after
    // the swap that checks it.
    pending->sync = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [pending] { pending->synchronized = true; }, Qt::DirectConnection);
    pending->swap = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, pending, cpuAtFrame, done = std::move(done)] {
            // A swap with no synchronization since the call belongs to an older frame. The
            // exchange lets one swap through, even if more come before the queued disconnect runs.
            if (!pending->synchronized || pending->fired.exchange(true))
                return;
            const qint64 at = nowNs();
            // Offscreen the frame is drawn on the GUI thread: its CPU time
            // then is the visit's, without what the loop does after it.
            if (QThread::currentThread() == window->thread())
                pending->cpuAtFrame = threadCpuNs();
            // The time is already taken, so a busy event loop delays done but does not change its
            // value.
            QMetaObject::invokeMethod(
                window,
                [pending, done, at, cpuAtFrame] {
                    QObject::disconnect(pending->sync);
                    QObject::disconnect(pending->swap);
                    if (cpuAtFrame)
                        *cpuAtFrame = pending->cpuAtFrame;
                    done(at);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

qint64 waitForNextFrame(QQuickWindow *window, int timeoutMs, qint64 *cpuAtFrame)
{
    // Shared with the callback, which may still run after a timeout has ended this function; the
    // QPointer is null by then.
    struct Wait
    {
        qint64 at = -1;
        QPointer<QEventLoop> loop;
    };
    auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    wait->loop = &loop;
    onNextFrame(
        window,
        [wait](qint64 at) {
            wait->at = at;
            if (wait->loop)
                wait->loop->quit();
        },
        cpuAtFrame);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window->requestUpdate();
    loop.exec();
    return wait->at;
}

} // namespace FrameClock
