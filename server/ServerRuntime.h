#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// What passes between the window and the server runtime of a project folder:
// where the runtime and the lock live, how the runtime is started and how it
// is asked to stop. `projectPath` is always the folder's canonical path.
namespace ServerRuntime {

QString scriptPath(const QString &projectPath);
QString localFolder(const QString &projectPath);
QString lockPath(const QString &projectPath);

// Arguments for the interpreter: "-u", the script, then host and ports.
QStringList arguments(const QString &projectPath, const QString &host, int port, int apiPort);

// The usual tool folders ahead of the inherited search path. An empty
// inherited path adds nothing, so no empty entry (the current folder) appears.
QString searchPath(const QString &inherited);

// The manager's own environment with the search path and UTF-8 for Python.
QProcessEnvironment environment(const QProcessEnvironment &inherited);

// The one line ever written to the runtime: {"command":"stop"} and a line feed.
QByteArray stopCommand();

// An unlocked lock object for the project. Only a lock whose holder has died
// counts as stale; a live holder keeps it however old the file is.
std::unique_ptr<QLockFile> projectLock(const QString &projectPath);

} // namespace ServerRuntime
