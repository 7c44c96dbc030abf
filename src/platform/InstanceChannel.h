#pragma once
// The channel through which a second start of the app hands its request to
// the instance that already runs for the same user and data folder.
//
//   channel.setHandler([&](const QByteArray& request) { return answerTo(request); });
//
// A request is one line of bytes; the handler's answer goes back to the
// sender as one line. The channel itself never looks inside a request: it
// only refuses (and logs) what is longer than kMaximumRequestSize.

#include <QByteArray>

#include <functional>

namespace platform {

class InstanceChannel {
public:
    // The longest request in bytes, its line ending not counted.
    static constexpr qsizetype kMaximumRequestSize = 64 * 1024;

    using Handler = std::function<QByteArray(const QByteArray& request)>;

    virtual ~InstanceChannel() = default;

    // Called on the main thread for every complete request; a request
    // that arrives before a handler is set is answered with nothing.
    virtual void setHandler(Handler handler) = 0;
};

} // namespace platform
