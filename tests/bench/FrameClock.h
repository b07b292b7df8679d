#pragma once

#include <QtGlobal>

#include <functional>

class QQuickWindow;

// What the bench programs measure about themselves: one monotonic clock that
// every process on the machine shares, their peak memory, and the moment a
// window has put its next frame on screen.
namespace FrameClock {

// CLOCK_MONOTONIC in nanoseconds; comparable between processes.
qint64 nowNs();

// The CPU time (user and system) that the calling thread has used so far
// (CLOCK_THREAD_CPUTIME_ID), in nanoseconds. Unlike the clock it does not grow
// while other processes of a busy machine have the core.
qint64 threadCpuNs();

// The process's peak resident memory so far (VmHWM), in KiB; -1 if unknown.
qint64 peakResidentKib();

// Calls `done` once, on the GUI thread, with the time at which `window`
// swapped the first frame whose scene was synchronized after this call, so
// a frame already being rendered does not count. The time is taken where the
// swap is reported (the render thread, where there is one). When the frame is
// drawn on the GUI thread, `cpuAtFrame` (if given) receives that thread's CPU
// time at the swap, before `done` is called; otherwise -1.
void onNextFrame(
    QQuickWindow *window, std::function<void(qint64 ns)> done, qint64 *cpuAtFrame = nullptr);

// Asks `window` for a frame and waits (running the event loop) until such a
// frame has been swapped or `timeoutMs` passed; returns the swap time, or -1.
// `cpuAtFrame` as for onNextFrame.
qint64 waitForNextFrame(QQuickWindow *window, int timeoutMs = 5000, qint64 *cpuAtFrame = nullptr);

} // namespace FrameClock
