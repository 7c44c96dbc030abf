#pragma once
// A start while Lumino already runs for the same data folder: it hands its
// message (or only the wish to see the window) to the running one and ends
// with what became of it. The first start listens for such starts.
//
//   SecondStart second(dataDir);                 // before any window
//   if (auto status = second.handOver(message)) return *status;
//   if (auto status = second.claim(message)) return *status;
//   ...
//   if (auto status = second.listen(channel, message, log)) return *status;

#include "platform/desktop/DataFolderLock.h"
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
    // to); nothing when none answers. The running Lumino is looked for where
    // the data folder says it listens, then at this start's own path.
    std::optional<int> handOver(const MessageRequest& message) const;
    // Makes this start the data folder's one sign: takes the data folder's
    // lock, held from here to the process's end. While another process holds
    // it (a sign that is starting, or one that cannot be reached), hands
    // `message` over as soon as that one answers; gives the exit status then,
    // or 1 when it never does. Nothing: this start is the sign.
    std::optional<int> claim(const MessageRequest& message);
    // Listens on `channel` for later starts. When another start got there
    // first, hands `message` to it and gives the exit status.
    std::optional<int> listen(platform::LocalInstanceChannel& channel, const MessageRequest& message,
                              platform::Log& log) const;

    // How long a start waits for a sign that holds the data folder's lock
    // to answer before it gives up.
    static constexpr int kClaimWaitMs = 10000;

private:
    std::optional<int> handOverAt(const QString& path, const MessageRequest& message) const;

    QString dataDir_;
    QString socketPath_;
    platform::DataFolderLock lock_;
};

} // namespace lumino
