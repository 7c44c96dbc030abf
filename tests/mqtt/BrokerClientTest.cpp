// A sign on a broker, with a stand-in link: what it subscribes to, how it
// applies and answers requests, when it publishes its state, and what it
// says when the broker is away.

#include "FakeBrokerLink.h"
#include "remote/RecordingGestures.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/InstanceChannel.h"
#include "remote/RemoteRequest.h"
#include "remote/ViewControllerGestures.h"
#include "remote/ViewControllerSignState.h"
#include "remote/mqtt/BrokerClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using lumino::MessageRequest;
using lumino::RemoteRequest;
using lumino::mqtt::BrokerClient;
using lumino::mqtt::BrokerSettings;
using namespace std::chrono_literals;

namespace {

// The sign's state as a stand-in: a request describing it, changed by hand.
class FakeSignState final : public lumino::SignState {
public:
    // The two lines start with different values, and the second text is empty, so the exact
    // payload in the connect test shows which field went where.
    FakeSignState()
    {
        state.text = QStringLiteral("Open");
        state.text2 = QString();
        state.hue = 120;
        state.hue2 = 0;
        state.speed = 3.5f;
        state.speed2 = 3;
        state.grid = 0;
        state.loop = false;
        state.show = false;
    }
    MessageRequest currentState() const override { return state; }
    void setChangeHandler(std::function<void()> h) override { handler = std::move(h); }
    // Tells the client that something may have changed, without saying what. The tests edit state
    // first, or leave it alone to signal a change that changed nothing. Does nothing while no
    // handler is set.
    void change()
    {
        if (handler)
            handler();
    }
    MessageRequest state;
    std::function<void()> handler;
};

BrokerSettings settings()
{
    BrokerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1883;
    s.prefix = QStringLiteral("lumino/hall");
    s.groups = {QStringLiteral("lobby")};
    return s;
}

// Bundles a client with what it works on. Members are built in order of declaration and destroyed
// in reverse, so client, whose constructor is given the others, has to stay last.
struct ClientFixture {
    TestPlatform platform;
    FakeBrokerLink link;
    RecordingGestures gestures;
    FakeSignState state;
    BrokerClient client{link, gestures, state, *platform.runLoop, platform.log, settings()};

    // Starts the client but leaves it unconnected: a test calls link.connect() itself, and can set
    // discovery or let a failure come first.
    ClientFixture()
    {
        QString error;
        EXPECT_TRUE(client.start(QStringLiteral("pw"), &error));
    }
    // Without an answer so far this gives an empty object, so a check of its "id" fails instead of
    // last() being called on an empty list.
    QJsonObject lastResult() const
    {
        const QList<QByteArray> results = link.on("lumino/hall/result");
        return results.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(results.last()).object();
    }
};

} // namespace

TEST(BrokerClientTest, OnConnectItSubscribesSaysOnlineAndPublishesItsState)
{
    ClientFixture f;
    EXPECT_EQ(f.link.endpoint.willTopic, "lumino/hall/availability");
    EXPECT_EQ(f.link.endpoint.willPayload, "offline");
    EXPECT_EQ(f.link.endpoint.willRetain, platform::Retain::Yes);
    EXPECT_FALSE(f.link.endpoint.cleanSession) << "requests sent while the sign is away must wait for it";
    EXPECT_EQ(f.link.endpoint.clientId, BrokerSettings::clientId("lumino/hall"));
    EXPECT_EQ(f.link.endpoint.password, "pw");

    f.client.setDiscovery({{"homeassistant/x/config", "{}", true}});
    f.link.connect();
    EXPECT_EQ(f.link.subscribed, QStringList({"lumino/hall/set qos1", "lumino/group/lobby/set qos1"}));
    ASSERT_EQ(f.link.published.size(), 3);
    EXPECT_EQ(f.link.published[0].topic, "homeassistant/x/config");
    EXPECT_EQ(f.link.published[1].topic, "lumino/hall/availability");
    EXPECT_EQ(f.link.published[1].payload, "online");
    EXPECT_EQ(f.link.published[1].retain, platform::Retain::Yes);
    EXPECT_EQ(f.link.published[2].topic, "lumino/hall/state");
    EXPECT_EQ(f.link.published[2].payload,
              R"({"version":1,"display":"Open","display2":"","hue":120,"hue2":0,"speed":3.5,"speed2":3,"grid":0,"loop":false,"beep":false,"show":false})");
    EXPECT_EQ(f.link.published[2].retain, platform::Retain::Yes);

    // After a reconnection the state goes out again, even unchanged: the
    // broker may have lost what it kept.
    f.link.fail("the connection to the broker was lost");
    f.link.connect();
    EXPECT_EQ(f.link.on("lumino/hall/state").size(), 2);

    f.client.stop();
    EXPECT_TRUE(f.link.stopped);
}

TEST(BrokerClientTest, AQuitSaysOfflineBeforeItCloses)
{
    ClientFixture f;
    f.link.connect();
    // A broker does not send the will after a proper disconnect, so the client has to publish
    // "offline" itself, as its last message.
    f.client.stop();
    ASSERT_FALSE(f.link.published.isEmpty());
    EXPECT_EQ(f.link.published.last().topic, "lumino/hall/availability");
    EXPECT_EQ(f.link.published.last().payload, "offline");
    EXPECT_EQ(f.link.published.last().retain, platform::Retain::Yes);
    EXPECT_TRUE(f.link.stopped);
}

TEST(BrokerClientTest, ChangesAreCoalescedAndAnUnchangedStateIsNotPublishedAgain)
{
    ClientFixture f;
    f.link.connect();
    ASSERT_EQ(f.link.on("lumino/hall/state").size(), 1);

    f.state.state.hue = 200;
    f.state.change();
    f.state.state.speed = 5;
    f.state.change();
    f.state.change();
    EXPECT_EQ(f.link.on("lumino/hall/state").size(), 1) << "not before the short delay";
    // Three calls to change() around two edits end in one message: the count goes from 1 at
    // connection to 2. The speed was edited after the first call and is still in it, so the
    // message holds the state as it is when the delay ends.
    f.platform.clock().advanceBy(BrokerClient::kStateDelay);
    ASSERT_EQ(f.link.on("lumino/hall/state").size(), 2);
    EXPECT_TRUE(f.link.on("lumino/hall/state").last().contains(R"("hue":200,"hue2":0,"speed":5,)"));

    // A change that leaves the state as it was sends nothing.
    f.state.change();
    f.platform.clock().advanceBy(1s);
    EXPECT_EQ(f.link.on("lumino/hall/state").size(), 2);
    // An unchanged state must not leave a timer running either.
    EXPECT_EQ(f.platform.runLoop->pendingTimerCount(), 0);
}

TEST(BrokerClientTest, ARequestWithAnIdIsAppliedOnceAndAnsweredEachTime)
{
    ClientFixture f;
    f.link.connect();
    const QByteArray request = R"({"version":1,"id":"r-1","display":"Back soon","show":false})";
    f.link.deliver("lumino/group/lobby/set", request);
    // "show":false adds no step here, so the text is the only gesture.
    EXPECT_EQ(f.gestures.steps, QStringList({"text Back soon"}));
    EXPECT_EQ(f.lastResult(), QJsonObject({{"version", 1}, {"id", "r-1"}, {"ok", true}}));

    // Delivered again (at least once): answered, not applied again.
    f.link.deliver("lumino/group/lobby/set", request);
    f.link.deliver("lumino/hall/set", request);
    EXPECT_EQ(f.gestures.steps, QStringList({"text Back soon"}));
    // One answer for the first delivery and one for each repeat. The topics share one memory of
    // ids: "r-1" came first on the group topic and is recognised on the sign's own.
    EXPECT_EQ(f.link.on("lumino/hall/result").size(), 3);
    EXPECT_TRUE(f.platform.log.contains("mqtt: request \"r-1\" on lumino/group/lobby/set came again; it was applied once"));

    // A request without an id is applied and gets no answer.
    f.link.deliver("lumino/hall/set", R"({"version":1,"grid":2})");
    // "grid" alone ends in enterDisplay, though the request does not name "show".
    EXPECT_EQ(f.gestures.steps.last(), "enterDisplay");
    EXPECT_EQ(f.link.on("lumino/hall/result").size(), 3);

    // The id is the sender's: quoted, it cannot write a line of its own.
    const QByteArray forged = R"({"version":1,"id":"x\nlumino: mqtt: applied","grid":1})";
    // The raw string keeps \n as two characters, which JSON then decodes to a real line break in
    // the id. Two deliveries are needed, because the entry that quotes the id is the one for a
    // repeat.
    f.link.deliver("lumino/hall/set", forged);
    f.link.deliver("lumino/hall/set", forged);
    EXPECT_TRUE(f.platform.log.contains(R"(mqtt: request "x\nlumino: mqtt: applied" on lumino/hall/set came again)"))
        << f.platform.log.lines.join('|').toStdString();
    for (const QString& line : f.platform.log.lines)
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
}

// An automation with a fixed id sends it again and again: each new run is
// applied, whether it asks for something else or for the same thing once
// the sign has changed; never an "ok" for something not done.
TEST(BrokerClientTest, AnIdUsedAgainForANewRequestIsAppliedAsNew)
{
    struct Step {
        QByteArray payload;
        // Changed at the window before the request comes.
        QString changedTo;
        bool applied;
        QString logged;
    };
    const QByteArray door = R"({"version":1,"id":"doorbell","display":"Someone is at the door"})";
    const QList<Step> steps = {
        {door, "", true, "mqtt: applied a request on lumino/hall/set"},
        {door, "", false, "mqtt: request \"doorbell\" on lumino/hall/set came again; it was applied once"},
        {R"({"version":1,"id":"doorbell","display":"Parcel at the door"})", "", true,
         "mqtt: request \"doorbell\" on lumino/hall/set reuses the id of an earlier, different request; applied as a "
         "new one"},
        {door, "", true, "reuses the id of an earlier, different request"},
        {door, "Typed at the window", true, "mqtt: applied a request on lumino/hall/set"},
    };
    ClientFixture f;
    f.link.connect();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.payload.toStdString() + " after " + step.changedTo.toStdString());
        if (!step.changedTo.isEmpty()) {
            f.state.state.text = step.changedTo;
            f.state.change();
        }
        const qsizetype appliedBefore = f.gestures.steps.size();
        const qsizetype answersBefore = f.link.on("lumino/hall/result").size();
        f.platform.log.lines.clear();
        f.link.deliver("lumino/hall/set", step.payload);
        EXPECT_EQ(f.gestures.steps.size() > appliedBefore, step.applied) << f.gestures.steps.join('|').toStdString();
        EXPECT_EQ(f.link.on("lumino/hall/result").size(), answersBefore + 1) << "answered each time";
        EXPECT_EQ(f.lastResult(), QJsonObject({{"version", 1}, {"id", "doorbell"}, {"ok", true}}));
        EXPECT_TRUE(f.platform.log.contains(step.logged)) << f.platform.log.lines.join('\n').toStdString();
    }
}

// Without an id, the same request again is a second delivery while the
// sign still shows what the first left it showing, and a wish to see it
// again once something changed it.
TEST(BrokerClientTest, ARequestWithoutAnIdIsAppliedAgainOnlyOnceTheSignChanged)
{
    ClientFixture f;
    f.link.connect();
    const QByteArray request = R"({"version":1,"display":"Dinner is ready"})";
    f.link.deliver("lumino/group/lobby/set", request);
    ASSERT_EQ(f.gestures.steps.count("text Dinner is ready"), 1);

    // The same body on another topic still counts as a repeat: what matters is what is asked, not
    // where it arrived.
    f.link.deliver("lumino/hall/set", request);
    EXPECT_EQ(f.gestures.steps.count("text Dinner is ready"), 1);
    EXPECT_TRUE(f.platform.log.contains("mqtt: a request on lumino/hall/set came again while the sign shows what it "
                                        "asked for; not applied again"));

    // Another request in between: the first one is new again.
    f.link.deliver("lumino/hall/set", R"({"version":1,"grid":1})");
    f.link.deliver("lumino/hall/set", request);
    EXPECT_EQ(f.gestures.steps.count("text Dinner is ready"), 2);

    // Someone changed the sign at the window: the same request puts it back.
    f.state.state.text = QStringLiteral("Typed at the window");
    // The recorded gestures have no link to the state, so the test edits the state itself and then
    // reports the change.
    f.state.change();
    f.link.deliver("lumino/hall/set", request);
    EXPECT_EQ(f.gestures.steps.count("text Dinner is ready"), 3);
}

TEST(BrokerClientTest, ShownButNotSavedIsAnsweredAsSuch)
{
    ClientFixture f;
    f.link.connect();
    // Saving fails while the text is still shown, so "ok" is false and "shown" is true: the sender
    // learns that the sign changed but the text was not saved.
    f.gestures.saveFailure = QStringLiteral("No space left on device");
    f.link.deliver("lumino/hall/set", R"({"version":1,"id":"a","display":"Hi"})");
    const QJsonObject result = f.lastResult();
    EXPECT_EQ(result.value("ok"), false);
    EXPECT_EQ(result.value("shown"), true);
    EXPECT_EQ(result.value("id"), "a");
    EXPECT_EQ(result.value("error"), "line 1's text was not saved: No space left on device");
}

TEST(BrokerClientTest, ASignThatDoesNotShowAsAskedIsAnsweredAsSuch)
{
    ClientFixture f;
    f.link.connect();
    f.gestures.linesEmpty = true;
    f.link.deliver("lumino/hall/set", R"({"version":1,"id":"e","display":""})");
    EXPECT_EQ(f.lastResult(), QJsonDocument::fromJson(R"({"version":1,"id":"e","ok":false,"shown":false,)"
                                                      R"("error":"there is no text to show: both lines are empty"})")
                                  .object());
    EXPECT_TRUE(f.platform.log.contains("mqtt: applied a request on lumino/hall/set, but there is no text to show: "
                                        "both lines are empty"));
}

TEST(BrokerClientTest, BadPayloadsAreRefusedLoggedAndNeverAppliedInPart)
{
    struct Case {
        QByteArray payload;
        QString logged;
        // The id the answer carries; empty: no answer.
        QString id;
    };
    const QByteArray overLimit = QByteArray(R"({"version":1,"id":"big","display":")")
        + QByteArray(platform::InstanceChannel::kMaximumRequestSize, 'x') + "\"}";
    const QList<Case> cases = {
        {"hello", "mqtt: refused a request on lumino/hall/set: not JSON (illegal value)", ""},
        {"{\"version\":1,\"id\":\"u\",\"display\":\"\xff\"}", "mqtt: refused a request on lumino/hall/set: not valid UTF-8",
         "u"},
        {"{\"version\":1,\"display\":\"\xff\"}", "mqtt: refused a request on lumino/hall/set: not valid UTF-8", ""},
        {overLimit, "mqtt: refused a request on lumino/hall/set: longer than 65536 bytes", "big"},
        {R"({"version":1,"id":"cut","display":"Op)", "mqtt: refused a request on lumino/hall/set: not JSON", "cut"},
        {R"({"version":1,"id":"k","display":"Open","colour":"red"})",
         "mqtt: refused a request on lumino/hall/set: unknown key \"colour\"", "k"},
        {"{\"version\":1,\"id\":\"n\",\"x\\nlumino: mqtt: applied a request\\u001b[2K\":1}",
         "mqtt: refused a request on lumino/hall/set: unknown key \"x\\nlumino: mqtt: applied a request\\u001b[2K\"",
         "n"},
        {R"({"version":1,"id":"t","loop":true,"speed":"fast"})",
         "mqtt: refused a request on lumino/hall/set: \"speed\" is not a number", "t"},
        {R"({"version":1,"id":7,"display":"Open"})",
         "mqtt: refused a request on lumino/hall/set: \"id\" is not a string of 1 to 128 characters", ""},
        {QByteArray(R"({"version":1,"display":"x","id":")") + QByteArray(129, 'i') + "\"}",
         "mqtt: refused a request on lumino/hall/set: \"id\" is not a string of 1 to 128 characters", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.left(60).toStdString());
        ClientFixture f;
        f.link.connect();
        const int before = int(f.link.published.size());
        f.link.deliver("lumino/hall/set", c.payload);
        EXPECT_TRUE(f.gestures.steps.isEmpty());
        EXPECT_TRUE(f.platform.log.contains(c.logged)) << f.platform.log.lines.join('\n').toStdString();
        EXPECT_EQ(f.platform.log.categories.last(), "lumino.remote");
        // What a request says never makes a log line of its own.
        EXPECT_FALSE(f.platform.log.lines.last().contains(u'\n'));
        EXPECT_FALSE(f.platform.log.lines.last().contains(QChar(0x1b)));
        if (c.id.isEmpty()) {
            EXPECT_EQ(f.link.published.size(), before);
        } else {
            EXPECT_EQ(f.lastResult().value("id"), c.id);
            EXPECT_EQ(f.lastResult().value("ok"), false);
        }
    }
}

TEST(BrokerClientTest, ARetainedRequestIsNotAppliedAgainAtEachConnection)
{
    ClientFixture f;
    f.link.connect();
    // The last argument marks the message as retained. A broker hands a retained message to each
    // new subscription, so applying it could bring back the old text at a reconnection.
    f.link.deliver("lumino/hall/set", R"({"version":1,"display":"Old"})", true);
    EXPECT_TRUE(f.gestures.steps.isEmpty());
    EXPECT_TRUE(f.platform.log.contains("mqtt: ignored a retained request on lumino/hall/set"));
}

// A request queued for the sign while it was away comes right after the
// connection, before the broker confirms the subscriptions; aedes hands it
// over with its retain flag still set. It is new, and applied; the
// broker's stored copy, after the confirmation, is not.
TEST(BrokerClientTest, ARetainedRequestBeforeTheSubscriptionIsConfirmedIsAQueuedOneAndApplied)
{
    ClientFixture f;
    f.link.connectUnconfirmed();
    const QByteArray queued = R"({"version":1,"display":"Sent while away"})";
    f.link.deliver("lumino/hall/set", queued, true);
    EXPECT_EQ(f.gestures.steps.count("text Sent while away"), 1) << f.gestures.steps.join('|').toStdString();
    f.link.confirm("lumino/hall/set");
    f.link.deliver("lumino/hall/set", queued, true);
    EXPECT_EQ(f.gestures.steps.count("text Sent while away"), 1);
    EXPECT_TRUE(f.platform.log.contains("mqtt: ignored a retained request on lumino/hall/set"));
    // A group's subscription is confirmed on its own.
    f.link.deliver("lumino/group/lobby/set", R"({"version":1,"display":"Lobby"})", true);
    EXPECT_EQ(f.gestures.steps.count("text Lobby"), 1);

    // The next connection confirms afresh.
    f.link.fail("the connection to the broker was lost");
    f.link.connectUnconfirmed();
    f.link.deliver("lumino/hall/set", R"({"version":1,"display":"Also while away"})", true);
    EXPECT_EQ(f.gestures.steps.count("text Also while away"), 1);
}

// The broker keeps the subscriptions of an earlier run, when the sign was
// in another group: that group's requests are not the sign's any more.
TEST(BrokerClientTest, ARequestForAGroupTheSignLeftIsIgnoredAndItsSubscriptionEnded)
{
    ClientFixture f;
    f.link.connect();
    for (const QString& topic : {QStringLiteral("lumino/group/shop/set"), QStringLiteral("lumino/other/set")}) {
        SCOPED_TRACE(topic.toStdString());
        f.link.deliver(topic, R"({"version":1,"id":"x","display":"Not for this sign"})");
        EXPECT_TRUE(f.gestures.steps.isEmpty());
        EXPECT_TRUE(f.link.unsubscribed.contains(topic));
        EXPECT_TRUE(f.platform.log.contains("mqtt: ignored a request on " + topic + ": not one of this sign's topics"));
    }
    // Both requests had an id, which would earn an answer on the sign's own topics. Here the sign
    // stays silent, because the requests were not meant for it.
    EXPECT_TRUE(f.link.on("lumino/hall/result").isEmpty());

    // Its own groups and topic it still takes.
    f.link.deliver("lumino/group/lobby/set", R"({"version":1,"display":"Lobby"})");
    f.link.deliver("lumino/hall/set", R"({"version":1,"display":"Hall"})");
    EXPECT_EQ(f.platform.log.lines.filter("mqtt: applied a request on").size(), 2);
    // Still the two from the loop: taking requests on its own topics ended no subscription.
    EXPECT_EQ(f.link.unsubscribed.size(), 2);
}

TEST(BrokerClientTest, AnOutageIsLoggedOnceNotAtEachTry)
{
    ClientFixture f;
    // The same failure three times must leave one entry. The wording depends on what came before:
    // "cannot connect" when there had been no connection yet, "lost the broker" when there had.
    f.link.fail("Connection refused");
    f.link.fail("Connection refused");
    f.link.fail("Connection refused");
    EXPECT_EQ(f.platform.log.lines.filter("cannot connect to 127.0.0.1:1883: Connection refused").size(), 1)
        << f.platform.log.lines.join('\n').toStdString();
    f.link.connect();
    f.link.fail("the connection to the broker was lost");
    f.link.fail("Connection refused");
    EXPECT_EQ(f.platform.log.lines.filter("lost the broker at 127.0.0.1:1883").size(), 1);
    f.link.connect();
    EXPECT_TRUE(f.platform.log.contains("mqtt: connected again to 127.0.0.1:1883"));
    // "pw" is the password the fixture starts the client with.
    EXPECT_FALSE(f.platform.log.lines.join('\n').contains("pw")) << "no password in the log";
}

// The broker was down, and is up now but refuses the password: the log
// says the new reason, once, instead of keeping the first one.
TEST(BrokerClientTest, AnOutageWhoseReasonChangesIsLoggedAgainOnce)
{
    ClientFixture f;
    const QString refused = "the broker refused the connection: Connection Refused: not authorised";
    for (const QString& why : {QStringLiteral("Connection refused"), QStringLiteral("Connection refused"), refused,
                               refused, refused})
        f.link.fail(why);
    EXPECT_EQ(f.platform.log.lines.filter("mqtt: cannot connect to 127.0.0.1:1883: Connection refused").size(), 1);
    EXPECT_EQ(f.platform.log.lines.filter("mqtt: still no connection to 127.0.0.1:1883, now: " + refused).size(), 1)
        << f.platform.log.lines.join('\n').toStdString();
    EXPECT_EQ(f.platform.log.lines.size(), 3) << f.platform.log.lines.join('\n').toStdString();
}

// Clearing a retained request (an empty retained message) is not a request.
TEST(BrokerClientTest, AnEmptyMessageIsNoRequestAndNoRefusal)
{
    for (const bool retained : {false, true}) {
        ClientFixture f;
        f.link.connect();
        f.link.deliver("lumino/hall/set", QByteArray(), retained);
        EXPECT_TRUE(f.gestures.steps.isEmpty());
        EXPECT_TRUE(f.link.on("lumino/hall/result").isEmpty());
        EXPECT_FALSE(f.platform.log.lines.join('\n').contains("refused")) << f.platform.log.lines.join('\n').toStdString();
        EXPECT_TRUE(f.platform.log.contains("mqtt: an empty message on lumino/hall/set (a retained request cleared); "
                                            "nothing to apply"));
    }
}

// The real main screen: a change a person makes, and one a request makes,
// both reach the state topic.
TEST(BrokerClientTest, TheStateFollowsTheRealMainScreen)
{
    MainScreenHarness screen;
    screen.start();
    lumino::ViewController& vc = *screen.controller;
    lumino::ViewControllerGestures gestures(vc);
    lumino::ViewControllerSignState state(vc.signModel());
    FakeBrokerLink link;
    BrokerClient client(link, gestures, state, *screen.platform.runLoop, screen.platform.log, settings());
    QString error;
    ASSERT_TRUE(client.start(QString(), &error));
    link.connect();
    const auto lastState = [&] { return QJsonDocument::fromJson(link.on("lumino/hall/state").last()).object(); };
    EXPECT_EQ(lastState().value("display"), vc.subScrollingLabel->text());
    EXPECT_EQ(lastState().value("show"), false);

    // The loop switch, as a person flips it.
    const bool loopWas = vc.loop->isOn();
    vc.loop->setOn(!loopWas);
    vc.loopSwitch(vc.loop);
    screen.platform.clock().advanceBy(BrokerClient::kStateDelay);
    EXPECT_EQ(lastState().value("loop"), !loopWas);
    // And the beep switch, with the caption the window shows.
    const bool beepWas = vc.vibrate->isOn();
    vc.vibrate->setOn(!beepWas);
    vc.vibSwitch(vc.vibrate);
    screen.platform.clock().advanceBy(BrokerClient::kStateDelay);
    EXPECT_EQ(lastState().value("beep"), !beepWas);
    EXPECT_EQ(lastState().value("beepLabel"), vc.vibratelabel->text());

    // A request: one state message with everything it changed.
    const int before = int(link.on("lumino/hall/state").size());
    link.deliver("lumino/hall/set", R"({"version":1,"display":"Door open","hue":42,"grid":2})");
    screen.platform.clock().advanceBy(BrokerClient::kStateDelay);
    EXPECT_EQ(link.on("lumino/hall/state").size(), before + 1);
    EXPECT_EQ(lastState().value("display"), "Door open");
    EXPECT_EQ(lastState().value("hue"), 42);
    EXPECT_EQ(lastState().value("grid"), 2);
    EXPECT_EQ(lastState().value("show"), true);

    // Only leaving display mode.
    link.deliver("lumino/hall/set", R"({"version":1,"show":false})");
    screen.platform.clock().advanceBy(BrokerClient::kStateDelay);
    EXPECT_EQ(lastState().value("show"), false);
    EXPECT_EQ(lastState().value("display"), "Door open");
    client.stop();
}
