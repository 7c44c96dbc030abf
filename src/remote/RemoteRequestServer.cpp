/*
 * Connects the instance channel to the applier: bytes come in through the handler set by the
 * constructor, go through decoding and applying, and leave as an encoded answer. A refused request
 * returns before any gesture is made. Both paths write to the log.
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
    // The handler captures `this`, so the server has to live as long as the channel may call it.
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
    const QString unsaved = MessageApplier::apply(*message, gestures_);
    if (unsaved.isEmpty())
        log_.write(platform::lcRemote(), QStringLiteral("remote: applied a request"));
    else
        log_.write(platform::lcRemote(), QStringLiteral("remote: applied a request, but %1").arg(unsaved));
    // Runs before the answer goes back, and also when a text was shown but not saved.
    if (afterApply_)
        afterApply_();
    return unsaved.isEmpty() ? RemoteRequest::encodeAnswer(QString(), id)
                             : RemoteRequest::encodeShownNotSaved(unsaved, id);
}

} // namespace lumino
