/*
 * Walks the bytes by hand, since a payload that breaks off would fail as a whole in a JSON parser.
 * The scan follows only strings, the nesting depth and whether a key comes next; the value of a
 * top-level "id" alone goes to Qt's parser, through decodeString.
 */
#include "RequestId.h"

#include "remote/RemoteRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lumino::mqtt {

namespace {

qsizetype skipSpace(const QByteArray& p, qsizetype i)
{
    while (i < p.size() && (p[i] == ' ' || p[i] == '\t' || p[i] == '\n' || p[i] == '\r'))
        ++i;
    return i;
}

// The index just past the string that opens at `i`, or -1 when it never
// closes.
qsizetype endOfString(const QByteArray& p, qsizetype i)
{
    for (++i; i < p.size(); ++i) {
        // Stepping over the escaped byte keeps \" from ending the string. A backslash as the last
        // byte moves past the end, which gives -1.
        if (p[i] == '\\')
            ++i;
        else if (p[i] == '"')
            return i + 1;
    }
    return -1;
}

// A JSON string token as the text it stands for; nothing when it is not
// well formed (bad UTF-8, a bad escape, half a surrogate pair).
std::optional<QString> decodeString(const QByteArray& token)
{
    QJsonParseError error{};
    // The token still has its quotes, so the brackets make it a whole document: "a" becomes ["a"].
    const QJsonDocument doc = QJsonDocument::fromJson('[' + token + ']', &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || !doc.array().at(0).isString())
        return std::nullopt;
    const QString s = doc.array().at(0).toString();
    if (!QStringView(s).isValidUtf16())
        return std::nullopt;
    return s;
}

} // namespace

std::optional<QString> RequestId::recover(const QByteArray& p)
{
    qsizetype i = skipSpace(p, 0);
    if (i >= p.size() || p[i] != '{')
        return std::nullopt;
    ++i;
    int depth = 1;
    bool expectKey = true;
    std::optional<QString> found;
    while (i < p.size()) {
        const char c = p[i];
        if (c == '"') {
            const qsizetype end = endOfString(p, i);
            if (end < 0)
                break;
            // Compared as raw bytes, quotes included. An "id" in a nested object, or one that is a
            // value, does not count.
            const bool isIdKey = depth == 1 && expectKey && p.mid(i, end - i) == "\"id\"";
            const bool isKey = depth == 1 && expectKey;
            i = end;
            if (!isKey)
                continue;
            const qsizetype colon = skipSpace(p, i);
            if (colon >= p.size() || p[colon] != ':')
                break;
            i = colon + 1;
            expectKey = false;
            if (!isIdKey)
                continue;
            const qsizetype value = skipSpace(p, i);
            if (value >= p.size() || p[value] != '"')
                return std::nullopt;
            const qsizetype valueEnd = endOfString(p, value);
            if (valueEnd < 0)
                return std::nullopt;
            const std::optional<QString> id = decodeString(p.mid(value, valueEnd - value));
            if (!id || id->isEmpty() || id->size() > RemoteRequest::kMaximumIdLength || (found && *found != *id))
                return std::nullopt;
            found = id;
            i = valueEnd;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                break;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
        ++i;
    }
    // A scan that breaks off keeps the id it already has: {"id":"a","text":"b gives a, although
    // the last string never closes.
    return found;
}

} // namespace lumino::mqtt
