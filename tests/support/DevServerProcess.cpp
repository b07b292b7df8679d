/*
 * Runs a server program as a child process, learns its port from a file in a temporary folder, and
 * counts requests by matching the lines it prints. Output gathers in m_output through a signal
 * handler, and stop() adds the remainder. Limits are installed as a hook that runs in the child,
 * so they must be set before start().
 */
#include "DevServerProcess.h"

#include "TestSupport.h"

#include <QFile>

#include <limits>

#include <sys/resource.h>

DevServerProcess::~DevServerProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool DevServerProcess::start(const QString &program, const QStringList &arguments, QString *error)
{
    const QString portFile = m_folder.filePath(QStringLiteral("port"));
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
        [this] { m_output += m_process.readAllStandardOutput(); });
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, QStringList { QStringLiteral("--port-file"), portFile } + arguments);
    // The file is never opened while waiting, so size() asks the file system each time and gives 0
    // until the port is written. The state check ends the wait if the program exits first.
    QFile port(portFile);
    // A store of a company's size takes what it takes to load: the program
    // is waited for while it runs.
    if (!m_process.waitForStarted()
        || !TestSupport::waitUntil(
            [this, &port] { return port.size() > 0 || m_process.state() != QProcess::Running; },
            std::numeric_limits<int>::max())
        || port.size() == 0 || !port.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the development server did not start");
        return false;
    }
    // Text that is not a number converts to 0, which counts as no port.
    m_port = quint16(port.readAll().trimmed().toUInt());
    if (m_port == 0) {
        *error = QStringLiteral("the development server wrote no port");
        return false;
    }
    return true;
}

void DevServerProcess::setLimits(
    qint64 addressSpace, qint64 softDescriptors, qint64 hardDescriptors)
{
    // Set in the child between fork and exec: nothing there but the calls
    // themselves.
    m_process.setChildProcessModifier([addressSpace, softDescriptors, hardDescriptors] {
        if (addressSpace > 0) {
            const rlimit space { rlim_t(addressSpace), rlim_t(addressSpace) };
            ::setrlimit(RLIMIT_AS, &space);
        }
        if (softDescriptors > 0 || hardDescriptors > 0) {
            // The current pair is read first, so a limit passed as 0 keeps its value when both are
            // written back.
            rlimit files {};
            ::getrlimit(RLIMIT_NOFILE, &files);
            if (hardDescriptors > 0)
                files.rlim_max = rlim_t(hardDescriptors);
            if (softDescriptors > 0)
                files.rlim_cur = rlim_t(softDescriptors);
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
    });
}

bool DevServerProcess::stop()
{
    m_process.terminate();
    const bool ended = m_process.waitForFinished(10000);
    m_output += m_process.readAllStandardOutput();
    return ended;
}

QUrl DevServerProcess::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_port));
}

int DevServerProcess::count(const QByteArray &method, const QString &path) const
{
    // For GET and /items, "GET /items" and "GET /items?page=2" count, but "GET /items/7" does not.
    const QByteArray start = method + ' ' + path.toUtf8();
    int found = 0;
    for (const QByteArray &line : lines()) {
        if (line == start || line.startsWith(start + '?'))
            ++found;
    }
    return found;
}
