/*
 * Connects the instance channel to the sign. The constructor installs answer as the channel's
 * handler; answer decodes the bytes, applies the message through the gestures, logs how it went,
 * runs the after-apply callback and encodes the reply.
 */
#include "RemoteRequestServer.h"

#include "MessageApplier.h"
#include "RemoteRequest.h"

#include "platform/InstanceChannel.h"
#include "platform/Log.h"

namespace lumino {

RemoteRequestServer::RemoteRequestServer(platform::InstanceChannel& channel, SignGestures& gestures,
                                         platform::Log& log)
    : gestures_(gestures), log_(log)
{
    // The handler captures this and is not removed here, so the server must outlive the channel's
    // use of it.
    channel.setHandler([this](const QByteArray& request) { return answer(request); });
}

QByteArray RemoteRequestServer::answer(const QByteArray& request)
{
    QString error, id;
    const std::optional<MessageRequest> message = RemoteRequest::decode(request, &error, &id);
    if (!message) {
        log_.write(platform::lcRemote(), QStringLiteral("remote: refused a request: %1").arg(error));
        return RemoteRequest::encodeAnswer(error, id);
    }
    const MessageApplier::Result result = MessageApplier::apply(*message, gestures_);
    if (result.isComplete())
        log_.write(platform::lcRemote(), QStringLiteral("remote: applied a request"));
    else
        log_.write(platform::lcRemote(), QStringLiteral("remote: applied a request, but %1").arg(result.reason()));
    // Runs for an incomplete result too, but not after a refusal.
    if (afterApply_)
        afterApply_();
    return RemoteRequest::encodeApplied(result, id);
}

} // namespace lumino
