// Feeds arbitrary bytes to the reader of the remote page's request heads
// (anyone on the network may send them). A head is read whole within the
// limits, waited for, or refused with one of the statuses the server
// answers; what it reads never carries a line break into a header, and more
// bytes after a whole head change nothing of it.

#include "platform/desktop/HttpRequestReader.h"

#include <QByteArray>

#include <cstdlib>

namespace {

using platform::HttpRequestReader;
using platform::WebServerLink;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool clean(const QByteArray& s)
{
    return !s.contains('\r') && !s.contains('\n') && !s.contains('\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const HttpRequestReader::Head h = HttpRequestReader::readHead(bytes);
    switch (h.result) {
    case HttpRequestReader::Result::NeedMore:
        check(bytes.size() < WebServerLink::kMaximumHeadSize && !bytes.contains("\r\n\r\n"));
        break;
    case HttpRequestReader::Result::Refused:
        check(QList<int>{400, 405, 411, 413, 431, 505}.contains(h.status));
        break;
    case HttpRequestReader::Result::Ready: {
        check(h.headSize >= 4 && h.headSize <= WebServerLink::kMaximumHeadSize);
        check(bytes.left(h.headSize).endsWith("\r\n\r\n"));
        check(h.contentLength >= 0 && h.contentLength <= WebServerLink::kMaximumBodySize);
        check(h.request.method == "GET" || h.request.method == "POST" || h.request.method == "DELETE");
        check(h.request.path.startsWith('/') && clean(h.request.path) && !h.request.path.contains(' '));
        for (const auto& [name, value] : h.request.headers)
            check(!name.isEmpty() && name == name.toLower() && clean(name) && clean(value));
        const HttpRequestReader::Head again = HttpRequestReader::readHead(bytes + "GET / HTTP/1.1\r\n\r\n");
        check(again.result == HttpRequestReader::Result::Ready && again.headSize == h.headSize
              && again.request.headers == h.request.headers && again.contentLength == h.contentLength);
        break;
    }
    }
    return 0;
}
