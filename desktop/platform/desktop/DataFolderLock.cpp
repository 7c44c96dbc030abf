/*
 * Takes an exclusive flock on one file in the folder and keeps the descriptor open for as long as
 * the lock is wanted. fd_ is set only once the lock is taken, so a failed try can be repeated, and
 * the destructor's close gives the lock up.
 */
#include "DataFolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

DataFolderLock::~DataFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString DataFolderLock::lockPath(const QString& dataDir)
{
    return dataDir + QStringLiteral("/lumino.lock");
}

DataFolderLock::Result DataFolderLock::tryLock(const QString& dataDir, QString* error)
{
    if (fd_ >= 0)
        return Result::Held;
    const QString path = lockPath(dataDir);
    // Never followed through a link, and closed to the programs the sign
    // starts (a mail client must not keep the folder locked).
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, qt_error_string(errno));
        return Result::Failed;
    }
    int rc = 0;
    // A signal can interrupt the call, so EINTR tries again; LOCK_NB turns a lock held elsewhere
    // into EWOULDBLOCK.
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Kept before close, which may overwrite errno.
        const int failure = errno;
        ::close(fd);
        if (failure == EWOULDBLOCK)
            return Result::HeldByAnother;
        *error = QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(failure));
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

} // namespace platform
