/*
 * Serves HTTP/1.1 and WebSocket streams on one port, over TLS when a certificate and key are
 * given. A pending socket gets a Connection with a deadline; readFrom() gathers head and body, a
 * callback makes the response, and answer() writes it, after which the connection closes. An
 * upgrade request leaves that path: its socket waits in handshakes_ while the stream server shakes
 * hands, and comes back as a stream known to callbacks and senders by a number. openCount() adds
 * up these stages for the connection limit.
 */
#include "QtWebServer.h"

#include "HttpRequestReader.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <utility>

#include <sys/socket.h>

namespace platform {

namespace {

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

// The body repeats the reason phrase: 408 gives "Request Timeout" and a newline, 16 bytes.
WebResponse plain(int status)
{
    WebResponse r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = QByteArray(reasonPhrase(status)) + '\n';
    return r;
}

QString peerOf(const QHostAddress& address)
{
    // An IPv4 client on a dual-stack socket is named as IPv4.
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

// QSslKey has to be told the algorithm and is null when the PEM does not match it, so each is
// tried in turn. An encrypted key, given no passphrase, matches none.
std::optional<QSslKey> readKey(const QByteArray& pem)
{
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return std::nullopt;
}

} // namespace

// The stream server does not listen: readFrom() hands it sockets. Under HTTPS these already
// decrypt by themselves, so NonSecureMode fits both cases.
QtWebServer::QtWebServer() : streamServer_(QStringLiteral("Lumino"), QWebSocketServer::NonSecureMode)
{
    streamServer_.setMaxPendingConnections(kMaximumConnections);
    // A socket handed over has lost its Connection and the deadline in it; this limit takes over.
    streamServer_.setHandshakeTimeout(std::chrono::seconds(kIdleSeconds));
    connect(&streamServer_, &QWebSocketServer::newConnection, this, &QtWebServer::takeStreams);
}

QtWebServer::~QtWebServer()
{
    stop();
}

// Whatever was being served is stopped first, even if the new endpoint then proves unusable. Until
// the configuration has been checked server_ stays null, so after a failure port() is 0.
bool QtWebServer::listen(const WebEndpoint& endpoint, QString* error)
{
    stop();
    QHostAddress address;
    if (!address.setAddress(endpoint.host)) {
        *error = QStringLiteral("\"%1\" is not an IP address").arg(endpoint.host);
        return false;
    }
    // "::" takes IPv4 clients as well, as on most systems.
    if (address == QHostAddress::AnyIPv6)
        address = QHostAddress::Any;
    // One file without the other is an error, not a fall back to plain HTTP.
    if (!endpoint.certFile.isEmpty() || !endpoint.keyFile.isEmpty()) {
        if (endpoint.certFile.isEmpty() || endpoint.keyFile.isEmpty()) {
            *error = QStringLiteral("HTTPS needs both a certificate file and a key file");
            return false;
        }
        if (!QSslSocket::supportsSsl()) {
            *error = QStringLiteral("this system's Qt cannot do TLS");
            return false;
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(endpoint.certFile, QSsl::Pem);
        if (chain.isEmpty()) {
            *error = QStringLiteral("the certificate file %1 holds no PEM certificate").arg(endpoint.certFile);
            return false;
        }
        QFile keyFile(endpoint.keyFile);
        if (!keyFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("the key file %1 cannot be read: %2").arg(endpoint.keyFile, keyFile.errorString());
            return false;
        }
        const std::optional<QSslKey> key = readKey(keyFile.readAll());
        if (!key) {
            *error = QStringLiteral("the key file %1 holds no unencrypted PEM private key").arg(endpoint.keyFile);
            return false;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(*key);
        // Clients are not asked for a certificate of their own.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* ssl = new QSslServer(this);
        ssl->setSslConfiguration(tls);
        ssl->setHandshakeTimeout(kIdleSeconds * 1000);
        server_ = ssl;
        secure_ = true;
    } else {
        server_ = new QTcpServer(this);
        secure_ = false;
    }
    server_->setMaxPendingConnections(kMaximumConnections);
    // With TLS this signal comes after the handshake, when the socket is ready to be taken;
    // newConnection would be too early.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &QtWebServer::takeConnections);
    if (!server_->listen(address, quint16(endpoint.port))) {
        *error = QStringLiteral("cannot listen on %1 port %2: %3")
                     .arg(endpoint.host)
                     .arg(endpoint.port)
                     .arg(server_->errorString());
        delete server_;
        server_ = nullptr;
        return false;
    }
    return true;
}

// The port really bound, which matters when the endpoint asked for port 0 and the system chose
// one.
int QtWebServer::port() const
{
    return server_ ? server_->serverPort() : 0;
}

void QtWebServer::takeConnections()
{
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (!socket)
            break;
        // Counted before this socket is inserted, so the limit itself is still reached but not
        // passed.
        const bool full = openCount() >= kMaximumConnections;
        // Those turned away are answered too, but only so many at once.
        if (full && refusing_ >= kMaximumConnections / 2) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* c = new Connection;
        c->socket = socket;
        c->request.peer = peerOf(socket->peerAddress());
        c->refused = full;
        if (full)
            ++refusing_;
        connections_.insert(socket, c);
        c->deadline.setSingleShot(true);
        // The whole request has to come within the deadline: a client that
        // trickles bytes holds a connection no longer than one that sends none.
        connect(&c->deadline, &QTimer::timeout, this, [this, socket] {
            // Looked up by socket, as in the other handlers, since the Connection may have been
            // deleted meanwhile.
            Connection* c = connections_.value(socket);
            if (!c)
                return;
            // The timer serves two stages. Before an answer, its expiry sends 408, and answer()
            // starts it again; after one, its expiry cuts off a client that has not closed.
            if (c->answered)
                socket->abort();
            else
                answer(*c, plain(408));
        });
        c->deadline.start(kIdleSeconds * 1000);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            // Once the answer is out, the sign says it sends no more and
            // reads what the client still sends, so that closing does not
            // reset the connection under an answer not yet read.
            Connection* c = connections_.value(socket);
            if (!c || !c->answered || socket->bytesToWrite() > 0)
                return;
            if (qobject_cast<QSslSocket*>(socket))
                socket->disconnectFromHost(); // TLS ends with its own close
            else
                ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        });
        // Bytes that came before readyRead was connected raise no signal here, so they are read at
        // once.
        if (full)
            answer(*c, plain(503));
        else if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

// Takes a connection as far as the bytes at hand allow, and is called again when more come. Once
// answered, input is only drained and discarded.
void QtWebServer::readFrom(QTcpSocket* socket)
{
    Connection* c = connections_.value(socket);
    if (!c)
        return;
    if (c->answered) {
        socket->readAll();
        return;
    }
    if (!c->headRead) {
        // Peeking leaves the bytes in the socket: an incomplete head is parsed again from its
        // start next time, and a WebSocket handshake stays whole for the stream server.
        const HttpRequestReader::Head head = HttpRequestReader::readHead(socket->peek(kMaximumHeadSize + 1));
        if (head.result == HttpRequestReader::Result::NeedMore)
            return;
        if (head.result == HttpRequestReader::Result::Refused) {
            answer(*c, plain(head.status));
            return;
        }
        // The assignment below replaces the whole request, so the peer is carried over it.
        const QString peer = c->request.peer;
        c->request = head.request;
        c->request.peer = peer;
        if (head.upgradeToWebSocket) {
            // An empty optional from the callback lets the stream open; a response refuses it.
            // With no callback set, the answer is 404.
            if (std::optional<WebResponse> refusal =
                    callbacks_.streamOpening ? callbacks_.streamOpening(c->request) : std::optional(plain(404))) {
                answer(*c, *refusal);
                return;
            }
            // The stream server reads the handshake from the socket itself.
            connections_.remove(socket);
            // Without this, readFrom() and drop() would go on being called for a socket that now
            // belongs to the handshake.
            socket->disconnect(this);
            delete c;
            handshakes_.append(socket);
            streamServer_.handleConnection(socket);
            return;
        }
        // Removes the head alone, so that what remains in the socket is body.
        socket->read(head.headSize);
        c->headRead = true;
        c->bodyLength = head.contentLength;
    }
    // With a length of 1000 and 600 bytes here, 600 < 1000 - 0 stores them and waits. If 500 more
    // come, 500 < 400 is false: 400 are read and the request is complete. A length of 0 passes at
    // once.
    if (socket->bytesAvailable() < c->bodyLength - c->request.body.size()) {
        c->request.body += socket->readAll();
        return;
    }
    c->request.body += socket->read(c->bodyLength - c->request.body.size());
    answer(*c, callbacks_.request ? callbacks_.request(c->request) : plain(404));
}

void QtWebServer::answer(Connection& c, const WebResponse& response)
{
    c.answered = true;
    c.socket->write(encodeResponse(response));
    // The client has this long to read the answer and close.
    c.deadline.start(kIdleSeconds * 1000);
}

// Taking the entry out makes a second call harmless, and leaves alone sockets that were handed
// over or stopped.
void QtWebServer::drop(QTcpSocket* socket)
{
    if (Connection* c = connections_.take(socket)) {
        if (c->refused)
            --refusing_;
        delete c;
        socket->deleteLater();
    }
}

int QtWebServer::openCount()
{
    // A failed handshake ends with its socket gone (one that worked is
    // taken off as its stream is taken).
    handshakes_.removeIf([](const QPointer<QTcpSocket>& s) { return !s; });
    // Refused connections sit in connections_ too but use no place: 10 connections with 2 refused,
    // 1 handshake and 3 streams make 12.
    return int(connections_.size()) - refusing_ + int(handshakes_.size()) + int(streams_.size());
}

void QtWebServer::takeStreams()
{
    while (streamServer_.hasPendingConnections()) {
        QWebSocket* ws = streamServer_.nextPendingConnection();
        if (!ws)
            break;
        ws->setParent(this);
        // The stream's own socket no longer counts as a handshake.
        handshakes_.removeIf([ws](const QPointer<QTcpSocket>& s) {
            // The web socket does not expose its TCP socket, so the two are matched by the
            // client's address and port. Null entries are left for openCount() to clear.
            return s && s->peerPort() == ws->peerPort() && s->peerAddress() == ws->peerAddress();
        });
        ws->setMaxAllowedIncomingMessageSize(kMaximumHeadSize);
        ws->setMaxAllowedIncomingFrameSize(kMaximumHeadSize);
        // Numbers from a counter, unlike pointers, do not come to mean another stream after a
        // close.
        const quint64 id = nextStream_++;
        streams_.insert(id, ws);
        connect(ws, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            if (callbacks_.streamMessage)
                callbacks_.streamMessage(id, text.toUtf8());
        });
        connect(ws, &QWebSocket::pong, this, [this, id] {
            if (callbacks_.streamPong)
                callbacks_.streamPong(id);
        });
        connect(ws, &QWebSocket::binaryMessageReceived, this,
                [this, id] { close(id, int(QWebSocketProtocol::CloseCodeDatatypeNotSupported), QStringLiteral("text only")); });
        connect(ws, &QWebSocket::disconnected, this, [this, id, ws] {
            // Nothing to remove means stop() has emptied the table; streamClosed is then not
            // called.
            if (!streams_.remove(id))
                return;
            ws->deleteLater();
            if (callbacks_.streamClosed)
                callbacks_.streamClosed(id);
        });
        // Comes last, so the callback can already send to the stream or close it.
        if (callbacks_.streamOpened)
            callbacks_.streamOpened(id, peerOf(ws->peerAddress()));
    }
}

void QtWebServer::send(quint64 stream, const QByteArray& text)
{
    if (QWebSocket* ws = streams_.value(stream))
        ws->sendTextMessage(QString::fromUtf8(text));
}

void QtWebServer::ping(quint64 stream)
{
    if (QWebSocket* ws = streams_.value(stream))
        ws->ping();
}

// Starts the closing handshake only; the stream stays in the table until its disconnected signal.
void QtWebServer::close(quint64 stream, int code, const QString& reason)
{
    if (QWebSocket* ws = streams_.value(stream))
        ws->close(QWebSocketProtocol::CloseCode(code), reason);
}

void QtWebServer::stop()
{
    // The table is emptied before the aborts, whose disconnected handlers would otherwise change
    // it during the loop and report each stream as closed.
    const QHash<quint64, QPointer<QWebSocket>> streams = std::exchange(streams_, {});
    for (const QPointer<QWebSocket>& ws : streams)
        if (ws)
            ws->abort();
    const QHash<QTcpSocket*, Connection*> connections = std::exchange(connections_, {});
    for (Connection* c : connections) {
        // Cuts the handlers off first, so the abort does not call back into this object.
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
        delete c;
    }
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
}

// The length and "Connection: close" are written for each response, as a connection carries one
// request only. Names and values of extra headers go out exactly as given.
QByteArray QtWebServer::encodeResponse(const WebResponse& response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += response.body;
    return out;
}

} // namespace platform
