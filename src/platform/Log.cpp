#include "Log.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

void StandardErrorLog::write(const QString& line)
{
    static constexpr char kPrefix[] = "lumino: ";
    QByteArray entry;
    entry.reserve(qsizetype(sizeof kPrefix) + line.size() * 3 + 1);
    entry.append(kPrefix);
    entry.append(line.toUtf8());
    entry.append('\n');
    // Only a signal or a full pipe cuts a write short; the rest follows.
    const char* data = entry.constData();
    qsizetype left = entry.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nowhere to write the log to: nothing to tell either
        data += n;
        left -= n;
    }
}

} // namespace platform
