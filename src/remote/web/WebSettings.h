#pragma once
// Where the sign's web page listens, from web.json in the data folder and
// the --web option (which wins over the file's "listen"):
//
//   {"listen": "0.0.0.0:8088", "certFile": "cert.pem", "keyFile": "key.pem"}
//
// "listen" (and --web) is "PORT", "HOST:PORT" or "[IPV6]:PORT"; HOST is an
// IP address (the server refuses one that is not), port 0 takes any free
// port (the log says which), and a port alone
// listens on every address. With "certFile"
// and "keyFile" (PEM files, relative to the data folder) the page is served
// over HTTPS. No web.json and no --web: the page is off.
//
//   QString error;
//   std::optional<WebSettings> s = WebSettings::parse(json, option, &error);
//   if (!s && !error.isEmpty()) report(error);

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumino::web {

struct WebSettings {
    QString host = QStringLiteral("0.0.0.0");
    int port = 0;
    QString certFile;
    QString keyFile;

    bool isSecure() const { return !certFile.isEmpty(); }

    // Nothing with an empty `error` when the page is off; nothing with
    // `error` when the settings cannot be used. `json` is web.json's
    // content, when there is one; `listen` is --web's value, when given.
    static std::optional<WebSettings> parse(const std::optional<QByteArray>& json,
                                            const std::optional<QString>& listen, QString* error);
    // "HOST:PORT" into `settings`; false with `error` when it is no address.
    static bool parseListen(const QString& listen, WebSettings* settings, QString* error);
};

} // namespace lumino::web
