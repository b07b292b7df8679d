/*
 * Gives the calling thread a mount namespace, mounts a 64 KiB tmpfs over a temporary folder and
 * writes until no space is left. The constructor's steps depend on that order and stop at the
 * first failure, whose text in m_why makes ready() false. The object should be destroyed on the
 * thread that built it, since the mount exists only in that namespace.
 */
#include "FullFileSystem.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Call this right after the failed step, before another call can overwrite errno.
QString failure(const char *step)
{
    return QStringLiteral("%1: %2").arg(
        QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes into `path` until the file system refuses a byte more.
bool fill(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    // A short write is no error, so the loop goes on until ENOSPC. The cap of 1024 blocks, 4 MiB,
    // ends it on a file system that is larger than expected.
    for (int i = 0; i < 1024 && !full; ++i) {
        const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
        full = written < 0 && errno == ENOSPC;
        if (written < 0 && !full)
            break;
    }
    ::close(fd);
    return full;
}

} // namespace

FullFileSystem::FullFileSystem()
{
    if (!m_folder.isValid()) {
        m_why = QStringLiteral("no temporary folder to mount on");
        return;
    }
    // A mount namespace of this thread's own, whose mounts reach no other:
    // the tmpfs appears only here and goes with the test process.
    if (::unshare(CLONE_NEWNS) != 0) {
        m_why = failure("this system lets the test make no mount namespace of its own");
        return;
    }
    // A new namespace starts with copies of the mounts that may still be shared with their
    // originals; without this step the tmpfs could spread back to the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_why = failure("the mounts cannot be made private to the test");
        return;
    }
    const QByteArray target = QFile::encodeName(m_folder.path());
    if (::mount("yarnelit-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
            "size=64k,mode=0700")
        != 0) {
        m_why = failure("a small tmpfs cannot be mounted");
        return;
    }
    m_mounted = true;
    if (!fill(m_folder.filePath(QStringLiteral("dolu"))))
        m_why = QStringLiteral("the small tmpfs did not run full");
}

FullFileSystem::~FullFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}
