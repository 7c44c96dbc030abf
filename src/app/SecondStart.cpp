/*
 * Hands a message to the Lumino that already runs for the same data folder and turns the answer
 * into an exit status, or takes up listening when none runs. The constructor works out the socket
 * path once, and with an empty path handOver and listen both return at once. An empty optional
 * tells the caller to go on starting, while a value is the status to exit with. Call handOver
 * first: listen falls back on it when another start has taken the socket in between.
 */
#include "SecondStart.h"

#include "app/AlreadyRunsNote.h"
#include "app/Terminal.h"
#include "platform/Log.h"
#include "platform/desktop/LocalInstanceChannel.h"
#include "remote/RemoteRequest.h"

namespace lumino {

using terminal::print;

SecondStart::SecondStart(const QString& dataDir)
{
    QString error;
    socketPath_ = platform::LocalInstanceChannel::socketPathFor(dataDir, &error);
    if (socketPath_.isEmpty())
        print(stderr, QStringLiteral("lumino: a second start cannot reach this one: %1\n").arg(error));
}

std::optional<int> SecondStart::handOver(const MessageRequest& message) const
{
    if (socketPath_.isEmpty())
        return std::nullopt;
    QByteArray answer;
    QString error;
    switch (platform::LocalInstanceChannel::send(socketPath_, RemoteRequest::encode(message), &answer, {}, &error)) {
    // Finding no running instance is no error: nothing is printed, and the caller starts up
    // itself.
    case platform::LocalInstanceChannel::SendResult::NotRunning:
        return std::nullopt;
    case platform::LocalInstanceChannel::SendResult::NotTaken:
    case platform::LocalInstanceChannel::SendResult::Failed:
        print(stderr, QStringLiteral("lumino: cannot reach the Lumino that runs for this data folder: %1\n").arg(error));
        return terminal::kExitNotApplied;
    // The request may have arrived, so the status differs from the one above. The error follows
    // the subject directly and has to read as the rest of the sentence.
    case platform::LocalInstanceChannel::SendResult::NoAnswer:
        print(stderr, QStringLiteral("lumino: the Lumino that runs for this data folder %1\n").arg(error));
        return terminal::kExitNotKept;
    case platform::LocalInstanceChannel::SendResult::Answered:
        break;
    }
    RemoteRequest::Outcome outcome;
    // A false result covers two cases, and outcome tells them apart: shown but not saved, or
    // refused.
    if (!RemoteRequest::decodeAnswer(answer, &error, &outcome)) {
        if (outcome == RemoteRequest::Outcome::ShownNotSaved) {
            print(stderr, QStringLiteral("lumino: the running Lumino shows the new message, but %1\n").arg(error));
            return terminal::kExitNotKept;
        }
        print(stderr, QStringLiteral("lumino: the running Lumino refused the request: %1\n").arg(error));
        return terminal::kExitNotApplied;
    }
    print(stdout, message.isEmpty() ? alreadyRunsNote(platform::frontRequestHere())
                                    : QStringLiteral("lumino: the running Lumino shows the new message\n"));
    return terminal::kExitApplied;
}

std::optional<int> SecondStart::listen(platform::LocalInstanceChannel& channel, const MessageRequest& message,
                                       platform::Log& log) const
{
    if (socketPath_.isEmpty())
        return std::nullopt;
    switch (channel.listen()) {
    case platform::LocalInstanceChannel::ListenResult::Listening:
        log.write(platform::lcRemote(), QStringLiteral("instance channel: listening on %1").arg(socketPath_));
        break;
    case platform::LocalInstanceChannel::ListenResult::AlreadyRunning:
        // Another start got there first.
        return handOver(message);
    // This start still goes on, just without hearing from later ones.
    case platform::LocalInstanceChannel::ListenResult::Failed:
        log.write(platform::lcRemote(), QStringLiteral("instance channel: %1").arg(channel.errorString()));
        break;
    }
    return std::nullopt;
}

} // namespace lumino
