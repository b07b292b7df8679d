#pragma once

#include <QObject>
#include <QTimer>

// How long the thread it lives on (the GUI thread) went without coming back
// to its event loop: a timer asks to fire every millisecond there, and the
// longest wait between two of its turns, less that millisecond, is the
// longest stall. A window whose thread stalls answers no input and draws
// nothing for that long.
class StallMeter : public QObject
{
public:
    explicit StallMeter(QObject *parent = nullptr);

    // Starts measuring afresh.
    void start();
    // Stops; the longest stall stays readable.
    void stop();
    // The longest stall since `start`, up to now while it runs, in
    // nanoseconds and in milliseconds.
    qint64 longestNs() const;
    double longestMs() const { return double(longestNs()) / 1e6; }

private:
    void turn();

    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
