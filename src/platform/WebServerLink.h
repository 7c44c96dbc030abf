#pragma once
// A small web server: it listens on one address, reads each HTTP request
// whole (within the limits below) and writes the answer its handler gives,
// and carries WebSocket streams both ways. Every callback runs on the main
// thread.
//
//   link.setCallbacks({.request = [&](const WebRequest& r) { return answer(r); },
//                      .streamOpening = [&](const WebRequest& r) { return std::optional<WebResponse>(); },
//                      .streamMessage = [&](quint64 id, const QByteArray& text) { ... },
//                      .streamClosed = [&](quint64 id) { ... }});
//   if (!link.listen(endpoint, &error)) report(error);
//   link.send(id, state);
//
// The link, not its handler, keeps the connection limits: at most
// kMaximumConnections at once (a further one is answered 503 and closed), a
// request head of at most kMaximumHeadSize bytes (431), a body of at most
// kMaximumBodySize bytes (413, answered as soon as the head says so, before
// any of the body is read), a body only with Content-Length (411), and
// kIdleSeconds for a connection's whole request (408 after that). Each
// connection carries one request: the link closes it after the answer.
// Only GET, POST and DELETE reach the handler (405 otherwise).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

struct WebEndpoint {
    QString host;      // an IP address; "0.0.0.0" or "::" for every one
    int port = 0;      // 0: any free port
    // HTTPS when both are given: PEM files.
    QString certFile;
    QString keyFile;
};

struct WebRequest {
    QByteArray method;  // "GET", "POST", ...
    QByteArray path;    // the target without its query, as sent ("/api/state")
    // Header names in lower case; a repeated header keeps its last value.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString peer;       // the client's address, without its port

    QByteArray header(const QByteArray& lowerCaseName) const
    {
        for (const auto& [name, value] : headers)
            if (name == lowerCaseName)
                return value;
        return QByteArray();
    }
};

struct WebResponse {
    int status = 200;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

class WebServerLink {
public:
    static constexpr int kMaximumConnections = 96;
    static constexpr int kMaximumHeadSize = 8 * 1024;
    static constexpr int kMaximumBodySize = 64 * 1024;
    static constexpr int kIdleSeconds = 5;

    struct Callbacks {
        std::function<WebResponse(const WebRequest& request)> request;
        // A WebSocket handshake: nothing lets it go on, a response refuses it.
        std::function<std::optional<WebResponse>(const WebRequest& request)> streamOpening;
        std::function<void(quint64 stream, const QString& peer)> streamOpened;
        std::function<void(quint64 stream, const QByteArray& text)> streamMessage;
        // The stream answered a ping.
        std::function<void(quint64 stream)> streamPong;
        std::function<void(quint64 stream)> streamClosed;
    };

    virtual ~WebServerLink() = default;
    virtual void setCallbacks(Callbacks callbacks) = 0;
    // Listens; false with `error` when the address cannot be had (in use,
    // not this machine's, key files that cannot be read).
    virtual bool listen(const WebEndpoint& endpoint, QString* error) = 0;
    // The port listened on, once listening.
    virtual int port() const = 0;
    virtual bool isSecure() const = 0;
    // A text message to a stream; nothing happens for a stream that closed.
    virtual void send(quint64 stream, const QByteArray& text) = 0;
    // A WebSocket ping; a browser answers it by itself (streamPong).
    virtual void ping(quint64 stream) = 0;
    // Closes a stream with a WebSocket close code and reason; streamClosed
    // follows.
    virtual void close(quint64 stream, int code, const QString& reason) = 0;
    virtual void stop() = 0;
};

} // namespace platform
