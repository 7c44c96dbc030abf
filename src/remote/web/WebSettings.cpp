/*
 * Turns the bytes of web.json and the --web value into one checked settings value, or into a
 * reason for refusing them. The file is checked first and in full, even when --web is given, so a
 * bad file is refused either way; then the one address that counts is split into host and port. An
 * empty result alone does not tell off from refused: the error text does.
 */
#include "WebSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lumino::web {

// Writes to `s` only after the checks have passed, so a refused address leaves it unchanged.
bool WebSettings::parseListen(const QString& listen, WebSettings* s, QString* error)
{
    // `port` starts as the whole text, so a bare "8088" needs no branch, and an unbracketed "::1"
    // with its two colons fails the number check below.
    QString host, port = listen;
    if (listen.startsWith(u'[')) {
        const qsizetype close = listen.indexOf(u']');
        // `mid` gives an empty string when nothing follows the bracket, so "[::1]" is refused;
        // "[::1]:80" has its bracket at 4 and yields "::1" and "80".
        if (close < 0 || listen.mid(close + 1, 1) != u":") {
            *error = QStringLiteral("the web address \"%1\" is not [IPV6]:PORT").arg(listen);
            return false;
        }
        host = listen.mid(1, close - 1);
        port = listen.mid(close + 2);
    } else if (listen.count(u':') == 1) {
        if (listen.startsWith(u':')) {
            *error = QStringLiteral("the web address \"%1\" has no host before the colon").arg(listen);
            return false;
        }
        host = listen.section(u':', 0, 0);
        port = listen.section(u':', 1);
    }
    bool ok = false;
    const int n = port.toInt(&ok);
    // `toInt` accepts a leading plus sign, hence the extra test; an empty port, as in "host:",
    // fails through `ok`.
    if (!ok || n < 0 || n > 65535 || port.startsWith(u'+')) {
        *error = QStringLiteral("the web address \"%1\" needs a port from 0 (any free one) to 65535, as PORT or HOST:PORT").arg(listen);
        return false;
    }
    // Whether HOST is an IP address of this machine, the server finds out.
    if (!host.isEmpty())
        s->host = host;

    s->port = n;
    return true;
}

std::optional<WebSettings> WebSettings::parse(const std::optional<QByteArray>& json, const std::optional<QString>& listen,
                                              QString* error)
{
    error->clear();
    if (!json && !listen)
        return std::nullopt;
    WebSettings s;
    QString fileListen;
    if (json) {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(*json, &parseError);
        if (!doc.isObject()) {
            *error = QStringLiteral("web.json is not a JSON object (%1)").arg(parseError.errorString());
            return std::nullopt;
        }
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() != u"listen" && it.key() != u"certFile" && it.key() != u"keyFile") {
                *error = QStringLiteral("web.json: unknown key \"%1\" (it takes \"listen\", \"certFile\" and "
                                        "\"keyFile\")")
                             .arg(it.key());
                return std::nullopt;
            }
            if (!it.value().isString()) {
                *error = QStringLiteral("web.json: \"%1\" must be a string").arg(it.key());
                return std::nullopt;
            }
        }
        fileListen = o.value(u"listen").toString();
        s.certFile = o.value(u"certFile").toString();
        s.keyFile = o.value(u"keyFile").toString();
        // True when exactly one is empty; an absent key reads as an empty string, so it counts the
        // same as "".
        if (s.certFile.isEmpty() != s.keyFile.isEmpty()) {
            *error = QStringLiteral("web.json: HTTPS needs both \"certFile\" and \"keyFile\"");
            return std::nullopt;
        }
        if (fileListen.isEmpty() && !listen) {
            *error = QStringLiteral("web.json: \"listen\" is missing (for example \"0.0.0.0:8088\")");
            return std::nullopt;
        }
    }
    const QString& address = listen ? *listen : fileListen;
    if (!parseListen(address, &s, error))
        return std::nullopt;
    return s;
}

} // namespace lumino::web
