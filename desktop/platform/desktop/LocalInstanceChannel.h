#pragma once
// The instance channel on a desktop: a local socket in a folder that only the
// user can open ($XDG_RUNTIME_DIR/lumino, or lumino-UID in the temporary
// folder, mode 0700), named after the data folder, so each data folder has
// its own running sign.
//
//   QString error;
//   const QString path = LocalInstanceChannel::socketPathFor(dataDir, &error);
//   LocalInstanceChannel channel(path, log, runLoop);
//   if (channel.listen() == LocalInstanceChannel::ListenResult::AlreadyRunning)
//       LocalInstanceChannel::send(path, request, &answer, {}, &error);
//
// The exchange is the one InstanceChannel describes. Connections that stay
// silent are closed on the run loop's clock.

#include "platform/InstanceChannel.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <unordered_map>

class QLocalServer;

namespace platform {

class Log;
class RunLoop;
class Timer;

class LocalInstanceChannel final : public QObject, public InstanceChannel {
    Q_OBJECT
public:
    enum class ListenResult { Listening, AlreadyRunning, Failed };
    enum class SendResult {
        Answered,   // `answer` holds the running instance's answer
        NotRunning, // no instance listens on the path
        NotTaken,   // the instance did not take the request: it is not applied
        NoAnswer,   // the instance took the request and did not answer: it may be applied
        Failed,     // the socket failed before the request was handed over: it is not applied
    };
    struct SendTimeouts {
        // For the connection and the instance's "ready"; past it the sender
        // leaves without confirming, so the request is not applied.
        int takeMs = 10000;
        // For the answer once the request is confirmed.
        int answerMs = 60000;
    };

    LocalInstanceChannel(QString socketPath, Log& log, RunLoop& runLoop, QObject* parent = nullptr);
    ~LocalInstanceChannel() override;

    // The folder for the sockets: `runtimeDir`/lumino when `runtimeDir` is
    // given, else lumino-UID in the temporary folder. It is created with mode
    // 0700 and checked to be the user's own, not a link and closed to others;
    // empty with `error` set when it cannot be made so.
    static QString socketFolder(const QString& runtimeDir, QString* error);
    // The name of the socket of the instance for `dataDir`, whichever folder
    // it is in: one per data folder.
    static QString socketNameFor(const QString& dataDir);
    // The socket of the instance for `dataDir`, in the folder above for
    // $XDG_RUNTIME_DIR.
    static QString socketPathFor(const QString& dataDir, QString* error);

    // Starts serving. AlreadyRunning: another instance answers on the path.
    // A socket file left by an instance that ended is replaced.
    ListenResult listen();
    QString socketPath() const { return path_; }
    QString errorString() const { return error_; }

    void setHandler(Handler handler) override { handler_ = std::move(handler); }

    // Connections accepted and not yet closed.
    int openConnectionCount() const { return int(connections_.size()); }
    // The most connections held at once, from the process's limit on open
    // files; senders beyond it wait in the listen queue until one closes.
    int connectionLimit() const { return connectionLimit_; }

    // Sends one request to the instance on `socketPath` and waits for its
    // answer (blocking; for a process that hands its request over and ends).
    // Every result but Answered and NoAnswer means the request was not
    // applied; `error` then says why.
    static SendResult send(const QString& socketPath, const QByteArray& request, QByteArray* answer,
                           SendTimeouts timeouts, QString* error);

    // The most confirmed requests that wait their turn; a request beyond
    // them is turned away ("busy") before it is taken.
    static constexpr qsizetype kMaximumQueued = 1000;

private:
    struct Connection;
    struct Confirmed {
        QPointer<QLocalSocket> socket;
        QByteArray request;
    };

    void accept();
    // Keeps the server listening: a server that closed itself on a failed
    // accept listens again, and tries again while it cannot.
    void watchServer();
    void checkListening();
    void listenAgain();
    void read(QLocalSocket* socket);
    // Closes a connection at once and forgets it.
    void drop(QLocalSocket* socket, const QString& why);
    void forget(QLocalSocket* socket);
    void armIdleTimer(QLocalSocket* socket);
    void idle(QLocalSocket* socket);
    void scheduleNextRequest();
    void handleNextRequest();

    QString path_;
    Log& log_;
    RunLoop& runLoop_;
    Handler handler_;
    QLocalServer* server_ = nullptr;
    QString error_;
    std::unordered_map<QLocalSocket*, std::unique_ptr<Connection>> connections_;
    // Confirmed requests in the order of their confirmation.
    std::deque<Confirmed> queue_;
    bool nextScheduled_ = false;
    int connectionLimit_ = 64;
    bool limitLogged_ = false;
    bool acceptScheduled_ = false;
    bool listenFailureLogged_ = false;
    std::shared_ptr<Timer> retry_;
};

} // namespace platform
