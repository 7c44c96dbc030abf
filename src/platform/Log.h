#pragma once
// The system log: one entry per call, in the category of the subsystem that
// writes it (LogCategories.h).
//
//   log.write(lcMainScreen(), QStringLiteral("Current device %1").arg(model));
//
// An entry may hold line breaks (the documents folder's dump after a save is
// one such entry); it stays one entry of the log.

#include "platform/LogCategories.h"

#include <QByteArray>
#include <QString>

namespace platform {

class Log {
public:
    virtual ~Log() = default;
    virtual void write(const QLoggingCategory& category, const QString& line) = 0;
    // An entry that tells of something gone wrong: a warning where the log
    // keeps levels (the journal); elsewhere like any other entry.
    virtual void warn(const QLoggingCategory& category, const QString& line) { write(category, line); }
};

// How important an entry is, as syslog and the journal count it.
enum class LogPriority { Critical = 2, Error = 3, Warning = 4, Info = 6, Debug = 7 };

// Writes each entry of a category whose info level is on (all of them, unless
// QT_LOGGING_RULES or QLoggingCategory::setFilterRules turned one off) to
// standard error, as the desktop's system log sees it: "lumino: " before it
// and a line break after it, in one write(2) call. A dump of thousands of
// lines costs one system call, not one per buffer or per line, and entries of
// other writers to the same terminal do not cut into it.
//
// When standard error is the journal (systemd says so in JOURNAL_STREAM for a
// service), each line of an entry starts with its priority ("<4>" for a
// warning, "<6>" for information), so that the journal files it at that
// level; a terminal or a file sees the entries as they are.
class StandardErrorLog final : public Log {
public:
    void write(const QLoggingCategory& category, const QString& line) override;
    void warn(const QLoggingCategory& category, const QString& line) override;
};

// "lumino: " and `text`, with a line break, as one entry of standard error;
// with the priority before each line when standard error is the journal.
QByteArray standardErrorEntry(LogPriority priority, const QString& text);
// Whether standard error is the stream that JOURNAL_STREAM names.
bool standardErrorIsJournal();

// Writes `entry` to standard error in one write(2) call (more only when a
// signal or a full pipe cuts it short). Nothing is reported: with nowhere to
// write the log to, there is nowhere to say so either.
void writeToStandardError(const QByteArray& entry);

} // namespace platform
