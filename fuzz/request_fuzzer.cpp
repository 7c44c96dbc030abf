// Feeds arbitrary bytes to the decoder of the requests a sign takes from a
// second start and from its message broker (anyone on the network may send
// them). A request is either refused with a reason or accepted within the
// controls' ranges, and an accepted one encodes to a request that decodes
// to the same message and id.

#include "remote/MessageRequest.h"
#include "remote/RemoteRequest.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdlib>

namespace {

bool within(const std::optional<float>& value, float low, float high)
{
    return !value || (std::isfinite(*value) && *value >= low && *value <= high);
}

bool fitsItsLine(const std::optional<QString>& text)
{
    return !text || text->size() <= lumino::MessageRequest::kMaximumTextLength;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using lumino::MessageRequest;
    using lumino::RemoteRequest;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error, id;
    const std::optional<MessageRequest> m = RemoteRequest::decode(bytes, &error, &id);
    if (!m) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!error.isEmpty() || id.size() > RemoteRequest::kMaximumIdLength)
        std::abort();
    if (!fitsItsLine(m->text) || !fitsItsLine(m->text2))
        std::abort();
    if (!within(m->speed, MessageRequest::kMinimumSpeed, MessageRequest::kMaximumSpeed)
        || !within(m->speed2, MessageRequest::kMinimumSpeed, MessageRequest::kMaximumSpeed)
        || !within(m->hue, MessageRequest::kMinimumHue, MessageRequest::kMaximumHue)
        || !within(m->hue2, MessageRequest::kMinimumHue, MessageRequest::kMaximumHue))
        std::abort();
    if (m->grid && (*m->grid < MessageRequest::kMinimumGrid || *m->grid > MessageRequest::kMaximumGrid))
        std::abort();

    QString againError, againId;
    const std::optional<MessageRequest> again = RemoteRequest::decode(RemoteRequest::encode(*m, id), &againError, &againId);
    if (!again || *again != *m || againId != id)
        std::abort();
    return 0;
}
