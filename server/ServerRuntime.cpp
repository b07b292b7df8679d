/*
 * Builds the paths, arguments, environment, stop command and lock object that the window uses to
 * run a project's server runtime. Nothing here starts a process or takes the lock; the caller does
 * both.
 */
#include "ServerRuntime.h"

namespace ServerRuntime {

QString scriptPath(const QString &projectPath)
{
    return projectPath + QStringLiteral("/scripts/server_runtime.py");
}

QString localFolder(const QString &projectPath)
{
    return projectPath + QStringLiteral("/.local");
}

QString lockPath(const QString &projectPath)
{
    // The lock file lies inside localFolder(), which has to exist before locking because QLockFile
    // creates no folders.
    return projectPath + QStringLiteral("/.local/server-gui.lock");
}

QStringList arguments(const QString &projectPath, const QString &host, int port, int apiPort)
{
    return {
        QStringLiteral("-u"),
        scriptPath(projectPath),
        QStringLiteral("--host"),
        host,
        QStringLiteral("--port"),
        QString::number(port),
        QStringLiteral("--api-port"),
        QString::number(apiPort),
    };
}

QString searchPath(const QString &inherited)
{
    const QString prefix = QStringLiteral("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");
    if (inherited.isEmpty())
        return prefix;
    // An inherited "/opt/tools" gives "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/opt/tools",
    // so the usual folders win when a tool exists in both.
    return prefix + QLatin1Char(':') + inherited;
}

QProcessEnvironment environment(const QProcessEnvironment &inherited)
{
    QProcessEnvironment env = inherited;
    env.insert(QStringLiteral("PATH"), searchPath(inherited.value(QStringLiteral("PATH"))));
    env.insert(QStringLiteral("PYTHONUTF8"), QStringLiteral("1"));
    // Fixes the encoding of Python's standard streams, so event text arrives as UTF-8 whatever the
    // locale.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    return env;
}

QByteArray stopCommand()
{
    return QByteArrayLiteral("{\"command\":\"stop\"}\n");
}

std::unique_ptr<QLockFile> projectLock(const QString &projectPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath(projectPath));
    // A running server can hold its project for days; its age says nothing.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace ServerRuntime
