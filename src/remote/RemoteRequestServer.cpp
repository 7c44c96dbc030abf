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
    channel.setHandler([this](const QByteArray& request) { return answer(request); });
}

QByteArray RemoteRequestServer::answer(const QByteArray& request)
{
    QString error;
    const std::optional<MessageRequest> message = RemoteRequest::decode(request, &error);
    if (!message) {
        log_.write(QStringLiteral("remote: refused a request: %1").arg(error));
        return RemoteRequest::encodeAnswer(error);
    }
    MessageApplier::apply(*message, gestures_);
    log_.write(QStringLiteral("remote: applied a request"));
    if (afterApply_)
        afterApply_();
    return RemoteRequest::encodeAnswer();
}

} // namespace lumino
