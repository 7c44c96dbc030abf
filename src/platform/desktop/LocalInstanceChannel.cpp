/*
 * Lets one process per data folder own a local socket and answer requests that other processes
 * send to it. listen() claims the path; from then on the event loop drives accept() and read(),
 * which gathers bytes up to a newline, calls the handler and writes back its answer. send() is the
 * blocking other end and needs no event loop. A request and an answer are one line each, so
 * neither can carry a newline of its own.
 */
#include "LocalInstanceChannel.h"

#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What a connection has sent so far, and whether its request was handled.
const char* const kBufferProperty = "luminoRequestBuffer";
const char* const kDoneProperty = "luminoRequestDone";

} // namespace

LocalInstanceChannel::LocalInstanceChannel(QString socketPath, Log& log, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), log_(log)
{
}

LocalInstanceChannel::~LocalInstanceChannel()
{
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
    // An existing folder is normal after an earlier run, but mkdir then says nothing about its
    // owner or mode, hence the checks below. Only the last level is created, so the parent must
    // exist.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot create the folder %1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR here, where stat would
    // accept it.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("%1 is not a folder").arg(folder);
        return QString();
    }
    if (st.st_uid != uid) {
        *error = QStringLiteral("%1 belongs to another user").arg(folder);
        return QString();
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        *error = QStringLiteral("cannot close the folder %1 to other users").arg(folder);
        return QString();
    }
    error->clear();
    return folder;
}

QString LocalInstanceChannel::socketPathFor(const QString& dataDir, QString* error)
{
    const QString folder = socketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), error);
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(dataDir);
    // canonicalFilePath() resolves links, so a folder reached by a link or by its real path gets
    // one socket. It is empty for a folder that does not exist, hence the fallback.
    const QString canonical = info.canonicalFilePath().isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                                                 : info.canonicalFilePath();
    // Sixteen hex digits keep the name short whatever the folder's length, as Unix socket paths
    // have a small limit (108 bytes on Linux).
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/instance-") + QString::fromLatin1(digest.left(16));
}

LocalInstanceChannel::ListenResult LocalInstanceChannel::listen()
{
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        server_->setMaxPendingConnections(8);
        connect(server_, &QLocalServer::newConnection, this, &LocalInstanceChannel::accept);
    }
    // Listening replaces any socket file on the path, so look for a running
    // instance first, and let only one start at a time look and listen.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    // Held until this method returns, so it covers both the probe and the listening. A second
    // starter waits up to 5 s and then finds the first one by its probe.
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
    if (server_->listen(path_))
        return ListenResult::Listening;
    error_ = server_->errorString();
    return ListenResult::Failed;
}

void LocalInstanceChannel::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void LocalInstanceChannel::read(QLocalSocket* socket)
{
    if (socket->property(kDoneProperty).toBool())
        return;
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    // Read no more than one byte past the limit, so an endless sender costs nothing.
    buffer += socket->read(kMaximumRequestSize + 2 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    const qsizetype length = end < 0 ? buffer.size() : end;
    // With a limit of 100, a request of 100 bytes and its newline pass, while 101 bytes are
    // refused even before a newline arrives. A buffer kept for later is thus never over the limit,
    // and the next read asks for at least 2 bytes.
    if (length > kMaximumRequestSize) {
        log_.write(QStringLiteral("instance channel: refused a request longer than %1 bytes").arg(kMaximumRequestSize));
        socket->setProperty(kDoneProperty, true);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (end < 0) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    // Set before the handler runs, so that a readyRead arriving meanwhile cannot handle the
    // request twice. Anything after the first newline is dropped.
    socket->setProperty(kDoneProperty, true);
    socket->setProperty(kBufferProperty, QVariant());
    const QByteArray answer = handler_ ? handler_(buffer.left(end)) : QByteArray();
    socket->write(answer + '\n');
    socket->flush();
    socket->disconnectFromServer();
}

LocalInstanceChannel::SendResult LocalInstanceChannel::send(const QString& socketPath, const QByteArray& request,
                                                            QByteArray* answer, int timeoutMs, QString* error)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        // No socket file, or a file nobody listens on: both mean no instance, and `error` is left
        // untouched.
        const auto e = socket.error();
        if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError)
            return SendResult::NotRunning;
        *error = socket.errorString();
        return SendResult::Failed;
    }
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) {
        *error = socket.errorString();
        return SendResult::Failed;
    }
    QByteArray received;
    while (!received.contains('\n')) {
        // Bytes may already be buffered, and waiting would then be for new ones. `timeoutMs`
        // applies to each wait separately, not to the whole exchange.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            break;
        received += socket.readAll();
    }
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        *error = QStringLiteral("the running Lumino gave no answer");
        return SendResult::Failed;
    }
    *answer = received.left(end);
    return SendResult::Answered;
}

} // namespace platform
