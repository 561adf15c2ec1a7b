#include "TempFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int lockOrError(int fd, int operation)
{
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

TempFolderLock::TempFolderLock(const QString &tempFolder) : m_lockFile(lockFilePath(tempFolder)) {}

TempFolderLock::~TempFolderLock()
{
    release();
}

QString TempFolderLock::lockFilePath(const QString &tempFolder)
{
    return QDir::cleanPath(tempFolder) + QStringLiteral(".lock");
}

bool TempFolderLock::acquire()
{
    return take(true);
}

bool TempFolderLock::tryAcquire()
{
    return take(false);
}

bool TempFolderLock::take(bool wait)
{
    m_busy = false;
    if (m_fd >= 0)
        return true;
    // Close-on-exec, so a tool started meanwhile cannot keep the lock alive after us.
    const int fd = ::open(QFile::encodeName(m_lockFile).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (lockOrError(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        m_busy = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void TempFolderLock::release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it would let two copies lock two different files.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool TempFolderLock::isHeldElsewhere(const QString &tempFolder)
{
    const int fd = ::open(QFile::encodeName(lockFilePath(tempFolder)).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Shared, so two copies testing at once do not see each other as holders.
    const bool held = lockOrError(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}
