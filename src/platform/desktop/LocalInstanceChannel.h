#pragma once
// The instance channel on a desktop: a local socket in a folder that only the
// user can open ($XDG_RUNTIME_DIR/lumino, or lumino-UID in the temporary
// folder, mode 0700), named after the data folder, so each data folder has
// its own running sign.
//
//   QString error;
//   const QString path = LocalInstanceChannel::socketPathFor(dataDir, &error);
//   LocalInstanceChannel channel(path, log);
//   if (channel.listen() == LocalInstanceChannel::ListenResult::AlreadyRunning)
//       LocalInstanceChannel::send(path, request, &answer, 5000, &error);

#include "platform/InstanceChannel.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

class Log;

class LocalInstanceChannel final : public QObject, public InstanceChannel {
    Q_OBJECT
public:
    enum class ListenResult { Listening, AlreadyRunning, Failed };
    enum class SendResult { Answered, NotRunning, Failed };

    LocalInstanceChannel(QString socketPath, Log& log, QObject* parent = nullptr);
    ~LocalInstanceChannel() override;

    // The folder for the sockets: `runtimeDir`/lumino when `runtimeDir` is
    // given, else lumino-UID in the temporary folder. It is created with mode
    // 0700 and checked to be the user's own, not a link and closed to others;
    // empty with `error` set when it cannot be made so.
    static QString socketFolder(const QString& runtimeDir, QString* error);
    // The socket of the instance for `dataDir`, in the folder above for
    // $XDG_RUNTIME_DIR.
    static QString socketPathFor(const QString& dataDir, QString* error);

    // Starts serving. AlreadyRunning: another instance answers on the path.
    // A socket file left by an instance that ended is replaced.
    ListenResult listen();
    QString socketPath() const { return path_; }
    QString errorString() const { return error_; }

    void setHandler(Handler handler) override { handler_ = std::move(handler); }

    // Sends one request to the instance on `socketPath` and waits up to
    // `timeoutMs` for its answer (blocking; for a process that hands its
    // request over and ends).
    static SendResult send(const QString& socketPath, const QByteArray& request, QByteArray* answer,
                           int timeoutMs, QString* error);

private:
    void accept();
    void read(QLocalSocket* socket);

    QString path_;
    Log& log_;
    Handler handler_;
    QLocalServer* server_ = nullptr;
    QString error_;
};

} // namespace platform
