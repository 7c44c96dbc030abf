#include "LocalInstanceChannel.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kReady = QByteArrayLiteral("ready");
const QByteArray kGo = QByteArrayLiteral("go");
const QByteArray kBusy = QByteArrayLiteral("busy");
// After its request a sender sends only "go" and its line ending.
constexpr qsizetype kLongestConfirmation = 16;
// How long a server that cannot listen again waits before it tries again.
constexpr Seconds kListenRetry{0.5};

// Connections held at once: a quarter of the descriptors the process may
// open, so that a burst of senders leaves the rest of the app the files,
// sockets and pipes it needs; the senders beyond wait in the listen queue.
int connectionLimitFor(rlim_t descriptors)
{
    if (descriptors == RLIM_INFINITY || descriptors > 4096)
        return 1024;
    return std::max(4, int(descriptors / 4));
}

} // namespace

// Where one connection stands: reading its request, waiting for the sender
// to confirm it, confirmed and waiting its turn, or answered.
struct LocalInstanceChannel::Connection {
    enum class Phase { Request, Confirmation, Queued, Answered };
    Phase phase = Phase::Request;
    QByteArray buffer;
    QByteArray request;
    std::shared_ptr<Timer> idle;
};

LocalInstanceChannel::LocalInstanceChannel(QString socketPath, Log& log, RunLoop& runLoop, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), log_(log), runLoop_(runLoop)
{
    rlimit descriptors {};
    connectionLimit_ = ::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 ? connectionLimitFor(descriptors.rlim_cur) : 64;
}

LocalInstanceChannel::~LocalInstanceChannel()
{
    for (auto& [socket, connection] : connections_)
        invalidateAndClear(connection->idle);
    invalidateAndClear(retry_);
    if (server_)
        server_->close();
}

QString LocalInstanceChannel::socketFolder(const QString& runtimeDir, QString* error)
{
    const uid_t uid = ::getuid();
    const QString folder = runtimeDir.isEmpty()
        ? QDir::tempPath() + QStringLiteral("/lumino-%1").arg(uid)
        : QDir(runtimeDir).absolutePath() + QStringLiteral("/lumino");
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create the folder %1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }
    struct stat st {};
    const bool isFolder = ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!isFolder || st.st_uid != uid) {
        // Anyone can make the name in the shared temporary folder first: a
        // folder of a name no one can guess serves instead, and the data
        // folder's record tells later starts where it is.
        if (runtimeDir.isEmpty()) {
            QByteArray pattern = native + "-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                error->clear();
                return QFile::decodeName(pattern);
            }
        }
        *error = !isFolder ? QStringLiteral("%1 is not a folder").arg(folder)
                           : QStringLiteral("%1 belongs to another user").arg(folder);
        return QString();
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        *error = QStringLiteral("cannot close the folder %1 to other users").arg(folder);
        return QString();
    }
    error->clear();
    return folder;
}

QString LocalInstanceChannel::socketNameFor(const QString& dataDir)
{
    const QFileInfo info(dataDir);
    const QString canonical = info.canonicalFilePath().isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                                                 : info.canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("instance-") + QString::fromLatin1(digest.left(16));
}

QString LocalInstanceChannel::socketPathFor(const QString& dataDir, QString* error)
{
    const QString folder = socketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), error);
    if (folder.isEmpty())
        return QString();
    return folder + u'/' + socketNameFor(dataDir);
}

LocalInstanceChannel::ListenResult LocalInstanceChannel::listen()
{
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // Many starts at once wait in the listen queue rather than being
        // turned away; the connections are taken off it as they come.
        server_->setListenBacklogSize(512);
        // The server takes no more off the queue than these while the
        // channel holds all it may (see connectionLimit()).
        server_->setMaxPendingConnections(16);
        connect(server_, &QLocalServer::newConnection, this, &LocalInstanceChannel::accept);
    }
    // Listening replaces any socket file on the path, so look for a running
    // instance first, and let only one start at a time look and listen.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(5000)) {
        error_ = QStringLiteral("cannot lock %1.lock").arg(path_);
        return ListenResult::Failed;
    }
    QLocalSocket probe;
    probe.connectToServer(path_);
    if (probe.waitForConnected(1000)) {
        probe.disconnectFromServer();
        return ListenResult::AlreadyRunning;
    }
    if (server_->listen(path_)) {
        watchServer();
        return ListenResult::Listening;
    }
    error_ = server_->errorString();
    return ListenResult::Failed;
}

void LocalInstanceChannel::watchServer()
{
    // A server whose accept fails (no descriptor left for the connection)
    // closes itself and removes its socket, and says nothing: each time it
    // was woken, the channel looks whether it still listens.
    for (QSocketNotifier* notifier : server_->findChildren<QSocketNotifier*>())
        connect(notifier, &QSocketNotifier::activated, this, &LocalInstanceChannel::checkListening,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void LocalInstanceChannel::checkListening()
{
    if (!server_ || server_->isListening() || retry_)
        return;
    log_.write(lcRemote(), QStringLiteral("instance channel: the server stopped listening (%1); listening again")
                               .arg(server_->errorString()));
    listenAgain();
}

void LocalInstanceChannel::listenAgain()
{
    invalidateAndClear(retry_);
    if (server_->listen(path_)) {
        log_.write(lcRemote(), QStringLiteral("instance channel: listening again on %1").arg(path_));
        watchServer();
        return;
    }
    if (!listenFailureLogged_)
        log_.write(lcRemote(), QStringLiteral("instance channel: cannot listen again yet (%1); trying every %2 s")
                                   .arg(server_->errorString())
                                   .arg(kListenRetry.count()));
    listenFailureLogged_ = true;
    retry_ = Timer::scheduledTimer(runLoop_, kListenRetry, Repeats::No, [this](Timer&) {
        retry_.reset();
        listenAgain();
    });
}

void LocalInstanceChannel::accept()
{
    while (int(connections_.size()) < connectionLimit_) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!socket)
            break;
        connections_.emplace(socket, std::make_unique<Connection>());
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        armIdleTimer(socket);
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
    if (int(connections_.size()) >= connectionLimit_ && server_->hasPendingConnections() && !limitLogged_) {
        limitLogged_ = true;
        log_.write(lcRemote(), QStringLiteral("instance channel: holding %1 connections, as many as it takes at "
                                              "once; the others wait their turn")
                                   .arg(connectionLimit_));
    }
}

void LocalInstanceChannel::armIdleTimer(QLocalSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    invalidateAndClear(it->second->idle);
    it->second->idle = Timer::scheduledTimer(runLoop_, kIdle, Repeats::No,
                                             [this, socket](Timer&) { idle(socket); });
}

void LocalInstanceChannel::idle(QLocalSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    // A busy instance may come to the timer before the bytes that arrived
    // meanwhile: take those first, and close only a connection that is
    // silent indeed.
    const qsizetype before = it->second->buffer.size();
    const Connection::Phase phase = it->second->phase;
    if (socket->bytesAvailable() > 0 || socket->waitForReadyRead(0)) {
        read(socket);
        const auto again = connections_.find(socket);
        if (again == connections_.end() || again->second->phase != phase || again->second->buffer.size() != before)
            return;
    }
    if (phase == Connection::Phase::Answered) {
        // The answer went out; the sender did not close its end.
        drop(socket, QString());
        return;
    }
    drop(socket, QStringLiteral("instance channel: closed a connection that sent nothing for %1 s")
                     .arg(kIdle.count()));
}

void LocalInstanceChannel::forget(QLocalSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    invalidateAndClear(it->second->idle);
    connections_.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    // A place came free: the next waiting connection takes it.
    if (server_ && server_->hasPendingConnections() && !acceptScheduled_) {
        acceptScheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                acceptScheduled_ = false;
                accept();
            },
            Qt::QueuedConnection);
    }
}

void LocalInstanceChannel::drop(QLocalSocket* socket, const QString& why)
{
    if (!why.isEmpty())
        log_.write(lcRemote(), why);
    forget(socket);
    socket->abort();
}

void LocalInstanceChannel::read(QLocalSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    Connection& c = *it->second;
    if (c.phase == Connection::Phase::Queued || c.phase == Connection::Phase::Answered) {
        socket->readAll();
        return;
    }
    armIdleTimer(socket);
    const qsizetype limit = c.phase == Connection::Phase::Request ? kMaximumRequestSize : kLongestConfirmation;
    // Read no more than one byte past the limit, so an endless sender costs nothing.
    c.buffer += socket->read(limit + 2 - c.buffer.size());
    qsizetype end = c.buffer.indexOf('\n');
    const qsizetype length = end < 0 ? c.buffer.size() : end;
    if (length > limit) {
        drop(socket, c.phase == Connection::Phase::Request
                         ? QStringLiteral("instance channel: refused a request longer than %1 bytes")
                               .arg(kMaximumRequestSize)
                         : QStringLiteral("instance channel: a sender did not confirm its request"));
        return;
    }
    if (end < 0)
        return;
    if (c.phase == Connection::Phase::Request) {
        if (qsizetype(queue_.size()) >= kMaximumQueued) {
            socket->write(kBusy + '\n');
            socket->flush();
            drop(socket, QStringLiteral("instance channel: turned a request away, %1 are waiting").arg(queue_.size()));
            return;
        }
        c.request = c.buffer.left(end);
        c.buffer.remove(0, end + 1);
        c.phase = Connection::Phase::Confirmation;
        const bool confirmed = c.buffer.contains('\n');
        socket->write(kReady + '\n');
        // A flush may find the sender gone and forget the connection.
        socket->flush();
        if (confirmed)
            read(socket);
        return;
    }
    if (c.buffer.left(end) != kGo) {
        drop(socket, QStringLiteral("instance channel: a sender did not confirm its request"));
        return;
    }
    // Confirmed: the request is applied in its turn, one per pass of the
    // event loop, so that other senders hear "ready" in between rather than
    // waiting behind every request before them.
    c.phase = Connection::Phase::Queued;
    c.buffer.clear();
    invalidateAndClear(c.idle);
    queue_.push_back({socket, std::exchange(c.request, QByteArray())});
    scheduleNextRequest();
}

void LocalInstanceChannel::scheduleNextRequest()
{
    if (nextScheduled_ || queue_.empty())
        return;
    nextScheduled_ = true;
    QMetaObject::invokeMethod(this, &LocalInstanceChannel::handleNextRequest, Qt::QueuedConnection);
}

void LocalInstanceChannel::handleNextRequest()
{
    // Still "scheduled" while the handler runs, so a handler that runs the
    // event loop never starts the next request inside this one.
    if (queue_.empty()) {
        nextScheduled_ = false;
        return;
    }
    const Confirmed next = std::move(queue_.front());
    queue_.pop_front();
    // A confirmed request is applied even when its sender has gone since:
    // it was told the request is the instance's to apply.
    const QByteArray answer = handler_ ? handler_(next.request) : QByteArray();
    QLocalSocket* socket = next.socket;
    if (socket && connections_.count(socket) != 0) {
        connections_.at(socket)->phase = Connection::Phase::Answered;
        armIdleTimer(socket);
        socket->write(answer + '\n');
        socket->flush();
        if (connections_.count(socket) != 0)
            socket->disconnectFromServer();
    }
    nextScheduled_ = false;
    scheduleNextRequest();
}

namespace {

enum class LineResult { Line, Closed, TimedOut };

// Reads up to the next line ending, before `deadline`.
LineResult readLine(QLocalSocket& socket, QByteArray& received, const QDeadlineTimer& deadline, QByteArray* line)
{
    while (!received.contains('\n')) {
        if (socket.bytesAvailable() > 0) {
            received += socket.readAll();
            continue;
        }
        if (socket.state() != QLocalSocket::ConnectedState)
            return LineResult::Closed;
        if (deadline.hasExpired())
            return LineResult::TimedOut;
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    const qsizetype end = received.indexOf('\n');
    *line = received.left(end);
    received.remove(0, end + 1);
    return LineResult::Line;
}

QString seconds(int ms)
{
    return QString::number(ms / 1000.0);
}

} // namespace

LocalInstanceChannel::SendResult LocalInstanceChannel::send(const QString& socketPath, const QByteArray& request,
                                                            QByteArray* answer, SendTimeouts timeouts,
                                                            QString* error)
{
    const QDeadlineTimer takeBy(timeouts.takeMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(std::max<qint64>(1, takeBy.remainingTime())))) {
        const auto e = socket.error();
        if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError)
            return SendResult::NotRunning;
        if (socket.state() == QLocalSocket::ConnectingState || e == QLocalSocket::SocketTimeoutError
            || e == QLocalSocket::UnknownSocketError) {
            socket.abort();
            *error = QStringLiteral("it is too busy to take the request (no connection within %1 s); the request "
                                    "was not applied")
                         .arg(seconds(timeouts.takeMs));
            return SendResult::NotTaken;
        }
        *error = QStringLiteral("%1; the request was not applied").arg(socket.errorString());
        return SendResult::Failed;
    }
    socket.write(request + '\n');
    QByteArray received;
    QByteArray line;
    switch (readLine(socket, received, takeBy, &line)) {
    case LineResult::TimedOut:
        // Leaving without "go": the instance drops the request unhandled.
        socket.abort();
        *error = QStringLiteral("it did not take the request within %1 s; the request was not applied")
                     .arg(seconds(timeouts.takeMs));
        return SendResult::NotTaken;
    case LineResult::Closed:
        *error = QStringLiteral("it closed the connection without taking the request (longer than %1 bytes?); the "
                                "request was not applied")
                     .arg(kMaximumRequestSize);
        return SendResult::NotTaken;
    case LineResult::Line:
        break;
    }
    if (line == kBusy) {
        *error = QStringLiteral("it has too many requests waiting; the request was not applied");
        return SendResult::NotTaken;
    }
    if (line != kReady) {
        socket.abort();
        *error = QStringLiteral("it gave an unexpected reply; the request was not applied");
        return SendResult::Failed;
    }
    // From here on the request is the instance's to apply.
    socket.write(kGo + '\n');
    switch (readLine(socket, received, QDeadlineTimer(timeouts.answerMs), &line)) {
    case LineResult::TimedOut:
        socket.abort();
        *error = QStringLiteral("it took the request but gave no answer within %1 s; it may still apply it")
                     .arg(seconds(timeouts.answerMs));
        return SendResult::NoAnswer;
    case LineResult::Closed:
        *error = QStringLiteral("it took the request but closed the connection without an answer; it may have "
                                "applied it");
        return SendResult::NoAnswer;
    case LineResult::Line:
        break;
    }
    *answer = line;
    return SendResult::Answered;
}

} // namespace platform
