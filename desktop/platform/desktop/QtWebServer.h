#pragma once
// The web server link on Qt Network and Qt WebSockets, run by Qt's event
// loop: a QTcpServer (a QSslServer for HTTPS) takes the connections, each
// request is read by HttpRequestReader and answered once, and a WebSocket
// handshake that the handler lets go on is handed to a QWebSocketServer.
//
// Qt HTTP Server 6.4 (Debian 12's) was not used: it reads a whole request
// body before its handler sees the head, so it cannot refuse an oversized
// body before taking it, keeps no idle deadline or connection limit, and
// upgrades a WebSocket before the application can look at its Origin.
//
//   platform::QtWebServer server;
//   server.setCallbacks(callbacks);
//   if (!server.listen({"0.0.0.0", 8088}, &error)) report(error);

#include "platform/WebServerLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocketServer>

class QTcpServer;
class QTcpSocket;
class QWebSocket;

namespace platform {

class QtWebServer final : public QObject, public WebServerLink {
    Q_OBJECT
public:
    QtWebServer();
    ~QtWebServer() override;

    void setCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }
    bool listen(const WebEndpoint& endpoint, QString* error) override;
    int port() const override;
    bool isSecure() const override { return secure_; }
    void send(quint64 stream, const QByteArray& text) override;
    void ping(quint64 stream) override;
    void close(quint64 stream, int code, const QString& reason) override;
    void stop() override;

    // A whole answer as it goes on the wire (the link always closes after it).
    static QByteArray encodeResponse(const WebResponse& response);

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QTimer deadline;
        bool headRead = false;
        WebRequest request;
        qint64 bodyLength = 0;
        bool answered = false;
        // Over the limit: answered 503 and not counted.
        bool refused = false;
    };

    void takeConnections();
    void readFrom(QTcpSocket* socket);
    void answer(Connection& c, const WebResponse& response);
    void drop(QTcpSocket* socket);
    void takeStreams();
    // The connections that count against the limit: requests, handshakes and streams.
    int openCount();

    Callbacks callbacks_;
    QTcpServer* server_ = nullptr;
    bool secure_ = false;
    QWebSocketServer streamServer_;
    QHash<QTcpSocket*, Connection*> connections_;
    // Sockets handed to the stream server whose handshake is still going on.
    QList<QPointer<QTcpSocket>> handshakes_;
    int refusing_ = 0;
    QHash<quint64, QPointer<QWebSocket>> streams_;
    QHash<QWebSocket*, QString> peers_;
    quint64 nextStream_ = 1;
};

} // namespace platform
