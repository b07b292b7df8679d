#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system that has run full, for the saves that must fail on a
// full disk: a tmpfs mounted over a temporary folder in a mount namespace of
// the calling thread's own (nothing of it shows outside this thread), then
// filled to its last byte by one file named "dolu". It needs the right to
// mount (root, or a user namespace of one's own); where the system refuses,
// `why()` says why and the test skips.
//
//     FullFileSystem full;
//     if (!full.ready())
//         QSKIP(qPrintable(full.why()));
//     saver.save(QUrl::fromLocalFile(full.filePath("rapor.pdf")), bytes);
class FullFileSystem
{
public:
    FullFileSystem();
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool ready() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_why;
};
