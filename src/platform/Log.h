#pragma once
// The system log: one line per call.
//
//   log.write(QStringLiteral("Current device %1").arg(model));

#include <QString>

namespace platform {

class Log {
public:
    virtual ~Log() = default;
    virtual void write(const QString& line) = 0;
};

// Writes each line to standard error, as the desktop's system log sees it.
class StandardErrorLog final : public Log {
public:
    void write(const QString& line) override;
};

} // namespace platform
