#include "DevServerProcess.h"

#include "TestSupport.h"

#include <QFile>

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
    QFile port(portFile);
    if (!m_process.waitForStarted()
        || !TestSupport::waitUntil([&port] { return port.size() > 0; }, 20000)
        || !port.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the development server did not start");
        return false;
    }
    m_port = quint16(port.readAll().trimmed().toUInt());
    if (m_port == 0) {
        *error = QStringLiteral("the development server wrote no port");
        return false;
    }
    return true;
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
    const QByteArray start = method + ' ' + path.toUtf8();
    int found = 0;
    for (const QByteArray &line : lines()) {
        if (line == start || line.startsWith(start + '?'))
            ++found;
    }
    return found;
}
