#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Bounds a stop that the runtime does not carry through. The time limit
// counts from the runtime's last sign of life: the stop command, then every
// event line that reports progress of the stop. A runtime that reports it is
// stopping and keeps reporting is never cut short; one that falls silent for
// `silence` milliseconds is due to be terminated, and to be killed when it
// stays silent for `kill` milliseconds more.
class ServerStopWatch : public QObject
{
    Q_OBJECT

public:
    ServerStopWatch(int silence, int kill, QObject *parent = nullptr);

    // True for every phase but the reports of a serving server ("ready",
    // "health"): a runtime that keeps reporting its health after the stop
    // command has not taken it, and its reports do not hold the limit off.
    static bool showsProgress(const QString &phase);

    // The stop command has been written: the silence limit starts, unless a
    // stop is already being watched.
    void begin();
    // An event line of the runtime: restarts the current wait when it shows progress.
    void eventLine(const QString &phase);
    // The runtime has exited.
    void end();

signals:
    void terminateDue();
    void killDue();

private:
    void elapsed();

    const int m_silence;
    const int m_kill;
    bool m_terminated = false;
    QTimer m_timer;
};
