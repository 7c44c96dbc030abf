#pragma once
// Reads the head of an HTTP/1.x request from the bytes a client has sent so
// far, strictly: the request line, the header fields, and what they say the
// body is. A request it cannot vouch for is refused with a status rather
// than guessed at.
//
//   HttpRequestReader::Head head = HttpRequestReader::readHead(socket.peek(kMaximumHeadSize + 4));
//   if (head.result == HttpRequestReader::Result::Refused) answer(head.status);

#include "platform/WebServerLink.h"

#include <QByteArray>

namespace platform {

class HttpRequestReader {
public:
    enum class Result { NeedMore, Ready, Refused };
    struct Head {
        Result result = Result::NeedMore;
        int status = 0;           // why it was refused (400, 405, 411, 413, 431, 505)
        WebRequest request;       // method, path and headers; no body, no peer
        int headSize = 0;         // the bytes of the head, its blank line included
        qint64 contentLength = 0;
        bool upgradeToWebSocket = false;
    };
    // `bytes` is what has arrived so far, from the connection's first byte.
    static Head readHead(const QByteArray& bytes);
};

} // namespace platform
