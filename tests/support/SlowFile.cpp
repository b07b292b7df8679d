#include "SlowFile.h"

#include <QFile>

#include <sys/stat.h>

SlowFile::SlowFile(const QString &path, const QByteArray &bytes)
    : m_path(path)
{
    m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (!m_made)
        return;
    // The writer opens the pipe once a reader does, and writes when let.
    m_writer.reset(QThread::create([this, bytes] {
        QFile out(m_path);
        if (!out.open(QIODevice::WriteOnly))
            return;
        m_go.tryAcquire(1, 10000);
        out.write(bytes);
        m_written = true;
    }));
    m_writer->start();
}

SlowFile::~SlowFile()
{
    if (!m_writer)
        return;
    m_go.release();
    // A writer that no reader ever met waits in its open: a reader of its
    // own lets it through.
    if (!m_writer->wait(100)) {
        QFile in(m_path);
        if (in.open(QIODevice::ReadOnly))
            in.readAll();
        m_writer->wait();
    }
}

bool SlowFile::release(int timeoutMs)
{
    if (!m_writer)
        return false;
    m_go.release();
    return m_writer->wait(timeoutMs) && m_written;
}
