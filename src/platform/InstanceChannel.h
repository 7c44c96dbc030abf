#pragma once
// The channel through which a second start of the app hands its request to
// the instance that already runs for the same user and data folder.
//
//   channel.setHandler([&](const QByteArray& request) { return answerTo(request); });
//
// A request is one line of bytes; the handler's answer goes back to the
// sender as one line. The channel itself never looks inside a request: it
// only refuses (and logs) what is longer than kMaximumRequestSize.
//
// A request is handled only once its sender has confirmed that it still
// waits for the answer, so a sender that gives up can say truthfully that
// its request was not applied:
//
//   sender: REQUEST\n         running instance: ready\n
//   sender: go\n              running instance: ANSWER\n, then it closes
//
// A connection that sends nothing for kIdle is closed unhandled.

#include "RunLoop.h"

#include <QByteArray>

#include <functional>

namespace platform {

class InstanceChannel {
public:
    // The longest request in bytes, its line ending not counted.
    static constexpr qsizetype kMaximumRequestSize = 64 * 1024;
    // How long a connection may stay silent before the instance closes it.
    static constexpr Seconds kIdle{3.0};

    using Handler = std::function<QByteArray(const QByteArray& request)>;

    virtual ~InstanceChannel() = default;

    // Called on the main thread for every complete, confirmed request; a
    // request that arrives before a handler is set is answered with nothing.
    virtual void setHandler(Handler handler) = 0;
};

} // namespace platform
