// The request head as the web server reads it: what it takes, what it
// waits for, and what it refuses with which status.

#include "platform/desktop/HttpRequestReader.h"

#include <gtest/gtest.h>

using platform::HttpRequestReader;
using Result = HttpRequestReader::Result;

// The body sent is exactly the 12 bytes that Content-Length announces, yet it is not complete
// JSON. The head is still Ready, because readHead judges the head alone and leaves the body to
// whoever parses it.
TEST(HttpRequestReader, ReadsTheRequestLineHeadersAndBodyLength)
{
    const QByteArray bytes = "POST /api/request?x=1 HTTP/1.1\r\nHost: 192.168.1.20:8088\r\n"
                             "Authorization: Bearer abc\r\nContent-Length: 12\r\n\r\n{\"version\":1";
    const HttpRequestReader::Head h = HttpRequestReader::readHead(bytes);
    ASSERT_EQ(h.result, Result::Ready);
    EXPECT_EQ(h.request.method, "POST");
    // The query after the question mark is not part of the path.
    EXPECT_EQ(h.request.path, "/api/request");
    // Header names are looked up in lower case, whatever case the client sent them in.
    EXPECT_EQ(h.request.header("authorization"), "Bearer abc");
    EXPECT_EQ(h.request.header("host"), "192.168.1.20:8088");
    EXPECT_EQ(h.contentLength, 12);
    // headSize counts the blank line too, so mid(headSize) starts at the first byte of the body.
    EXPECT_EQ(bytes.mid(h.headSize), "{\"version\":1");
    EXPECT_FALSE(h.upgradeToWebSocket);
}

TEST(HttpRequestReader, WaitsForTheWholeHead)
{
    // Nothing at all, a request line without its end, and a header line without the blank line
    // after it. The second has no Host, but that is refused only once the head is complete.
    for (const QByteArray& part : {QByteArray(), QByteArray("GET / HTTP/1.1"), QByteArray("GET / HTTP/1.1\r\nHost: x\r\n")})
        EXPECT_EQ(HttpRequestReader::readHead(part).result, Result::NeedMore) << part.constData();
}

TEST(HttpRequestReader, KnowsAWebSocketHandshake)
{
    // Connection is a list in which Upgrade comes second, and WebSocket is in mixed case, so a
    // comparison of whole values or of exact case would miss this handshake.
    const auto h = HttpRequestReader::readHead("GET /api/stream HTTP/1.1\r\nHost: x\r\nConnection: keep-alive, Upgrade\r\n"
                                               "Upgrade: WebSocket\r\nOrigin: http://x\r\n\r\n");
    ASSERT_EQ(h.result, Result::Ready);
    EXPECT_TRUE(h.upgradeToWebSocket);
    EXPECT_EQ(h.request.header("origin"), "http://x");
}

TEST(HttpRequestReader, RefusesWhatItCannotVouchFor)
{
    // As long as the whole limit by itself, so a head that contains it is over the limit whatever
    // else it holds.
    const QByteArray big(platform::WebServerLink::kMaximumHeadSize, 'a');
    // The status tells the kinds of refusal apart. A length of 65537 is a valid number over the
    // limit, so 413, while the twenty nines do not fit in 64 bits and count as malformed, so 400.
    // The first head with the long filler has no blank line, and still gets 431 instead of
    // NeedMore, or a client could make the server collect bytes without end.
    const struct {
        QByteArray bytes;
        int status;
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", 400},                                          // no Host
        {"GET /a b HTTP/1.1\r\nHost: x\r\n\r\n", 400},                            // a space in the target
        {"GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n", 400},                       // not a path
        {"GET / HTTP/2.0\r\nHost: x\r\n\r\n", 505},
        {"GET / FTP/1.0\r\nHost: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\nHost: x\r\n\r\n", 400},                                 // a bare line feed
        {"GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},                              // a space before the colon
        {"GET / HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: x\r\nX: a\x01" "b\r\n\r\n", 400},              // a control character
        {"PUT / HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"OPTIONS / HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 65537\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: +5\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
        {"GET /" + big + " HTTP/1.1\r\n", 431},                                   // no end of head in the limit
        {"GET / HTTP/1.1\r\nHost: x\r\nX: " + big + "\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        const HttpRequestReader::Head h = HttpRequestReader::readHead(c.bytes);
        // Only the first 80 bytes go into the failure message, as two of the cases are longer than
        // the head limit.
        EXPECT_EQ(h.result, Result::Refused) << c.bytes.left(80).constData();
        EXPECT_EQ(h.status, c.status) << c.bytes.left(80).constData();
    }
    // The largest body is taken.
    EXPECT_EQ(HttpRequestReader::readHead("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 65536\r\n\r\n").result,
              Result::Ready);
}
