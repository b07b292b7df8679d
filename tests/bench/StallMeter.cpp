/*
 * A 1 ms timer drives turn, which keeps the largest gap between two calls, less the tick.
 */
#include "StallMeter.h"

#include "FrameClock.h"

namespace {

constexpr qint64 kTickNs = 1000000;

} // namespace

StallMeter::StallMeter(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &StallMeter::turn);
}

void StallMeter::start()
{
    m_longest = 0;
    m_last = FrameClock::nowNs();
    m_timer.start();
}

void StallMeter::stop()
{
    // Has to come before the timer stops, because turn ignores an inactive timer and the last gap
    // would be lost.
    turn();
    m_timer.stop();
}

qint64 StallMeter::longestNs() const
{
    // A stall still going on counts up to now.
    const qint64 current = m_timer.isActive() ? FrameClock::nowNs() - m_last - kTickNs : 0;
    return qMax(m_longest, current);
}

void StallMeter::turn()
{
    if (!m_timer.isActive())
        return;
    const qint64 now = FrameClock::nowNs();
    m_longest = qMax(m_longest, now - m_last - kTickNs);
    m_last = now;
}
