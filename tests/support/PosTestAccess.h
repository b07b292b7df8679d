#pragma once

#include "PosController.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>

// Drives the point-of-sale controller's bridge channel without a bridge:
// bytes as if the bridge wrote them to its standard output, the process's
// error and exit signals without starting anything, the result timer's
// interval and the one-slot command queue. Header only.
class PosTestAccess
{
public:
    static void feedOutput(PosController &pos, const QByteArray &bytes)
    {
        pos.takeBridgeOutput(bytes);
    }

    static void raiseProcessError(PosController &pos, QProcess::ProcessError error)
    {
        emit pos.m_bridge.errorOccurred(error);
    }

    static void finishProcess(PosController &pos, int exitCode, QProcess::ExitStatus status)
    {
        emit pos.m_bridge.finished(exitCode, status);
    }

    static void setResultInterval(PosController &pos, int ms) { pos.m_resultTimer.setInterval(ms); }
    static int resultInterval(const PosController &pos) { return pos.m_resultTimer.interval(); }
    static bool resultTimerActive(const PosController &pos) { return pos.m_resultTimer.isActive(); }

    static void queueCommand(PosController &pos, const QJsonObject &command)
    {
        pos.m_queuedCommand = command;
    }
    static QJsonObject queuedCommand(const PosController &pos) { return pos.m_queuedCommand; }
    static bool bridgeReady(const PosController &pos) { return pos.m_bridgeReady; }
    static qsizetype bufferedOutput(const PosController &pos)
    {
        return pos.m_bridgeOutput.buffered();
    }
    static bool processStarted(const PosController &pos)
    {
        return pos.m_bridge.state() != QProcess::NotRunning || pos.m_bridge.processId() != 0;
    }
};
