// Real signs (the built `lumino`, offscreen) on a real Mosquitto broker that
// the test starts on a free loopback port: requests to a group and to one
// sign, the retained state, answers, availability and the last will, a
// broker that goes away and comes back, duplicates, bad payloads, a wrong
// password, and TLS.

#include "BrokerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using brokertest::Broker;
using brokertest::Client;
using brokertest::Sign;

namespace {

QStringList brokerArguments(const Broker& broker, const QString& prefix, const QStringList& groups = {})
{
    QStringList args = {"--mqtt", QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port()), "--mqtt-topic", prefix};
    for (const QString& g : groups)
        args << "--mqtt-group" << g;
    return args;
}

// A payload that is not a JSON object gives an empty object, so value() returns undefined and a
// predicate using it does not match.
QJsonObject json(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object();
}

// Returns a predicate for waitForPayload(). The text is captured by value, because the lambda
// outlives this call and a reference to a temporary argument would dangle.
auto stateShows(const QString& text)
{
    return [text](const QByteArray& p) { return json(p).value("display").toString() == text; };
}

// Once the broker has a sign's state it has its subscriptions too: the
// sign subscribes first and publishes after, on one connection.
bool waitUntilListening(Client& client, const QString& prefix)
{
    // Any state payload will do. The client stays subscribed to the state topic afterwards, and
    // later waits for a state on the same client rely on that.
    return client.subscribe(prefix + "/state")
        && client.waitForPayload(prefix + "/state", [](const QByteArray&) { return true; }).has_value();
}

// Each test gets a new fixture and with it its own temporary directory. As a member, tmp outlives
// the broker and the signs, which are locals of the test body and keep their files under path().
class BrokerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing broker program is a failure, not a skip, and a fatal failure in SetUp() keeps
        // the test body from running.
        if (QStandardPaths::findExecutable("mosquitto").isEmpty())
            GTEST_FAIL() << "mosquitto is not installed (scripts/packages.txt lists it)";
        ASSERT_TRUE(tmp.isValid());
    }
    QString path(const QString& name) const { return tmp.filePath(name); }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(BrokerProcessTest, AGroupRequestReachesTwoSignsAndEachAnswersAndKeepsItsState)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign a(path("a"), brokerArguments(broker, "lumino/a", {"shop"}));
    Sign b(path("b"), brokerArguments(broker, "lumino/b", {"shop", "door"}));
    ASSERT_TRUE(a.start() && b.start());
    ASSERT_TRUE(a.waitForLog("mqtt: connected to 127.0.0.1")) << a.log().toStdString();
    ASSERT_TRUE(b.waitForLog("mqtt: connected to 127.0.0.1")) << b.log().toStdString();

    Client client(broker.port());
    ASSERT_TRUE(client.isConnected());
    // "+" stands for exactly one topic level, so each subscription covers both signs.
    ASSERT_TRUE(client.subscribe("lumino/+/availability") && client.subscribe("lumino/+/state")
                && client.subscribe("lumino/+/result"));
    // The signs may have said "online" before this client subscribed; the message is retained, so
    // the broker hands it over all the same.
    for (const char* sign : {"lumino/a/availability", "lumino/b/availability"})
        EXPECT_TRUE(client.waitForPayload(sign, [](const QByteArray& p) { return p == "online"; })) << sign;

    ASSERT_TRUE(client.publish("lumino/group/shop/set", R"({"version":1,"display":"Sale today","hue":200,"grid":1})"));
    for (Sign* s : {&a, &b})
        ASSERT_TRUE(s->waitForLog("mqtt: applied a request on lumino/group/shop/set")) << s->log().toStdString();
    for (const char* topic : {"lumino/a/state", "lumino/b/state"}) {
        // A state from before the request may still arrive first, so the wait looks for the
        // requested text instead of taking the next message.
        const auto state = client.waitForPayload(topic, stateShows("Sale today"));
        ASSERT_TRUE(state) << topic;
        EXPECT_EQ(json(state->payload).value("hue"), 200);
        EXPECT_EQ(json(state->payload).value("grid"), 1);
        EXPECT_EQ(json(state->payload).value("show"), true);
    }
    EXPECT_EQ(a.setting("TBDisplayed"), "Sale today");
    EXPECT_EQ(b.setting("TBDisplayed"), "Sale today");

    // One sign's own topic, with an id: only it changes, and it answers.
    ASSERT_TRUE(client.publish("lumino/b/set", R"({"version":1,"id":"door-1","display2":"Back at 3","show":false})"));
    const auto result = client.waitForPayload("lumino/b/result", [](const QByteArray& p) {
        return json(p).value("id") == "door-1";
    });
    ASSERT_TRUE(result) << b.log().toStdString();
    // The whole object is compared, so an extra key such as "error" would fail too.
    EXPECT_EQ(json(result->payload), QJsonObject({{"version", 1}, {"id", "door-1"}, {"ok", true}}));
    // An answer belongs to one request, so it must not be kept for later subscribers.
    EXPECT_FALSE(result->retained);
    // Both values have to be in one message. The group request had put b into display mode, so
    // "show" being false is a real change.
    ASSERT_TRUE(client.waitForPayload("lumino/b/state", [](const QByteArray& p) {
        return json(p).value("display2") == "Back at 3" && json(p).value("show") == false;
    }));
    EXPECT_EQ(b.setting("TBDisplayed2"), "Back at 3");
    EXPECT_NE(a.setting("TBDisplayed2"), "Back at 3");

    // A newcomer gets each sign's state, retained, as it is now.
    Client late(broker.port());
    ASSERT_TRUE(late.subscribe("lumino/b/state"));
    const auto retained = late.waitForPayload("lumino/b/state", [](const QByteArray&) { return true; });
    ASSERT_TRUE(retained);
    // The flag is set when a broker delivers a stored message to a new subscription, so this is
    // the kept copy and not one sent just now.
    EXPECT_TRUE(retained->retained);
    EXPECT_EQ(json(retained->payload).value("display"), "Sale today");
    EXPECT_EQ(json(retained->payload).value("display2"), "Back at 3");

    // A clean quit says offline; a killed sign's will says it for it.
    a.quit();
    EXPECT_TRUE(client.waitForPayload("lumino/a/availability", [](const QByteArray& p) { return p == "offline"; }))
        << a.log().toStdString();
    // A killed process sends no disconnect, so the broker publishes the will once it sees the
    // connection end.
    b.kill();
    EXPECT_TRUE(client.waitForPayload("lumino/b/availability", [](const QByteArray& p) { return p == "offline"; }));
    EXPECT_FALSE(a.log().contains("refused"));
}

TEST_F(BrokerProcessTest, ASignComesBackAfterTheBrokerAndGetsWhatWasSentMeanwhileOnce)
{
    // Persistence carries the sign's session, with its subscriptions, and the retained messages
    // over the broker's restart. With it off, stopping the broker would lose them, and the
    // requests sent later would have no session to be queued for.
    const QString config = QStringLiteral("allow_anonymous true\npersistence true\npersistence_location %1/")
                               .arg(path("broker"));
    Broker broker(path("broker"), config);
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: connected to 127.0.0.1")) << sign.log().toStdString();
    {
        // The broker can save only the subscriptions it already has, so the test waits for a state
        // first. The block closes the client before the broker stops.
        Client client(broker.port());
        ASSERT_TRUE(waitUntilListening(client, "lumino/s"));
    }

    // The broker goes away, saving the sign's session, and comes back on
    // the same port. The sign keeps showing what it showed.
    broker.stop();
    // Waiting for this entry makes sure the sign has noticed the outage before the broker starts
    // again.
    ASSERT_TRUE(sign.waitForLog("mqtt: lost the broker at 127.0.0.1")) << sign.log().toStdString();
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    {
        // Sent at once, before the sign's next try: the broker queues it for
        // the sign's session. And sent twice, as a retrying script would.
        Client client(broker.port());
        ASSERT_TRUE(client.isConnected());
        // The same id in both copies is what lets the sign apply the first and only answer the
        // second.
        const QByteArray request = R"({"version":1,"id":"queued-1","display":"Sent while away"})";
        ASSERT_TRUE(client.publish("lumino/s/set", request));
        ASSERT_TRUE(client.publish("lumino/s/set", request));
    }
    ASSERT_TRUE(sign.waitForLog("mqtt: connected again to 127.0.0.1")) << sign.log().toStdString();
    // This entry comes from the second copy, so after it both queued requests have been handled
    // and the count below is final.
    ASSERT_TRUE(sign.waitForLog("came again; it was applied once")) << sign.log().toStdString();
    EXPECT_EQ(sign.count("mqtt: applied a request on lumino/s/set"), 1) << sign.log().toStdString();
    EXPECT_EQ(sign.setting("TBDisplayed"), "Sent while away");
    EXPECT_EQ(sign.count("mqtt: lost the broker"), 1) << "one entry per outage, not one per try";

    Client watcher(broker.port());
    ASSERT_TRUE(watcher.subscribe("lumino/s/state") && watcher.subscribe("lumino/s/availability"));
    EXPECT_TRUE(watcher.waitForPayload("lumino/s/state", stateShows("Sent while away")));
    EXPECT_TRUE(watcher.waitForPayload("lumino/s/availability", [](const QByteArray& p) { return p == "online"; }));
    EXPECT_EQ(sign.process().state(), QProcess::Running);
}

TEST_F(BrokerProcessTest, ASignTakenOutOfAGroupNoLongerTakesItsRequests)
{
    // With persistence off the session lives only in the broker's memory. That is enough here,
    // because the broker keeps running through both runs of the sign.
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    {
        // First run, as a member of "shop". The block ends it before the second run, which uses
        // the same directory and the same prefix. The client id is made from the prefix, so the
        // broker takes the second run for the same client.
        Sign sign(path("sign"), brokerArguments(broker, "lumino/s", {"shop"}));
        ASSERT_TRUE(sign.start());
        ASSERT_TRUE(sign.waitForLog("mqtt: connected to 127.0.0.1")) << sign.log().toStdString();
        sign.quit();
    }
    // The broker kept the session, "shop" among its subscriptions.
    Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: connected to 127.0.0.1")) << sign.log().toStdString();
    Client client(broker.port());
    ASSERT_TRUE(waitUntilListening(client, "lumino/s"));
    // The broker still delivers this one, as the kept session is subscribed to the group. The sign
    // checks the topic against its present groups, ignores the request and unsubscribes.
    ASSERT_TRUE(client.publish("lumino/group/shop/set", R"({"version":1,"display":"Shop only"})"));
    ASSERT_TRUE(sign.waitForLog("mqtt: ignored a request on lumino/group/shop/set")) << sign.log().toStdString();
    ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"display":"Mine"})"));
    ASSERT_TRUE(client.waitForPayload("lumino/s/state", stateShows("Mine"))) << sign.log().toStdString();
    ASSERT_TRUE(sign.waitForLog("mqtt: applied a request on lumino/s/set")) << sign.log().toStdString();
    // This count matches any topic, so "Mine" is the only request applied anywhere, not just the
    // only one on lumino/s/set.
    EXPECT_EQ(sign.count("mqtt: applied a request"), 1) << sign.log().toStdString();

    // Unsubscribed: the broker sends no more of that group. A marker after
    // it, refused with a line of its own, shows how far the sign has read.
    ASSERT_TRUE(client.publish("lumino/group/shop/set", R"({"version":1,"display":"Shop again"})"));
    ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"marker":1})"));
    ASSERT_TRUE(sign.waitForLog("unknown key \"marker\"")) << sign.log().toStdString();
    // Still 1, from the first group request: had the second one been delivered, it would have been
    // logged ahead of the marker.
    EXPECT_EQ(sign.count("mqtt: ignored a request on lumino/group/shop/set"), 1) << sign.log().toStdString();
    EXPECT_EQ(sign.setting("TBDisplayed"), "Mine");
}

TEST_F(BrokerProcessTest, BadPayloadsAreRefusedAndChangeNothing)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: connected to 127.0.0.1")) << sign.log().toStdString();
    Client client(broker.port());
    ASSERT_TRUE(waitUntilListening(client, "lumino/s"));
    ASSERT_TRUE(client.subscribe("lumino/s/result"));
    // One good request comes first, so that settings.json has content and "nothing changed" can be
    // checked against its bytes.
    ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"display":"Good","show":false})"));
    ASSERT_TRUE(sign.waitForLog("mqtt: applied a request"));
    QFile settings(sign.dataDir() + "/settings.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();

    struct Case {
        QByteArray payload;
        QString logged;
    };
    // The 70000 filler characters exceed the limit of 65536 by themselves. Only the last payload
    // has an id, so only that one can be answered.
    const QList<Case> cases = {
        {"not json at all", "not JSON"},
        {"{\"version\":1,\"display\":\"Bad \xff\xfe\"}", "not valid UTF-8"},
        {QByteArray(R"({"version":1,"display":")") + QByteArray(70000, 'x') + "\"}", "longer than 65536 bytes"},
        {R"({"version":1,"id":"k1","display":"Bad","colour":"red"})", "unknown key \"colour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.toStdString());
        ASSERT_TRUE(client.publish("lumino/s/set", c.payload));
        // Waiting for each entry before sending the next payload ties the entry to its case.
        EXPECT_TRUE(sign.waitForLog("mqtt: refused a request on lumino/s/set: " + c.logged)) << sign.log().toStdString();
    }
    // The one with a readable id hears why.
    const auto answer = client.waitForPayload("lumino/s/result", [](const QByteArray& p) { return json(p).value("id") == "k1"; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(json(answer->payload).value("ok"), false);
    EXPECT_EQ(json(answer->payload).value("error"), "unknown key \"colour\"");

    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before);
    EXPECT_EQ(sign.count("mqtt: applied a request"), 1);
    EXPECT_EQ(sign.process().state(), QProcess::Running);
}

TEST_F(BrokerProcessTest, AWrongPasswordIsSaidClearlyAndAnOpenPasswordFileIsRefused)
{
    const QString passwords = path("passwords");
    // -c creates the password file and -b takes the password from the command line, so the tool
    // does not prompt for it.
    ASSERT_TRUE(brokertest::run("mosquitto_passwd", {"-b", "-c", passwords, "hall", "right-one"}));
    Broker broker(path("broker"),
                  QStringLiteral("allow_anonymous false\npersistence false\npassword_file %1").arg(passwords));
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();

    // Prepares a data directory with mqtt.password and mqtt.json and returns the sign, not yet
    // started. The name is both the directory and the last part of the topic prefix, so the three
    // signs get different client ids; with a shared one, the broker would drop one sign when the
    // next connects.
    const auto signWith = [&](const QString& name, const QByteArray& password, mode_t mode) {
        const QString data = path(name) + "/data";
        QDir().mkpath(data);
        QFile pw(data + "/mqtt.password");
        EXPECT_TRUE(pw.open(QIODevice::WriteOnly));
        // The line break at the end is not part of the password: the "right" sign below signs in
        // with a file written this way.
        pw.write(password + "\n");
        pw.close();
        // Set explicitly, since the mode of a newly created file depends on the umask.
        EXPECT_EQ(::chmod(QFile::encodeName(pw.fileName()).constData(), mode), 0);
        QFile conf(data + "/mqtt.json");
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral(R"({"broker":"mqtt://127.0.0.1:%1","topic":"lumino/%2","username":"hall","passwordFile":"mqtt.password"})")
                       .arg(broker.port())
                       .arg(name)
                       .toUtf8());
        return std::make_unique<Sign>(path(name), QStringList());
    };

    auto wrong = signWith("wrong", "not-this-one", 0600);
    ASSERT_TRUE(wrong->start());
    ASSERT_TRUE(wrong->waitForLog("mqtt: cannot connect to 127.0.0.1")) << wrong->log().toStdString();
    EXPECT_TRUE(wrong->log().contains("the broker refused the connection: Connection Refused: not authorised"))
        << wrong->log().toStdString();
    EXPECT_FALSE(wrong->log().contains("not-this-one"));

    // The password is correct here, so the refusal is due to the file mode alone.
    auto open = signWith("open", "right-one", 0644);
    ASSERT_TRUE(open->start());
    ASSERT_TRUE(open->waitForLog("mqtt: not connecting: the password file")) << open->log().toStdString();
    EXPECT_TRUE(open->log().contains("can be read by others (mode 644)"));

    auto right = signWith("right", "right-one", 0600);
    ASSERT_TRUE(right->start());
    EXPECT_TRUE(right->waitForLog("mqtt: connected to 127.0.0.1")) << right->log().toStdString();
    EXPECT_FALSE(right->log().contains("right-one"));

    // Each runs on, the ones without the broker too.
    for (Sign* s : {wrong.get(), open.get(), right.get()})
        EXPECT_EQ(s->process().state(), QProcess::Running);
}

TEST_F(BrokerProcessTest, TlsWorksWithTheBrokersCaAndFailsClearlyWithAnother)
{
    // A certificate made now, for this run only: nothing secret is kept.
    const auto makeCert = [&](const QString& name) {
        QString out;
        EXPECT_TRUE(brokertest::run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                                path(name + ".key"), "-out", path(name + ".pem")},
                                    &out))
            << out.toStdString();
    };
    makeCert("server");
    makeCert("other");
    Broker broker(path("broker"), QStringLiteral("allow_anonymous true\npersistence false\ncertfile %1\nkeyfile %2")
                                      .arg(path("server.pem"), path("server.key")));
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    const QString url = QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.port());

    const auto signWithCa = [&](const QString& name, const QString& ca) {
        const QString data = path(name) + "/data";
        QDir().mkpath(data);
        QFile conf(data + "/mqtt.json");
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        // The file is closed, and its content written out, when conf goes out of scope at the
        // return; start() is called only after that.
        conf.write(QJsonDocument(QJsonObject{{"broker", url}, {"topic", "lumino/" + name}, {"caFile", ca}}).toJson());
        return std::make_unique<Sign>(path(name), QStringList());
    };
    // The server's certificate is self-signed, so it serves as its own CA.
    auto good = signWithCa("good", path("server.pem"));
    auto bad = signWithCa("bad", path("other.pem"));
    ASSERT_TRUE(good->start() && bad->start());
    ASSERT_TRUE(good->waitForLog("mqtt: connected to 127.0.0.1")) << good->log().toStdString();
    ASSERT_TRUE(bad->waitForLog("mqtt: cannot connect to 127.0.0.1")) << bad->log().toStdString();
    EXPECT_TRUE(bad->log().contains("certificate verify failed")) << bad->log().toStdString();

    Client client(broker.port(), {QString(), QString(), path("server.pem")});
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(waitUntilListening(client, "lumino/good"));
    ASSERT_TRUE(client.publish("lumino/good/set", R"({"version":1,"display":"Over TLS"})"));
    EXPECT_TRUE(client.waitForPayload("lumino/good/state", stateShows("Over TLS"))) << good->log().toStdString();
    EXPECT_EQ(bad->process().state(), QProcess::Running);
}

TEST_F(BrokerProcessTest, HomeAssistantFindsTheSignAndLosesItWhenDiscoveryIsTurnedOff)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    const QString data = path("sign") + "/data";
    QDir().mkpath(data);
    // Opening for writing empties the file first, so the second call replaces the whole
    // configuration. A failing ASSERT_TRUE in here leaves only the lambda, not the test.
    const auto configure = [&](bool discovery) {
        QFile conf(data + "/mqtt.json");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QJsonDocument(QJsonObject{{"broker", QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port())},
                                             {"topic", "lumino/hall"},
                                             {"discovery", discovery}})
                       .toJson());
    };
    // The prefix lumino/hall appears as lumino_hall, since a slash would add a topic level.
    const QString configTopic = "homeassistant/text/lumino_hall/display/config";

    configure(true);
    {
        Sign sign(path("sign"), {});
        ASSERT_TRUE(sign.start());
        Client client(broker.port());
        ASSERT_TRUE(waitUntilListening(client, "lumino/hall"));
        // Subscribed only after a state was seen. The sign publishes discovery before its state,
        // so the config is already stored at the broker and arrives with the retained flag checked
        // below.
        ASSERT_TRUE(client.subscribe("homeassistant/#"));
        const auto config = client.waitForPayload(configTopic, [](const QByteArray& p) { return !p.isEmpty(); });
        ASSERT_TRUE(config) << sign.log().toStdString();
        EXPECT_TRUE(config->retained);
        EXPECT_EQ(json(config->payload).value("command_topic"), "lumino/hall/set");
        sign.quit();
    }

    configure(false);
    Client client(broker.port());
    // Subscribed before the sign starts, so the removal is seen as it happens. The config stored
    // by the first run arrives before it, and the wait below skips that one because its payload is
    // not empty.
    ASSERT_TRUE(client.subscribe(configTopic));
    Sign sign(path("sign"), {});
    ASSERT_TRUE(sign.start());
    // The removal: empty, so Home Assistant drops the entity and the broker
    // the retained config.
    ASSERT_TRUE(client.waitFor([&](const Client::Message& m) { return m.topic == configTopic && m.payload.isEmpty(); }))
        << sign.log().toStdString();
    Client newcomer(broker.port());
    ASSERT_TRUE(newcomer.subscribe(configTopic));
    // The config topic is subscribed first, so a config still stored would arrive ahead of the
    // state. Once the state is there, the messages received so far show whether there was one.
    ASSERT_TRUE(newcomer.subscribe("lumino/hall/state"));
    ASSERT_TRUE(newcomer.waitForPayload("lumino/hall/state", [](const QByteArray&) { return true; }));
    for (const Client::Message& m : newcomer.messages)
        EXPECT_NE(m.topic, configTopic) << m.payload.toStdString();
}
