/*
 * Builds each enabled entry in one buffer, then hands it to a loop that repeats write(2) until the
 * bytes are out or an error ends it.
 */
#include "Log.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

void StandardErrorLog::write(const QLoggingCategory& category, const QString& line)
{
    if (!category.isInfoEnabled())
        return;
    static constexpr char kPrefix[] = "lumino: ";
    QByteArray entry;
    // UTF-8 needs at most three bytes per UTF-16 unit, so a 10-unit line reserves 9 + 30 + 1 = 40
    // bytes.
    entry.reserve(qsizetype(sizeof kPrefix) + line.size() * 3 + 1);
    entry.append(kPrefix);
    entry.append(line.toUtf8());
    entry.append('\n');
    writeToStandardError(entry);
}

void writeToStandardError(const QByteArray& entry)
{
    const char* data = entry.constData();
    qsizetype left = entry.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

} // namespace platform
