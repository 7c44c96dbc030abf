#pragma once
// The system log: one line per call.
//
//   log.write(QStringLiteral("Current device %1").arg(model));
//
// A line may hold line breaks (the documents folder's dump after a save is
// one such entry); it stays one entry of the log.

#include <QString>

namespace platform {

class Log {
public:
    virtual ~Log() = default;
    virtual void write(const QString& line) = 0;
};

// Writes each entry to standard error, as the desktop's system log sees it,
// "lumino: " before it and a line break after it, in one write(2) call: a
// dump of thousands of lines costs one system call, not one per buffer or
// per line, and entries of other writers to the same terminal do not cut
// into it.
class StandardErrorLog final : public Log {
public:
    void write(const QString& line) override;
};

} // namespace platform
