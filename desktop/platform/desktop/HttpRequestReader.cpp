/*
 * Turns the first bytes of a connection into a checked request head, or into a status to refuse it
 * with. Nothing is kept between calls: each starts over from the first byte, so a caller with an
 * unfinished head calls again with more bytes. Checks run in the order size, line endings, request
 * line, header fields, then method and body size, and the first failure decides the status.
 */
#include "HttpRequestReader.h"

#include <QList>

namespace platform {

namespace {

// RFC 9110's token characters, for method and field names.
bool isToken(const QByteArray& s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// A field value may hold visible characters, spaces and tabs only: no bare
// CR, LF or other control character that could split a header.
bool isFieldValue(const QByteArray& s)
{
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

HttpRequestReader::Head refused(int status)
{
    HttpRequestReader::Head h;
    h.result = HttpRequestReader::Result::Refused;
    h.status = status;
    return h;
}

bool hasToken(const QByteArray& list, const QByteArray& token)
{
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

HttpRequestReader::Head HttpRequestReader::readHead(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0 || end + 4 > WebServerLink::kMaximumHeadSize) {
        // Without a blank line the size decides: below the limit more bytes are awaited, from the
        // limit on no blank line could still fit.
        if (bytes.size() >= WebServerLink::kMaximumHeadSize || (end >= 0 && end + 4 > WebServerLink::kMaximumHeadSize))
            return refused(431);
        return Head{};
    }
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    QList<QByteArray> trimmedLines;
    for (const QByteArray& l : lines) {
        // The cut at the blank line takes the last line's CR LF with it, so that line alone may
        // lack its CR.
        if (!l.endsWith('\r') && &l != &lines.last())
            return refused(400); // a bare LF
        trimmedLines << (l.endsWith('\r') ? l.chopped(1) : l);
    }
    const QList<QByteArray> requestLine = trimmedLines.first().split(' ');
    // A doubled space makes a fourth part and is refused, as is a target that is not a path, such
    // as a full URL or "*".
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/'))
        return refused(400);
    if (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0")
        return refused(requestLine[2].startsWith("HTTP/") ? 505 : 400);
    for (char c : requestLine[1])
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return refused(400);

    Head h;
    h.request.method = requestLine[0];
    const qsizetype query = requestLine[1].indexOf('?');
    h.request.path = query < 0 ? requestLine[1] : requestLine[1].left(query);
    bool sawLength = false;
    for (qsizetype i = 1; i < trimmedLines.size(); ++i) {
        const QByteArray& line = trimmedLines[i];
        const qsizetype colon = line.indexOf(':');
        // No colon gives -1 and an empty name gives 0; both are refused.
        if (colon <= 0)
            return refused(400);
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Folded lines and spaces before the colon are refused (RFC 9112).
        if (!isToken(name) || !isFieldValue(value))
            return refused(400);
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // toLongLong takes a leading plus sign, which the header's grammar does not, hence the
            // extra test. The length may be repeated only with the same number: 5 and 5 pass, 5
            // and 6 are refused.
            if (!ok || n < 0 || value.isEmpty() || value.front() == '+' || (sawLength && n != h.contentLength))
                return refused(400);
            sawLength = true;
            h.contentLength = n;
        }
        if (name == "transfer-encoding")
            return refused(411); // a body is taken with Content-Length only
        bool replaced = false;
        for (auto& [n, v] : h.request.headers)
            if (n == name) {
                v = value;
                replaced = true;
            }
        if (!replaced)
            h.request.headers.append({name, value});
    }
    if (h.request.header("host").isEmpty() && requestLine[2] == "HTTP/1.1")
        return refused(400);
    // Method names are case-sensitive, so "get" ends here with 405.
    if (h.request.method != "GET" && h.request.method != "POST" && h.request.method != "DELETE")
        return refused(405);
    if (h.contentLength > WebServerLink::kMaximumBodySize)
        return refused(413);
    h.upgradeToWebSocket = h.request.method == "GET" && hasToken(h.request.header("connection"), "upgrade")
                           && h.request.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    // For "GET / HTTP/1.1", CR LF, "Host: a" and the blank line, end is 23 and the head takes 27
    // bytes.
    h.headSize = int(end + 4);
    h.result = Result::Ready;
    return h;
}

} // namespace platform
