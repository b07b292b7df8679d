#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The development server as a process of its own, so that what it does to
// answer costs the test's thread nothing. It prints a line for every request
// it receives (see devserver.cpp); what it prints on either channel is
// gathered while the test's event loop runs.
class DevServerProcess
{
public:
    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;
    ~DevServerProcess();

    // Limits the process's address space (as `ulimit -v`, in bytes) and its
    // open descriptors (soft and hard limits); 0 leaves a limit as it is.
    // Set before `start`.
    void setLimits(qint64 addressSpace, qint64 softDescriptors = 0, qint64 hardDescriptors = 0);
    // What it prints goes nowhere, for a test that waits on blocking calls
    // and would otherwise leave its output unread until the server stops
    // at a full pipe. Set before `start`.
    void discardOutput() { m_process.setStandardOutputFile(QProcess::nullDevice()); }
    // Starts `program` with `arguments` and waits for the port it writes;
    // false, with `error` said, when it does not come.
    bool start(const QString &program, const QStringList &arguments, QString *error);
    // Ends the process as a person's Ctrl+C would, and takes what it printed
    // last; false when it does not end.
    bool stop();

    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    QUrl url() const;
    // Every line it printed so far, on either channel.
    QList<QByteArray> lines() const { return m_output.split('\n'); }
    // The requests received so far for `path` (any query).
    int count(const QByteArray &method, const QString &path) const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};
