#pragma once
// The running sign's side of the instance channel: it reads each request,
// applies a well-formed one through MessageApplier and answers (saying so
// when a text is shown but could not be saved, or when the sign does not
// show although asked to); anything else is refused, logged and answered
// with the reason, the sign untouched.
//
//   RemoteRequestServer server(channel, gestures, log);
//   server.setAfterApply([&] { window.raise(); });

#include "SignGestures.h"

#include <QByteArray>

#include <functional>

namespace platform {
class InstanceChannel;
class Log;
}

namespace lumino {

class RemoteRequestServer {
public:
    RemoteRequestServer(platform::InstanceChannel& channel, SignGestures& gestures, platform::Log& log);

    // Called after every request that was applied (an empty one included).
    void setAfterApply(std::function<void()> afterApply) { afterApply_ = std::move(afterApply); }

    QByteArray answer(const QByteArray& request);

private:
    SignGestures& gestures_;
    platform::Log& log_;
    std::function<void()> afterApply_;
};

} // namespace lumino
