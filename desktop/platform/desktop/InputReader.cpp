/*
 * Collects a descriptor's bytes in a loop of short reads until the end, an error or the limit. The
 * result starts as Failed, so an early return for an error only has to set the message.
 */
#include "InputReader.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

InputRead readAllInput(int fd, qsizetype limit)
{
    InputRead in;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        in.error = errno == EBADF ? QStringLiteral("standard input is closed")
                                  : QStringLiteral("cannot read standard input: %1").arg(systemError(errno));
        return in;
    }
    if (S_ISDIR(st.st_mode)) {
        in.error = QStringLiteral("standard input is a folder, not a text");
        return in;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the read before any byte came, so nothing is lost by trying
            // again.
            if (errno == EINTR)
                continue;
            in.error = QStringLiteral("cannot read standard input: %1").arg(systemError(errno));
            in.bytes.clear();
            return in;
        }
        if (n == 0)
            break;
        in.bytes.append(chunk, qsizetype(n));
        if (in.bytes.size() > limit) {
            // One byte past the limit is kept to show the excess: with a limit of 10, 8 bytes held
            // and 5 read, 11 remain.
            in.bytes.truncate(limit + 1);
            in.status = InputRead::Status::TooLong;
            return in;
        }
    }
    in.status = InputRead::Status::Complete;
    return in;
}

} // namespace platform
