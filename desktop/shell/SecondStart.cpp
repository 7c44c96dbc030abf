/*
 * Decides whether this start becomes the sign for a data folder or passes its message to one that
 * already runs. An empty optional means go on starting; a value is the exit status to end with.
 * `handOver` tries the known sockets, `claim` takes the folder's lock and calls `handOver` while
 * another process holds it, and `listen` opens the socket and turns to `handOver` when another
 * start was faster. They share the data folder and the socket path set at construction.
 */
#include "SecondStart.h"

#include "shell/AlreadyRunsNote.h"
#include "shell/Terminal.h"
#include "platform/Log.h"
#include "platform/desktop/InstanceRendezvous.h"
#include "platform/desktop/LocalInstanceChannel.h"
#include "remote/RemoteRequest.h"

#include <QDeadlineTimer>
#include <QThread>

namespace lumino {

using terminal::print;

SecondStart::SecondStart(const QString& dataDir) : dataDir_(dataDir)
{
    QString error;
    socketPath_ = platform::LocalInstanceChannel::socketPathFor(dataDir, &error);
    if (socketPath_.isEmpty())
        print(stderr, QStringLiteral("lumino: a second start cannot reach this one: %1\n").arg(error));
}

// Asks the recorded socket first, because the running sign may have been started with another
// runtime directory and so listen elsewhere. Only a path where nothing runs moves the search on;
// an answer or an error ends it.
std::optional<int> SecondStart::handOver(const MessageRequest& message) const
{
    QStringList paths;
    const QString recorded = platform::InstanceRendezvous::recordedPath(dataDir_);
    if (!recorded.isEmpty())
        paths << recorded;
    // Leaves out an equal path, so that one socket is not asked twice.
    if (!socketPath_.isEmpty() && socketPath_ != recorded)
        paths << socketPath_;
    for (const QString& path : std::as_const(paths))
        if (const std::optional<int> status = handOverAt(path, message))
            return status;
    return std::nullopt;
}

// Tries the lock, then the running sign, with pauses of 100 ms until the 10000 ms are over. If the
// other process lets go of the lock meanwhile, the next `tryLock` can succeed and this start
// becomes the sign.
std::optional<int> SecondStart::claim(const MessageRequest& message)
{
    const QDeadlineTimer deadline(kClaimWaitMs);
    QString error;
    for (;;) {
        switch (lock_.tryLock(dataDir_, &error)) {
        case platform::DataFolderLock::Result::Held:
            return std::nullopt;
        case platform::DataFolderLock::Result::Failed:
            // A folder that takes no lock (some network file systems): the
            // socket alone keeps to one sign, as far as it can.
            print(stderr, QStringLiteral("lumino: %1; cannot make sure that no other Lumino uses this data folder\n")
                              .arg(error));
            return std::nullopt;
        case platform::DataFolderLock::Result::HeldByAnother:
            // Leaves only the switch; the loop goes on with a hand-over.
            break;
        }
        // Another sign holds the folder: it may be starting still.
        if (const std::optional<int> status = handOver(message))
            return status;
        // Checked after the attempt, so that the lock and the hand-over are tried at least once.
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    print(stderr, QStringLiteral("lumino: a Lumino already runs for the data folder %1 (it holds %2), but it does not "
                                 "answer; not starting a second one\n")
                      .arg(dataDir_, platform::DataFolderLock::lockPath(dataDir_)));
    return terminal::kExitNotApplied;
}

std::optional<int> SecondStart::handOverAt(const QString& path, const MessageRequest& message) const
{
    QByteArray answer;
    QString error;
    switch (platform::LocalInstanceChannel::send(path, RemoteRequest::encode(message), &answer, {}, &error)) {
    case platform::LocalInstanceChannel::SendResult::NotRunning:
        return std::nullopt;
    case platform::LocalInstanceChannel::SendResult::NotTaken:
    case platform::LocalInstanceChannel::SendResult::Failed:
        print(stderr, QStringLiteral("lumino: cannot reach the Lumino that runs for this data folder: %1\n").arg(error));
        return terminal::kExitNotApplied;
    case platform::LocalInstanceChannel::SendResult::NoAnswer:
        // `error` completes this sentence, so its text has to read as a predicate.
        print(stderr, QStringLiteral("lumino: the Lumino that runs for this data folder %1\n").arg(error));
        return terminal::kExitNotKept;
    case platform::LocalInstanceChannel::SendResult::Answered:
        break;
    }
    RemoteRequest::Outcome outcome;
    if (!RemoteRequest::decodeAnswer(answer, &error, &outcome)) {
        // A false result covers three cases: shown but not saved gives 3, taken but not shown
        // gives 1, and whatever remains is a refusal, also 1.
        if (outcome == RemoteRequest::Outcome::ShownNotSaved) {
            print(stderr, QStringLiteral("lumino: the running Lumino shows the new message, but %1\n").arg(error));
            return terminal::kExitNotKept;
        }
        if (outcome == RemoteRequest::Outcome::NotShown) {
            print(stderr,
                  QStringLiteral("lumino: the running Lumino took the request but does not show the sign: %1\n")
                      .arg(error));
            return terminal::kExitNotApplied;
        }
        print(stderr, QStringLiteral("lumino: the running Lumino refused the request: %1\n").arg(error));
        return terminal::kExitNotApplied;
    }
    print(stdout, message.isEmpty() ? alreadyRunsNote(platform::frontRequestHere())
                                    : QStringLiteral("lumino: the running Lumino shows the new message\n"));
    return terminal::kExitApplied;
}

// Gives a status only when another start owns the socket and `handOver` returns one; a socket that
// fails is logged and the sign runs on without it. The path recorded is `socketPath_`, not one
// asked of `channel`, so the caller has to make the channel for `socketPath()`.
std::optional<int> SecondStart::listen(platform::LocalInstanceChannel& channel, const MessageRequest& message,
                                       platform::Log& log) const
{
    if (socketPath_.isEmpty())
        return std::nullopt;
    switch (channel.listen()) {
    case platform::LocalInstanceChannel::ListenResult::Listening: {
        // Recorded first, so that the log line means later starts find it.
        QString error;
        if (!platform::InstanceRendezvous::record(dataDir_, socketPath_, &error))
            log.write(platform::lcRemote(),
                      QStringLiteral("instance channel: cannot record the socket in the data folder (%1); only starts "
                                     "with the same XDG_RUNTIME_DIR find this one")
                          .arg(error));
        log.write(platform::lcRemote(), QStringLiteral("instance channel: listening on %1").arg(socketPath_));
        break;
    }
    case platform::LocalInstanceChannel::ListenResult::AlreadyRunning:
        // Another start got there first.
        return handOver(message);
    case platform::LocalInstanceChannel::ListenResult::Failed:
        log.write(platform::lcRemote(), QStringLiteral("instance channel: %1").arg(channel.errorString()));
        break;
    }
    return std::nullopt;
}

} // namespace lumino
