#pragma once
// A start while Lumino already runs for the same data folder: it hands its
// message (or only the wish to see the window) to the running one and ends
// with what became of it. The first start listens for such starts.
//
//   SecondStart second(dataDir);                 // before any window
//   if (auto status = second.handOver(message)) return *status;
//   ...
//   if (auto status = second.listen(channel, message, log)) return *status;

#include "remote/MessageRequest.h"

#include <QString>

#include <optional>

namespace platform {
class LocalInstanceChannel;
class Log;
}

namespace lumino {

class SecondStart {
public:
    // The channel's path for `dataDir`; when there is none, says so at the
    // terminal, and this start neither hands over nor listens.
    explicit SecondStart(const QString& dataDir);

    QString socketPath() const { return socketPath_; }

    // The exit status once `message` went to the running Lumino (or failed
    // to); nothing when none runs.
    std::optional<int> handOver(const MessageRequest& message) const;
    // Listens on `channel` for later starts. When another start got there
    // first, hands `message` to it and gives the exit status.
    std::optional<int> listen(platform::LocalInstanceChannel& channel, const MessageRequest& message,
                              platform::Log& log) const;

private:
    QString socketPath_;
};

} // namespace lumino
