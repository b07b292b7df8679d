/*
 * Turns one single-shot timer into a two-stage limit: with 20000 and 5000, silence gives
 * terminateDue at 20 s and killDue at 25 s, while progress at 15 s moves them to 35 s and 40 s.
 */
#include "ServerStopWatch.h"

ServerStopWatch::ServerStopWatch(int silence, int kill, QObject *parent)
    : QObject(parent)
    , m_silence(silence)
    , m_kill(kill)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ServerStopWatch::elapsed);
}

bool ServerStopWatch::showsProgress(const QString &phase)
{
    return phase != QLatin1String("ready") && phase != QLatin1String("health");
}

void ServerStopWatch::begin()
{
    if (m_timer.isActive())
        return;
    m_terminated = false;
    m_timer.start(m_silence);
}

void ServerStopWatch::eventLine(const QString &phase)
{
    if (m_timer.isActive() && showsProgress(phase))
        m_timer.start(m_terminated ? m_kill : m_silence);
}

void ServerStopWatch::end()
{
    m_timer.stop();
    m_terminated = false;
}

void ServerStopWatch::elapsed()
{
    if (m_terminated) {
        emit killDue();
        return;
    }
    m_terminated = true;
    // Started before the signal, so a handler that calls end() also cancels the kill wait.
    m_timer.start(m_kill);
    emit terminateDue();
}
