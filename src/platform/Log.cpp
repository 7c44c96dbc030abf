/*
 * Writes log lines to standard error, with a level mark on each line when the systemd journal
 * reads the stream and with only the program's prefix otherwise. Lines of a disabled category are
 * dropped; the rest are built into one block of bytes and written straight to the descriptor,
 * without stdio's buffer.
 */
#include "Log.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool standardErrorIsJournal()
{
    // "DEVICE:INODE" of the stream the service manager connected.
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const qsizetype colon = stream.indexOf(':');
    if (colon <= 0)
        return false;
    bool deviceOk = false, inodeOk = false;
    const qulonglong device = stream.left(colon).toULongLong(&deviceOk);
    const qulonglong inode = stream.mid(colon + 1).toULongLong(&inodeOk);
    struct stat st {};
    // Child processes inherit the variable even when their standard error goes elsewhere, so its
    // numbers must match the open descriptor: "8:1234" counts only for inode 1234 on device 8.
    return deviceOk && inodeOk && ::fstat(STDERR_FILENO, &st) == 0 && qulonglong(st.st_dev) == device
           && qulonglong(st.st_ino) == inode;
}

QByteArray standardErrorEntry(LogPriority priority, const QString& text)
{
    static constexpr char kPrefix[] = "lumino: ";
    const QByteArray utf8 = text.toUtf8();
    QByteArray entry;
    if (!standardErrorIsJournal()) {
        entry.reserve(qsizetype(sizeof kPrefix) + utf8.size() + 1);
        entry.append(kPrefix);
        entry.append(utf8);
        entry.append('\n');
        return entry;
    }
    // The journal takes each line as an entry of its own: each gets the level.
    const QByteArray level = '<' + QByteArray::number(int(priority)) + '>';
    const QList<QByteArray> lines = utf8.split('\n');
    entry.reserve(qsizetype(sizeof kPrefix) + utf8.size() + lines.size() * (level.size() + 1));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        entry.append(level);
        // Further lines get the level without the prefix.
        if (i == 0)
            entry.append(kPrefix);
        entry.append(lines.at(i));
        entry.append('\n');
    }
    return entry;
}

void StandardErrorLog::write(const QLoggingCategory& category, const QString& line)
{
    if (!category.isInfoEnabled())
        return;
    writeToStandardError(standardErrorEntry(LogPriority::Info, line));
}

void StandardErrorLog::warn(const QLoggingCategory& category, const QString& line)
{
    if (!category.isWarningEnabled())
        return;
    writeToStandardError(standardErrorEntry(LogPriority::Warning, line));
}

void writeToStandardError(const QByteArray& entry)
{
    const char* data = entry.constData();
    qsizetype left = entry.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        // A signal before any byte was written is no failure, so the write is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // A write may take only part: after 30 of 100 bytes, the next starts at byte 30 with 70
        // left.
        data += n;
        left -= n;
    }
}

} // namespace platform
