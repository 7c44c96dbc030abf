// The local socket between two starts of Lumino: where it lives, who can
// open it, and that a running sign answers, applies or refuses what it gets.
// The sending side blocks, so it runs on a second thread while this one
// serves; nothing waits on the clock.

#include "RecordingGestures.h"
#include "support/TestPlatform.h"
#include "support/VirtualRunLoop.h"

#include "platform/desktop/LocalInstanceChannel.h"
#include "remote/RemoteRequest.h"
#include "remote/RemoteRequestServer.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <vector>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

using platform::LocalInstanceChannel;

namespace {

// Uses lstat(), so a link is judged by itself and not by what it points to. The 0777 mask drops
// the file type and the set-id and sticky bits. The result of lstat() is not looked at: for a
// missing path the zeroed struct yields 0, so a caller that expects few bits must check separately
// that the path exists.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// What one send() gave back, bundled so that it can cross from the sending thread in a future.
struct Sent {
    LocalInstanceChannel::SendResult result;
    QByteArray answer;
    QString error;
};

// Sends `request` from another thread while this thread serves the channel.
Sent sendWhileServing(const QString& path, const QByteArray& request)
{
    // std::launch::async is needed: a deferred task would never report ready, and the loop below
    // would spin forever. Path and request are captured by value, so the thread holds its own
    // copies.
    std::future<Sent> sent = std::async(std::launch::async, [path, request] {
        Sent s;
        // Both limits are in milliseconds, and the first is for the request being taken. They are
        // wide because they only bound a hang; a send that works returns long before.
        s.result = LocalInstanceChannel::send(path, request, &s.answer, {30000, 30000}, &s.error);
        return s;
    });
    // Polls with a zero wait instead of blocking in get(), because the channel lives on this
    // thread and can only accept, read and answer while events are processed here.
    while (sent.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return sent.get();
}

// Gives each test a runtime folder of its own, so its socket never meets that of a Lumino running
// on the same machine. The channels are locals of the test bodies and so are destroyed before the
// log, loop and folder they use.
class InstanceChannelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs with an
        // empty folder or path.
        ASSERT_TRUE(runtime.isValid());
        QString error;
        folder = LocalInstanceChannel::socketFolder(runtime.path(), &error);
        ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
        path = folder + QStringLiteral("/instance-test");
    }

    QTemporaryDir runtime;
    QString folder;
    QString path;
    RecordingLog log;
    // Owned by `loop` below, which takes it into a unique_ptr; this pointer is only kept to move
    // the time by hand and must not be deleted. It has to be declared before `loop`, whose
    // initializer reads it.
    VirtualRunLoopImplementation* clock = new VirtualRunLoopImplementation();
    platform::RunLoop loop{std::unique_ptr<platform::RunLoopImplementation>(clock)};
};

} // namespace

TEST_F(InstanceChannelTest, TheSocketLivesInAFolderOnlyTheUserCanOpen)
{
    EXPECT_EQ(folder, QDir(runtime.path()).absoluteFilePath("lumino"));
    EXPECT_EQ(modeOf(folder), mode_t(0700));

    LocalInstanceChannel channel(path, log, loop);
    ASSERT_EQ(channel.listen(), LocalInstanceChannel::ListenResult::Listening) << channel.errorString().toStdString();
    // Needed beside the check of the mode, since modeOf() gives 0 for a missing file and the next
    // line would pass without any socket.
    EXPECT_TRUE(QFileInfo(path).exists());
    // Only the bits of group and others must be clear; what the owner may do is left open.
    EXPECT_EQ(modeOf(path) & 077, mode_t(0));
}

TEST_F(InstanceChannelTest, AFolderOpenToOthersIsClosedAgain)
{
    // SetUp() has already made the folder with mode 0700, so it is opened up by hand here. The
    // second socketFolder() call must then tighten an existing folder and return the same path,
    // not just accept it or fail.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    QString error;
    EXPECT_EQ(LocalInstanceChannel::socketFolder(runtime.path(), &error), folder);
    EXPECT_EQ(modeOf(folder), mode_t(0700));
}

TEST_F(InstanceChannelTest, ALinkInPlaceOfTheFolderIsRefused)
{
    QTemporaryDir other;
    const QString runtime2 = other.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime2));
    // The link leads to a real folder of the same user, so a check that followed links would
    // accept it. The refusal has to come from looking at the link itself.
    ASSERT_TRUE(QFile::link(runtime.path(), runtime2 + "/lumino"));
    QString error;
    EXPECT_EQ(LocalInstanceChannel::socketFolder(runtime2, &error), QString());
    EXPECT_EQ(error, runtime2 + "/lumino is not a folder");
}

TEST_F(InstanceChannelTest, EachDataFolderHasItsOwnSocket)
{
    QTemporaryDir a, b;
    QString error;
    const QString pathA = LocalInstanceChannel::socketPathFor(a.path(), &error);
    // "/." is another spelling of the same folder. If it led to another socket, a second start
    // given that spelling would not find the first.
    EXPECT_EQ(pathA, LocalInstanceChannel::socketPathFor(a.path() + "/.", &error));
    EXPECT_NE(pathA, LocalInstanceChannel::socketPathFor(b.path(), &error));
    EXPECT_TRUE(QFileInfo(pathA).fileName().startsWith("instance-"));
}

TEST_F(InstanceChannelTest, ASecondListenerFindsTheFirstAndAnEndedOneIsReplaced)
{
    {
        // Both channels end with this block, and the socket file must be gone by then: the bind()
        // further down fails on a path that exists.
        LocalInstanceChannel first(path, log, loop);
        ASSERT_EQ(first.listen(), LocalInstanceChannel::ListenResult::Listening);
        LocalInstanceChannel second(path, log, loop);
        EXPECT_EQ(second.listen(), LocalInstanceChannel::ListenResult::AlreadyRunning);
    }
    // A socket file that nobody serves, as a killed instance leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The extra byte copies the terminating NUL that follows the data of a QByteArray.
    std::memcpy(address.sun_path, native.constData(), native.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // Closing a bound socket does not remove its file, so the path still exists with nobody behind
    // it. listen() must tell this from a running instance, as above, and take the path over.
    ASSERT_TRUE(QFileInfo::exists(path));
    LocalInstanceChannel again(path, log, loop);
    EXPECT_EQ(again.listen(), LocalInstanceChannel::ListenResult::Listening) << again.errorString().toStdString();

    // No file was ever made at this path. The sender must report NotRunning, which a start needs
    // to tell from a running sign that does not respond.
    Sent none = sendWhileServing(folder + "/instance-nobody", "{}");
    EXPECT_EQ(none.result, LocalInstanceChannel::SendResult::NotRunning);
}

TEST_F(InstanceChannelTest, ARunningSignAppliesARequestAndRefusesMalformedAndOverlongOnes)
{
    LocalInstanceChannel channel(path, log, loop);
    ASSERT_EQ(channel.listen(), LocalInstanceChannel::ListenResult::Listening);
    RecordingGestures gestures;
    // The server sets itself as the channel's handler when it is built, so requests are handled
    // from here on.
    lumino::RemoteRequestServer server(channel, gestures, log);

    lumino::MessageRequest message;
    message.text = QStringLiteral("Open");
    message.speed = 4.0f;
    Sent good = sendWhileServing(path, lumino::RemoteRequest::encode(message));
    ASSERT_EQ(good.result, LocalInstanceChannel::SendResult::Answered) << good.error.toStdString();
    QString error;
    EXPECT_TRUE(lumino::RemoteRequest::decodeAnswer(good.answer, &error));
    // Only the speed and text that were given reach the gestures, with the control before the
    // text. The sign is shown at the end although the request does not set `show`.
    EXPECT_EQ(gestures.steps, QStringList({"speed 4", "text Open", "enterDisplay"}));

    gestures.steps.clear();
    // A refusal is still an answer: send() reports Answered, and only decodeAnswer() tells that
    // the request was not applied.
    Sent malformed = sendWhileServing(path, "{\"version\":1,\"display\":[\"Open\"]}");
    ASSERT_EQ(malformed.result, LocalInstanceChannel::SendResult::Answered);
    EXPECT_FALSE(lumino::RemoteRequest::decodeAnswer(malformed.answer, &error));
    EXPECT_EQ(error, "\"display\" is not a string");
    EXPECT_TRUE(log.contains("remote: refused a request: \"display\" is not a string"));

    // One byte over the limit, 65537 in all. Such a request is turned away by the channel before
    // the handler sees it, so the sender gets NotTaken and no answer to decode.
    const QByteArray overlong(platform::InstanceChannel::kMaximumRequestSize + 1, 'x');
    Sent tooLong = sendWhileServing(path, overlong);
    EXPECT_EQ(tooLong.result, LocalInstanceChannel::SendResult::NotTaken);
    EXPECT_TRUE(log.contains("instance channel: refused a request longer than 65536 bytes"));
    EXPECT_TRUE(gestures.steps.isEmpty());

    // The sign still answers after what it refused.
    Sent after = sendWhileServing(path, lumino::RemoteRequest::encode(lumino::MessageRequest()));
    // An empty message is a well-formed request that changes nothing, which makes it a plain probe
    // of whether the sign still answers.
    EXPECT_EQ(after.result, LocalInstanceChannel::SendResult::Answered);
    EXPECT_TRUE(lumino::RemoteRequest::decodeAnswer(after.answer, &error));
}

// A sender that gives up before the sign takes its request (here: the sign
// serves nothing until the sender has given up) learns that the request was
// not applied, and the sign, serving again, never applies it.
TEST_F(InstanceChannelTest, ARequestItsSenderGaveUpOnIsNeverApplied)
{
    LocalInstanceChannel channel(path, log, loop);
    ASSERT_EQ(channel.listen(), LocalInstanceChannel::ListenResult::Listening);
    RecordingGestures gestures;
    lumino::RemoteRequestServer server(channel, gestures, log);

    lumino::MessageRequest late;
    late.text = QStringLiteral("Too late");
    const QByteArray request = lumino::RemoteRequest::encode(late);
    std::future<Sent> sent = std::async(std::launch::async, [this, request] {
        Sent s;
        // The connection itself succeeds, since the system queues it for a listening socket even
        // while this thread is blocked. What runs out after 200 ms is the wait for the request to
        // be taken.
        s.result = LocalInstanceChannel::send(path, request, &s.answer, {200, 30000}, &s.error);
        return s;
    });
    const Sent gaveUp = sent.get(); // this thread serves nothing meanwhile
    EXPECT_EQ(gaveUp.result, LocalInstanceChannel::SendResult::NotTaken);
    EXPECT_EQ(gaveUp.error, "it did not take the request within 0.2 s; the request was not applied");

    lumino::MessageRequest next;
    next.text = QStringLiteral("On time");
    // Serving this request also makes the channel meet the abandoned connection, which was queued
    // first. Its request may be read then, but its sender is gone and cannot confirm it.
    const Sent answered = sendWhileServing(path, lumino::RemoteRequest::encode(next));
    ASSERT_EQ(answered.result, LocalInstanceChannel::SendResult::Answered) << answered.error.toStdString();
    // The virtual clock stands still here, so the idle time cannot be what closes the connections;
    // they must end because their senders hung up. The bound on the rounds turns a connection that
    // stays open into a failed check instead of a hang.
    for (int i = 0; i < 1000 && channel.openConnectionCount() > 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(channel.openConnectionCount(), 0);
    EXPECT_EQ(gestures.steps, QStringList({"text On time", "enterDisplay"}));
}

// Connections that stop short are closed once silent for the idle time, on
// the run loop's clock: one that sends nothing, one with half a request, and
// one whose sender never confirms its request. None is applied.
TEST_F(InstanceChannelTest, SilentConnectionsAreClosedUnhandled)
{
    LocalInstanceChannel channel(path, log, loop);
    ASSERT_EQ(channel.listen(), LocalInstanceChannel::ListenResult::Listening);
    RecordingGestures gestures;
    lumino::RemoteRequestServer server(channel, gestures, log);

    // The newline ends a request, so only the third is complete. It gets the channel's "ready"
    // line, and then its sender stays silent where it should confirm.
    const QList<QByteArray> stopsShort = {"", "{\"version\":1,\"disp", "{\"version\":1,\"display\":\"Unconfirmed\"}\n"};
    // Makes 60 connections: 0 to 19 send nothing, 20 to 39 send half a request, and 40 to 59 send
    // a whole one. This is why the loops below start at 2 * kEach.
    constexpr int kEach = 20;
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    for (const QByteArray& sent : stopsShort) {
        for (int i = 0; i < kEach; ++i) {
            // Plain sockets are used instead of send(), which would go through the whole exchange
            // and could not stop halfway.
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(path);
            ASSERT_TRUE(socket->waitForConnected(30000));
            socket->write(sent);
            socket->flush();
            senders.push_back(std::move(socket));
        }
    }
    const int total = int(senders.size());
    // Served until each connection is taken and what it sent is read.
    const auto serve = [&](const std::function<bool()>& until) {
        // Bounded, so a condition that never comes true fails the test instead of hanging it.
        for (int i = 0; i < 10000 && !until(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return until();
    };
    // Waits until all 60 are accepted and the last 20 have their "ready" line. The clock has not
    // moved meanwhile, so every connection fell silent at the same virtual instant and the times
    // below are exact.
    ASSERT_TRUE(serve([&] {
        if (channel.openConnectionCount() != total)
            return false;
        for (int i = 2 * kEach; i < total; ++i)
            if (!senders[i]->canReadLine())
                return false;
        return true;
    })) << channel.openConnectionCount();
    for (int i = 2 * kEach; i < total; ++i)
        EXPECT_EQ(senders[i]->readLine(), "ready\n");

    // Stops 10 ms short of the idle time. Events are then processed so that a connection closed
    // too early would show in the count.
    clock->advanceBy(platform::InstanceChannel::kIdle - 10ms);
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(channel.openConnectionCount(), total);
    clock->advanceBy(10ms);
    // No events are processed after the clock moves, so the count must fall to 0 within the
    // advance itself.
    EXPECT_EQ(channel.openConnectionCount(), 0);
    // The senders learn that they were closed only through socket events, so these need serving
    // once more.
    EXPECT_TRUE(serve([&] {
        for (const auto& s : senders)
            if (s->state() != QLocalSocket::UnconnectedState)
                return false;
        return true;
    }));
    EXPECT_TRUE(gestures.steps.isEmpty());
    EXPECT_TRUE(log.contains("instance channel: closed a connection that sent nothing for 3 s"));

    const Sent after = sendWhileServing(path, lumino::RemoteRequest::encode(lumino::MessageRequest()));
    EXPECT_EQ(after.result, LocalInstanceChannel::SendResult::Answered) << after.error.toStdString();
}

// Many starts at once: every sender is taken and gets its own answer, and
// every request is applied exactly once.
TEST_F(InstanceChannelTest, ManySendersAtOnceAreEachAnsweredAndAppliedOnce)
{
    LocalInstanceChannel channel(path, log, loop);
    ASSERT_EQ(channel.listen(), LocalInstanceChannel::ListenResult::Listening);
    QStringList handled;
    // Sets a handler directly, without a RemoteRequestServer: the channel passes the bytes on as
    // they are and does not need them to be JSON. The handler runs while this thread processes
    // events, so `handled` needs no lock.
    channel.setHandler([&](const QByteArray& request) {
        handled << QString::fromUtf8(request);
        return QByteArray("applied ") + request;
    });
    constexpr int kSenders = 40;
    std::vector<std::future<Sent>> sent;
    for (int i = 0; i < kSenders; ++i) {
        const QByteArray request = "request " + QByteArray::number(i);
        sent.push_back(std::async(std::launch::async, [this, request] {
            Sent s;
            s.result = LocalInstanceChannel::send(path, request, &s.answer, {60000, 60000}, &s.error);
            return s;
        }));
    }
    // All futures are polled before any get(), since blocking on one sender would stop the serving
    // that all of them wait for.
    const auto allDone = [&] {
        for (auto& f : sent)
            if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return false;
        return true;
    };
    while (!allDone())
        QCoreApplication::processEvents();
    for (int i = 0; i < kSenders; ++i) {
        const Sent s = sent[i].get();
        EXPECT_EQ(s.result, LocalInstanceChannel::SendResult::Answered) << s.error.toStdString();
        // Answer i must name request i, so answers that went to the wrong connection are noticed.
        EXPECT_EQ(s.answer, "applied request " + QByteArray::number(i));
    }
    EXPECT_EQ(handled.size(), kSenders);
    // The size alone would miss one request applied twice while another is lost: with request 3
    // handled twice and request 4 never, the list still has 40 entries but only 39 distinct ones.
    EXPECT_EQ(QSet<QString>(handled.begin(), handled.end()).size(), kSenders);
}
