/*
 * Opens a path without waiting, checks the open descriptor rather than the path, and reads at most
 * one byte past the caller's bound before cutting the result back to it. The outcome travels in
 * one result struct whose status begins as Failed, so the early returns for a failed fstat or read
 * set only the error text.
 */
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFileRead readRegularFile(const QString& path, qint64 limit)
{
    RegularFileRead result;
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int failure = errno;
        result.status = failure == ENOENT ? RegularFileRead::Status::Missing : RegularFileRead::Status::Failed;
        result.error = qt_error_string(failure);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = qt_error_string(errno);
        ::close(fd);
        return result;
    }
    result.mode = info.st_mode;
    if (!S_ISREG(info.st_mode)) {
        result.status = RegularFileRead::Status::NotRegular;
        result.error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                             : QStringLiteral("it is not a regular file (a pipe, socket or device)");
        ::close(fd);
        return result;
    }
    // One byte past the bound tells a file that is larger.
    limit = std::clamp<qint64>(limit, 0, std::numeric_limits<qint64>::max() - 1);
    // The clamp leaves room for this addition, so even the largest qint64 limit cannot overflow,
    // and a negative limit counts as 0.
    const qint64 wanted = limit + 1;
    // The spare byte lets an unchanged file finish without growing the buffer: 10 bytes under a
    // limit of 100 get 11, and a read returning 0 ends the loop. With a limit of 4 the buffer is
    // 5, and filling it proves the file larger.
    QByteArray bytes(qsizetype(std::min<qint64>(wanted, std::max<qint64>(info.st_size, 0) + 1)), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= wanted)
                break;
            // The file grew since fstat: read on, within the bound.
            bytes.resize(qsizetype(std::min<qint64>(wanted, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = qt_error_string(errno);
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(qsizetype(got));
    result.larger = got > limit;
    if (result.larger)
        bytes.truncate(qsizetype(limit));
    result.bytes = std::move(bytes);
    result.status = RegularFileRead::Status::Read;
    return result;
}

} // namespace platform
