#pragma once
// The topic prefix a sign last used on its broker, kept in the data folder
// (mqtt-prefix), so that a sign whose prefix has changed can take down what
// it left under the old one: Home Assistant's configs, which would keep an
// unavailable device for good, and its retained availability and state.
//
//   PreviousBrokerPrefix previous(dataDir);
//   if (auto old = previous.read(); old && *old != prefix) takeDown(*old);
//   ...once connected: previous.write(prefix, &error);

#include <QString>

#include <optional>

namespace lumino {

class PreviousBrokerPrefix {
public:
    explicit PreviousBrokerPrefix(QString dataDir) : dataDir_(std::move(dataDir)) {}

    // The prefix written last; nothing when none was, or the file is not a
    // small regular file of one line.
    std::optional<QString> read() const;
    // Replaces it, atomically.
    bool write(const QString& prefix, QString* error) const;

    static constexpr qint64 kMaximumSize = 4096;

private:
    QString path() const;
    QString dataDir_;
};

} // namespace lumino
