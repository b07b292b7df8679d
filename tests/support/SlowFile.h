#pragma once

#include <QByteArray>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

// A chosen file that is slow to come, as one on a network share: a named
// pipe at `path` whose writer hands over `bytes` only once the test lets it
// (`release`). A reader on the window's thread would hold that thread up
// until then, so a test that finds nothing `written` before it releases
// knows the file was not read there. Should the read hold up the test's own
// thread, the writer writes after ten seconds, and the test fails instead
// of waiting for ever.
class SlowFile
{
public:
    SlowFile(const QString &path, const QByteArray &bytes);
    ~SlowFile();
    SlowFile(const SlowFile &) = delete;
    SlowFile &operator=(const SlowFile &) = delete;

    bool made() const { return m_made; }
    QUrl url() const { return QUrl::fromLocalFile(m_path); }
    // Whether the writer has handed the bytes over.
    bool written() const { return m_written; }
    // Lets the writer hand the bytes over; true once it did and closed the
    // pipe.
    bool release(int timeoutMs = 20000);

private:
    QString m_path;
    bool m_made = false;
    QSemaphore m_go;
    std::atomic_bool m_written = false;
    std::unique_ptr<QThread> m_writer;
};
