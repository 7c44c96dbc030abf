// The remote page's interface with a stand-in link on virtual time: the
// answers a second start gets, the blocking of an address and its end, the
// pairing deadline of a stream, a new pairing, and one state message for
// many changes.

#include "remote/RecordingGestures.h"
#include "support/RecordingServices.h"
#include "support/VirtualRunLoop.h"

#include "platform/RunLoop.h"
#include "remote/web/WebRemote.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using lumino::MessageRequest;
using lumino::web::WebRemote;
using platform::WebRequest;
using platform::WebResponse;
using namespace std::chrono_literals;

namespace {

// Takes the place of the network. Tests call the stored callbacks as if a client had acted, then
// read what was sent, pinged or closed, by stream number. Closing is only recorded and does not
// report the stream as closed, so a test that needs that calls streamClosed itself.
class FakeLink final : public platform::WebServerLink {
public:
    Callbacks callbacks;
    QList<QPair<quint64, QByteArray>> sent;
    QList<QPair<quint64, int>> closed;
    QList<quint64> pinged;
    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }
    // Listening succeeds without a socket, so no real port is taken.
    bool listen(const platform::WebEndpoint&, QString*) override { return true; }
    int port() const override { return 8088; }
    bool isSecure() const override { return false; }
    void send(quint64 stream, const QByteArray& text) override { sent.append({stream, text}); }
    void ping(quint64 stream) override { pinged.append(stream); }
    void close(quint64 stream, int code, const QString&) override { closed.append({stream, code}); }
    void stop() override {}
};

class FakeState final : public lumino::SignState {
public:
    // Both lines and all the settings are filled in, so the remote has a full state to report from
    // the start.
    MessageRequest state = [] {
        MessageRequest s;
        s.text = QStringLiteral("Open");
        s.text2 = QString();
        s.hue = 120;
        s.hue2 = 0;
        s.speed = 3;
        s.speed2 = 3;
        s.grid = 0;
        s.loop = false;
        s.show = false;
        return s;
    }();
    std::function<void()> handler;
    MessageRequest currentState() const override { return state; }
    void setChangeHandler(std::function<void()> h) override { handler = std::move(h); }
    // The text is stored before the handler runs, so a handler that reads the state at once gets
    // the new one. The check covers a change made before a handler is set.
    void change(const QString& text)
    {
        state.text = text;
        if (handler)
            handler();
    }
};

// The list is newest first, the order in which the remote is expected to pass it on.
class FakeSaved final : public lumino::SavedMessages {
public:
    QList<Message> messages = {{"20270101-100000.txt", "Newest"}, {"20131123-210400.txt", "Oldest"}};
    QList<Message> list() const override { return messages; }
    // Only an exact name matches, so a path or part of a name gives NotFound and leaves the list
    // alone.
    Removal remove(const QString& name) override
    {
        for (qsizetype i = 0; i < messages.size(); ++i)
            if (messages[i].name == name) {
                // The loop ends right here, as the removal shifts the later indexes.
                messages.removeAt(i);
                return Removal::Removed;
            }
        return Removal::NotFound;
    }
};

// 32 characters, at indexes 0 to 31; the token tests cut and change it at these ends.
const QByteArray kToken = "0123456789abcdefghijklmnopqrstuv";

// Runs the real WebRemote on fakes and a virtual clock. Time passes only when a test calls
// advanceBy, so deadlines are checked to the millisecond without waiting.
class WebRemoteTest : public ::testing::Test {
protected:
    WebRemoteTest()
    {
        auto impl = std::make_unique<VirtualRunLoopImplementation>();
        // The pointer is taken before the run loop becomes the owner, and is valid as long as the
        // loop lives.
        clock = impl.get();
        loop = std::make_unique<platform::RunLoop>(std::move(impl));
        // The lambda returns the member's present value, so a test makes a new pairing by
        // assigning token and calling pairingChanged().
        remote = std::make_unique<WebRemote>(link, gestures, state, saved, *loop, log, [this] { return token; },
                                             QHash<QByteArray, WebRemote::Asset>{{"/index.html", {"text/html", "<p>"}}});
        remote->start();
    }
    // Hands a request to the remote as the link would and returns its answer at once. The peer is
    // the address that failures are counted against.
    WebResponse call(const QByteArray& method, const QByteArray& path, const QByteArray& bearer,
                     const QByteArray& body = {}, const QString& peer = "192.168.1.30")
    {
        WebRequest r;
        r.method = method;
        r.path = path;
        r.body = body;
        r.peer = peer;
        // A null bearer sends no Authorization header at all, while a wrong one sends the header
        // with a bad token.
        if (!bearer.isNull())
            r.headers.append({"authorization", "Bearer " + bearer});
        return link.callbacks.request(r);
    }
    // A body that is not a JSON object gives an empty object, so the checks on its values fail
    // rather than crash.
    static QJsonObject json(const WebResponse& r) { return QJsonDocument::fromJson(r.body).object(); }

    FakeLink link;
    RecordingGestures gestures;
    FakeState state;
    FakeSaved saved;
    RecordingLog log;
    VirtualRunLoopImplementation* clock = nullptr;
    std::unique_ptr<platform::RunLoop> loop;
    QByteArray token = kToken;
    // Declared last and so destroyed first, while the link, the fakes and the loop it was given
    // still exist.
    std::unique_ptr<WebRemote> remote;
};

} // namespace

TEST(WebRemoteToken, AcceptsOnlyTheSameBytes)
{
    EXPECT_TRUE(WebRemote::sameToken(kToken, kToken));
    // In turn: nothing, a prefix of one byte, a prefix of 31 bytes, one byte too many, a different
    // first byte, and a last byte that differs only in case.
    for (const QByteArray& other : {QByteArray(), QByteArray("0"), kToken.left(31), kToken + "v",
                                    QByteArray(kToken).replace(0, 1, "1"), QByteArray(kToken).replace(31, 1, "V")})
        EXPECT_FALSE(WebRemote::sameToken(other, kToken)) << other.constData();
    // No token was ever made: nothing matches, not even nothing.
    EXPECT_FALSE(WebRemote::sameToken(QByteArray(), QByteArray()));
}

TEST(WebRemoteOrigin, IsTheSchemeAndTheHostTheRequestCameTo)
{
    EXPECT_TRUE(WebRemote::sameOrigin("http://192.168.1.20:8088", "192.168.1.20:8088", false));
    EXPECT_TRUE(WebRemote::sameOrigin("https://sign.local:8443", "sign.local:8443", true));
    // The host is the same, but the page came over http while the server is secure.
    EXPECT_FALSE(WebRemote::sameOrigin("http://192.168.1.20:8088", "192.168.1.20:8088", true));
    EXPECT_FALSE(WebRemote::sameOrigin("http://evil.example", "192.168.1.20:8088", false));
    // This origin begins with the right host and goes on, so comparing only the beginning would
    // accept it.
    EXPECT_FALSE(WebRemote::sameOrigin("http://192.168.1.20:8088.evil.example", "192.168.1.20:8088", false));
    // An empty host must not match an origin that has none.
    EXPECT_FALSE(WebRemote::sameOrigin("http://", "", false));
}

TEST_F(WebRemoteTest, ARequestGetsTheSecondStartsAnswersAndTheGesturesItAsks)
{
    WebResponse r = call("POST", "/api/request", kToken, R"({"version":1,"display":"Hi","grid":1,"id":"x"})");
    EXPECT_EQ(r.status, 200);
    // Compared as objects, so the order of the keys does not matter.
    EXPECT_EQ(json(r), QJsonDocument::fromJson(R"({"version":1,"ok":true,"id":"x"})").object());
    // The grid comes before the text although the request names it last, and the display is
    // entered after both.
    EXPECT_EQ(gestures.steps, QStringList({"grid 1", "text Hi", "enterDisplay"}));

    gestures.saveFailure = QStringLiteral("the disk is full");
    r = call("POST", "/api/request", kToken, R"({"version":1,"display2":"Full"})");
    // A failed save is no failure of the request: the status stays 200 and the text is shown,
    // while ok is false and the error names the line.
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(json(r).value("ok").toBool());
    EXPECT_TRUE(json(r).value("shown").toBool());
    EXPECT_EQ(json(r).value("error").toString(), "line 2's text was not saved: the disk is full");

    // Taken, but with both lines empty the sign does not show as asked.
    gestures.saveFailure.clear();
    gestures.linesEmpty = true;
    r = call("POST", "/api/request", kToken, R"({"version":1,"display":"","id":"e"})");
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(json(r), QJsonDocument::fromJson(R"({"version":1,"ok":false,"shown":false,"id":"e",)"
                                               R"("error":"there is no text to show: both lines are empty"})")
                           .object());
    // The gesture was still made; the refusal comes from its outcome and not from a check
    // beforehand.
    EXPECT_EQ(gestures.steps.last(), "enterDisplay");
    gestures.linesEmpty = false;

    // Emptied so that the check below sees only what the next request does.
    gestures.steps.clear();
    // The text is valid and the speed is not. Nothing may happen, so the whole request is checked
    // before the first gesture.
    r = call("POST", "/api/request", kToken, R"({"version":1,"display":"Hi","speed":"fast"})");
    EXPECT_EQ(r.status, 400);
    EXPECT_FALSE(json(r).value("ok").toBool());
    EXPECT_TRUE(gestures.steps.isEmpty());
}

TEST_F(WebRemoteTest, TheSavedMessagesAreListedAndOneIsDeletedByItsListedNameOnly)
{
    WebResponse r = call("GET", "/api/messages", kToken);
    // The raw bytes are compared here, so the order of the messages and of the keys counts.
    EXPECT_EQ(r.body, R"({"messages":[{"name":"20270101-100000.txt","text":"Newest"},)"
                      R"({"name":"20131123-210400.txt","text":"Oldest"}]})");
    // The encoded slash is not turned into a path; the name is simply not in the list.
    EXPECT_EQ(call("DELETE", "/api/messages/..%2Fweb-token", kToken).status, 404);
    EXPECT_EQ(call("DELETE", "/api/messages/20131123-210400.txt", kToken).status, 200);
    ASSERT_EQ(saved.messages.size(), 1);
    EXPECT_EQ(saved.messages[0].text, "Newest");
}

TEST_F(WebRemoteTest, TenFailuresWithinAMinuteBlockTheAddressForAMinute)
{
    // Nine failures, and a tenth a minute later, do not block.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(call("GET", "/api/state", "wrong").status, 401);
    // The first nine failures leave the window here, so the next failure counts as one and not as
    // the tenth.
    clock->advanceBy(WebRemote::kFailureWindow);
    EXPECT_EQ(call("GET", "/api/state", "wrong").status, 401);
    // A success does not clear the count. One failure before it and nine after it make ten; had it
    // been cleared, the nine would not block.
    EXPECT_EQ(call("GET", "/api/state", kToken).status, 200);
    // Requests without a token count as failures too. The one that completes the ten still gets
    // 401, and the block shows from the next request on.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(call("GET", "/api/state", QByteArray()).status, 401) << i;
    // Even the right token is refused during the block, so a guesser learns nothing from a hit.
    EXPECT_EQ(call("GET", "/api/state", kToken).status, 429);
    // Only the one address is blocked.
    EXPECT_EQ(call("GET", "/api/state", kToken, {}, "192.168.1.31").status, 200);
    EXPECT_TRUE(gestures.steps.isEmpty());
    clock->advanceBy(59s);
    EXPECT_EQ(call("POST", "/api/request", kToken, R"({"version":1,"show":true})").status, 429);
    EXPECT_TRUE(gestures.steps.isEmpty());
    // The block ends 60 seconds after it began, although a request was refused at 59, so trying
    // during the block does not prolong it.
    clock->advanceBy(1s);
    EXPECT_EQ(call("GET", "/api/state", kToken).status, 200);
    EXPECT_FALSE(log.contains(QString::fromLatin1(kToken)));
}

TEST_F(WebRemoteTest, AStreamThatGivesNoTokenInTimeIsClosed)
{
    link.callbacks.streamOpened(1, "192.168.1.30");
    // Just short of the deadline the stream must still be open; the last 10 ms reach it exactly.
    clock->advanceBy(WebRemote::kPairingDeadline - 10ms);
    EXPECT_TRUE(link.closed.isEmpty());
    clock->advanceBy(10ms);
    EXPECT_EQ(link.closed, (QList<QPair<quint64, int>>{{1, WebRemote::kClosePairingDeadline}}));
}

TEST_F(WebRemoteTest, APairedStreamGetsTheStateOnceForManyChangesAndLosesAccessOnANewPairing)
{
    link.callbacks.streamOpened(1, "192.168.1.30");
    link.callbacks.streamOpened(2, "192.168.1.31");
    // The token comes as the stream's first message. It pairs the stream, which gets the current
    // state at once, without waiting for a change.
    link.callbacks.streamMessage(1, R"({"token":")" + kToken + R"("})");
    ASSERT_EQ(link.sent.size(), 1);
    // The sent text is wrapped as the body of an answer so that json() can read it.
    EXPECT_EQ(json({200, {}, {}, link.sent[0].second}).value("display").toString(), "Open");
    state.change("A");
    state.change("AB");
    // Both changes fall within one delay, so a single message goes out, with the text as it is
    // when the delay ends.
    clock->advanceBy(WebRemote::kStateDelay);
    ASSERT_EQ(link.sent.size(), 2);
    EXPECT_EQ(link.sent[1].first, 1u); // stream 2 is not paired
    EXPECT_EQ(json({200, {}, {}, link.sent[1].second}).value("display").toString(), "AB");
    // Long enough for the pairing deadline to pass, which ends stream 2 and leaves the paired
    // stream 1 alone.
    clock->advanceBy(10s);
    EXPECT_TRUE(link.closed.contains({2, WebRemote::kClosePairingDeadline}));
    EXPECT_FALSE(link.closed.contains({1, WebRemote::kClosePairingDeadline}));

    remote->pairingChanged(); // the same token: nothing ends
    EXPECT_FALSE(link.closed.contains({1, WebRemote::kCloseNotPaired}));
    // As long as the old token, so it is the content that makes the difference.
    token = "a-new-token-of-thirty-two-bytes!";
    remote->pairingChanged();
    EXPECT_TRUE(link.closed.contains({1, WebRemote::kCloseNotPaired}));
    // The old token stops working for plain requests as well as for streams.
    EXPECT_EQ(call("GET", "/api/state", kToken).status, 401);
}

TEST_F(WebRemoteTest, OnlyThePagesResourcesAreServedAndEveryAnswerHasTheSafetyHeaders)
{
    // The page itself needs no token, and the root path gives the asset stored as /index.html.
    const WebResponse page = call("GET", "/", QByteArray());
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>");
    // Paths are matched as they stand against the known assets, so a path with dots in it is not
    // resolved to one.
    for (const QByteArray& path : {QByteArray("/index.html/.."), QByteArray("/web-token"), QByteArray("/../index.html")})
        EXPECT_EQ(call("GET", path, QByteArray()).status, 404) << path.constData();
    // One answer of each kind: the page, a successful call, a refused token and an unknown path.
    // Errors must carry the headers too.
    for (const WebResponse& r : {page, call("GET", "/api/state", kToken), call("GET", "/api/state", "x"),
                                 call("GET", "/nothing", QByteArray())}) {
        QStringList names;
        for (const auto& [name, value] : r.headers)
            names << QString::fromLatin1(name);
        for (const char* wanted : {"Content-Security-Policy", "X-Content-Type-Options", "Referrer-Policy",
                                   "Cache-Control", "X-Frame-Options"})
            EXPECT_TRUE(names.contains(wanted)) << wanted;
    }
}

TEST_F(WebRemoteTest, APairedStreamThatAnswersNoPingsIsClosedAndOneThatAnswersStays)
{
    for (quint64 id : {1, 2}) {
        link.callbacks.streamOpened(id, "192.168.1.30");
        link.callbacks.streamMessage(id, R"({"token":")" + kToken + R"("})");
    }
    // One interval after pairing both streams are pinged, and only stream 2 answers.
    clock->advanceBy(WebRemote::kPingInterval);
    // Sorted because the order in which streams are pinged is not part of the promise.
    std::sort(link.pinged.begin(), link.pinged.end());
    EXPECT_EQ(link.pinged, (QList<quint64>{1, 2}));
    link.callbacks.streamPong(2);
    clock->advanceBy(WebRemote::kPingInterval - 10ms);
    // Stream 2 is heard from 10 ms before the second interval ends, so its silence starts anew.
    link.callbacks.streamPong(2);
    clock->advanceBy(10ms);
    // Stream 1 has not been heard from for two intervals.
    EXPECT_EQ(link.closed, (QList<QPair<quint64, int>>{{1, WebRemote::kCloseGone}}));
    // The fake link does not report the end of a stream it was told to close, so the test does.
    link.callbacks.streamClosed(1);
    link.pinged.clear();
    // At three intervals stream 2 has been silent for one interval and 10 ms, less than the two
    // that close a stream, so it is pinged and stays.
    clock->advanceBy(WebRemote::kPingInterval);
    EXPECT_EQ(link.pinged, QList<quint64>{2});
    EXPECT_EQ(link.closed.size(), 1);
}
