#include "FrameClock.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <sys/resource.h>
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
    rusage usage {};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return -1;
    const auto ns = [](const timeval &time) {
        return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_usec) * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

qint64 peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

void onNextFrame(QQuickWindow *window, std::function<void(qint64)> done)
{
    struct Pending
    {
        std::atomic_bool synchronized { false };
        std::atomic_bool fired { false };
        QMetaObject::Connection sync;
        QMetaObject::Connection swap;
    };
    auto pending = std::make_shared<Pending>();
    pending->sync = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [pending] { pending->synchronized = true; }, Qt::DirectConnection);
    pending->swap = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, pending, done = std::move(done)] {
            if (!pending->synchronized || pending->fired.exchange(true))
                return;
            const qint64 at = nowNs();
            QMetaObject::invokeMethod(
                window,
                [pending, done, at] {
                    QObject::disconnect(pending->sync);
                    QObject::disconnect(pending->swap);
                    done(at);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

qint64 waitForNextFrame(QQuickWindow *window, int timeoutMs)
{
    struct Wait
    {
        qint64 at = -1;
        QPointer<QEventLoop> loop;
    };
    auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    wait->loop = &loop;
    onNextFrame(window, [wait](qint64 at) {
        wait->at = at;
        if (wait->loop)
            wait->loop->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window->requestUpdate();
    loop.exec();
    return wait->at;
}

} // namespace FrameClock
