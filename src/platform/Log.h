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
};

// Writes each entry of a category whose info level is on (all of them, unless
// QT_LOGGING_RULES or QLoggingCategory::setFilterRules turned one off) to
// standard error, as the desktop's system log sees it: "lumino: " before it
// and a line break after it, in one write(2) call. A dump of thousands of
// lines costs one system call, not one per buffer or per line, and entries of
// other writers to the same terminal do not cut into it.
class StandardErrorLog final : public Log {
public:
    void write(const QLoggingCategory& category, const QString& line) override;
};

// Writes `entry` to standard error in one write(2) call (more only when a
// signal or a full pipe cuts it short). Nothing is reported: with nowhere to
// write the log to, there is nowhere to say so either.
void writeToStandardError(const QByteArray& entry);

} // namespace platform
