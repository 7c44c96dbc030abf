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

#include <chrono>
#include <optional>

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

class BrokerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("mosquitto").isEmpty())
            GTEST_FAIL() << "mosquitto is not installed (scripts/packages.txt lists it)";
        ASSERT_TRUE(tmp.isValid());
    }
    QString path(const QString& name) const { return tmp.filePath(name); }

    // A broker, a sign on "lumino/s" connected to it, and a client that has
    // heard the sign's state and hears its answers.
    struct OneSign {
        explicit OneSign(const QString& folder)
            : broker(folder + "/broker", "allow_anonymous true\npersistence false"),
              sign(folder + "/sign", brokerArguments(broker, "lumino/s"))
        {
        }
        Broker broker;
        Sign sign;
        std::optional<Client> client;
    };
    static void start(OneSign& one)
    {
        ASSERT_TRUE(one.broker.start()) << one.broker.log().toStdString();
        ASSERT_TRUE(one.sign.start());
        ASSERT_TRUE(one.sign.waitForLog("mqtt: connected to 127.0.0.1")) << one.sign.log().toStdString();
        one.client.emplace(one.broker.port());
        ASSERT_TRUE(waitUntilListening(*one.client, "lumino/s"));
        ASSERT_TRUE(one.client->subscribe("lumino/s/result"));
    }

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
    OneSign one(tmp.path());
    ASSERT_NO_FATAL_FAILURE(start(one));
    Sign& sign = one.sign;
    Client& client = *one.client;
    ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"display":"Good","show":false})"));
    ASSERT_TRUE(sign.waitForLog("mqtt: applied a request"));
    QFile settings(sign.dataDir() + "/settings.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();

    struct Case {
        QByteArray payload;
        QString logged;
        // The id its answer carries; empty: none can be read, no answer.
        QString id;
    };
    const QList<Case> cases = {
        {"not json at all", "not JSON", ""},
        {"{\"version\":1,\"display\":\"Bad \xff\xfe\"}", "not valid UTF-8", ""},
        {"{\"version\":1,\"id\":\"u1\",\"display\":\"Bad \xff\xfe\"}", "not valid UTF-8", "u1"},
        {QByteArray(R"({"version":1,"id":"big1","display":")") + QByteArray(70000, 'x') + "\"}",
         "longer than 65536 bytes", "big1"},
        {R"({"version":1,"id":"cut1","display":"Broken o)", "not JSON", "cut1"},
        {R"({"version":1,"id":"k1","display":"Bad","colour":"red"})", "unknown key \"colour\"", "k1"},
        {R"({"version":1,"id":7,"display":"Bad"})", "\"id\" is not a string", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.toStdString() + " " + c.id.toStdString());
        ASSERT_TRUE(client.publish("lumino/s/set", c.payload));
        EXPECT_TRUE(sign.waitForLog("mqtt: refused a request on lumino/s/set: " + c.logged)) << sign.log().toStdString();
        if (c.id.isEmpty())
            continue;
        // A sender waiting for its id hears why.
        const auto answer =
            client.waitForPayload("lumino/s/result", [&](const QByteArray& p) { return json(p).value("id") == c.id; });
        ASSERT_TRUE(answer) << sign.log().toStdString();
        EXPECT_EQ(json(answer->payload).value("ok"), false);
        EXPECT_TRUE(json(answer->payload).value("error").toString().startsWith(c.logged))
            << answer->payload.toStdString();
    }
    // Answers only where an id could be read, one each.
    int answers = 0;
    for (const Client::Message& m : client.messages)
        answers += m.topic == "lumino/s/result";
    EXPECT_EQ(answers, 4);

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

TEST_F(BrokerProcessTest, TlsWorksWithTheBrokersCaAndSaysWhyACertificateDoesNotVerify)
{
    // Certificates made now, for this run only: nothing secret is kept. One
    // for 127.0.0.1, one that expired yesterday, one for another name.
    const auto makeCert = [&](const QString& name, const QString& host, const QString& days) {
        QString out;
        const QString alt = host.front().isDigit() ? "IP:" + host : "DNS:" + host;
        ASSERT_TRUE(brokertest::run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + host, "-keyout",
                                                path(name + ".key"), "-out", path(name + ".csr")},
                                    &out))
            << out.toStdString();
        QFile ext(path(name + ".ext"));
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        ext.write(("subjectAltName=" + alt + "\n").toUtf8());
        ext.close();
        ASSERT_TRUE(brokertest::run("openssl", {"x509", "-req", "-in", path(name + ".csr"), "-signkey",
                                                path(name + ".key"), "-days", days, "-extfile", ext.fileName(), "-out",
                                                path(name + ".pem")},
                                    &out))
            << out.toStdString();
    };
    makeCert("server", "127.0.0.1", "1");
    makeCert("other", "127.0.0.1", "1");
    makeCert("expired", "127.0.0.1", "-1");
    makeCert("elsewhere", "sign.example", "1");
    const auto brokerWith = [&](const QString& cert) {
        auto broker = std::make_unique<Broker>(path("broker-" + cert),
                                               QStringLiteral("allow_anonymous true\npersistence false\ncertfile "
                                                              "%1\nkeyfile %2")
                                                   .arg(path(cert + ".pem"), path(cert + ".key")));
        EXPECT_TRUE(broker->start()) << broker->log().toStdString();
        return broker;
    };
    const auto signWithCa = [&](const QString& name, const Broker& broker, const QString& ca) {
        const QString data = path(name) + "/data";
        QDir().mkpath(data);
        QFile conf(data + "/mqtt.json");
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QJsonDocument(QJsonObject{{"broker", QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.port())},
                                             {"topic", "lumino/" + name},
                                             {"caFile", ca}})
                       .toJson());
        return std::make_unique<Sign>(path(name), QStringList());
    };
    auto broker = brokerWith("server");
    auto expiredBroker = brokerWith("expired");
    auto elsewhereBroker = brokerWith("elsewhere");
    auto good = signWithCa("good", *broker, path("server.pem"));
    struct Case {
        std::unique_ptr<Sign> sign;
        // OpenSSL's own words.
        QString why;
    };
    Case cases[] = {
        {signWithCa("unknown", *broker, path("other.pem")), "self-signed certificate"},
        {signWithCa("expired", *expiredBroker, path("expired.pem")), "certificate has expired"},
        // (The sign reaches the broker by its address, so the address does not
        // match; by a name, it would be "hostname mismatch".)
        {signWithCa("elsewhere", *elsewhereBroker, path("elsewhere.pem")), "IP address mismatch"},
    };
    ASSERT_TRUE(good->start());
    for (Case& c : cases)
        ASSERT_TRUE(c.sign->start());
    ASSERT_TRUE(good->waitForLog("mqtt: connected to 127.0.0.1")) << good->log().toStdString();
    for (Case& c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        ASSERT_TRUE(c.sign->waitForLog("mqtt: cannot connect to 127.0.0.1")) << c.sign->log().toStdString();
        EXPECT_TRUE(c.sign->waitForLog(": the broker's certificate did not verify: " + c.why + " ("))
            << c.sign->log().toStdString();
        EXPECT_EQ(c.sign->process().state(), QProcess::Running);
    }

    Client client(broker->port(), {QString(), QString(), path("server.pem")});
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(waitUntilListening(client, "lumino/good"));
    ASSERT_TRUE(client.publish("lumino/good/set", R"({"version":1,"display":"Over TLS"})"));
    EXPECT_TRUE(client.waitForPayload("lumino/good/state", stateShows("Over TLS"))) << good->log().toStdString();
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

namespace {

// A line of /proc/PID/status, in kB ("VmRSS", "VmHWM"); -1 when unreadable.
qint64 statusKb(qint64 pid, const char* field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The times (ns, steady clock) of the motion log's events of one kind.
QList<qint64> motionTimes(const QString& path, const QByteArray& kind)
{
    QList<qint64> times;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return times;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> part = line.split(' ');
        if (part.size() >= 2 && part.first() == kind)
            times << part.at(1).toLongLong();
    }
    return times;
}

qint64 longestGap(const QList<qint64>& times, qint64 from, qint64 to)
{
    qint64 previous = from, longest = 0;
    for (qint64 t : times)
        if (t > from && t < to) {
            longest = std::max(longest, t - previous);
            previous = t;
        }
    return std::max(longest, to - previous);
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Hundreds of requests back to back, each a new text shown at once: the
// sign applies and answers each once, in order, and its window goes on
// drawing and its loop on turning the whole time (its own motion log says
// so: the run loop's 5 ms beats and the frames it presented); nor does its
// memory grow with the burst.
TEST_F(BrokerProcessTest, ABurstOfRequestsKeepsTheSignDrawingAndItsMemoryAtRest)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false\nset_tcp_nodelay true");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign sign(path("sign"), brokerArguments(broker, "lumino/s", {"lobby"}) + QStringList{"--display", "Resting"});
    const QString motion = path("motion.log");
    sign.setEnvironment("LUMINO_MOTION_LOG", motion);
    sign.setEnvironment("LUMINO_MOTION_BEATS", "1");
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: connected to 127.0.0.1")) << sign.log().toStdString();
    Client client(broker.port());
    // The sign and the broker write lines per request: read, their pipes
    // never fill.
    client.whilePumping = [&] {
        sign.drain();
        broker.drain();
    };
    ASSERT_TRUE(waitUntilListening(client, "lumino/s"));
    ASSERT_TRUE(client.subscribe("lumino/s/result"));
    // A first request, so that what the first one costs once is not counted.
    ASSERT_TRUE(client.publish("lumino/group/lobby/set", R"({"version":1,"id":"w","display":"Warm","show":true})"));
    ASSERT_TRUE(client.waitForPayload("lumino/s/result", [](const QByteArray& p) { return json(p).value("id") == "w"; }));
    const qint64 pid = sign.process().processId();
    const qint64 restingKb = statusKb(pid, "VmRSS");
    ASSERT_GT(restingKb, 0);

    constexpr int kBurst = 300;
    QList<QByteArray> burst;
    for (int n = 0; n < kBurst; ++n)
        burst << QStringLiteral(R"({"version":1,"id":"b%1","display":"burst %1","show":true})").arg(n).toUtf8();
    const qint64 began = steadyNs();
    client.messages.clear();
    ASSERT_TRUE(client.publishAll("lumino/group/lobby/set", burst)) << sign.log().toStdString();
    ASSERT_TRUE(client.waitForPayload("lumino/s/result", [](const QByteArray& p) {
        return json(p).value("id") == QStringLiteral("b%1").arg(kBurst - 1);
    }, 120000)) << sign.log().toStdString();
    const qint64 ended = steadyNs();
    // The most memory the sign ever held, and what it holds now.
    const qint64 peakKb = statusKb(pid, "VmHWM");
    const qint64 afterKb = statusKb(pid, "VmRSS");

    QStringList answered;
    for (const Client::Message& m : client.messages)
        if (m.topic == "lumino/s/result") {
            answered << json(m.payload).value("id").toString();
            EXPECT_EQ(json(m.payload).value("ok"), true) << m.payload.toStdString();
        }
    QStringList expected;
    for (int n = 0; n < kBurst; ++n)
        expected << QStringLiteral("b%1").arg(n);
    EXPECT_EQ(answered, expected) << "each request answered once, in order";
    EXPECT_EQ(sign.setting("TBDisplayed"), QStringLiteral("burst %1").arg(kBurst - 1));

    // Measured against the burst's own length, not against the clock: a
    // loop that turns between requests never stops for a tenth of it, and
    // the window presents frames all through it. Applied back to back, the
    // requests held the loop for half the burst and more.
    sign.quit();
    const qint64 span = ended - began;
    ASSERT_GT(span, 0);
    const QList<qint64> beats = motionTimes(motion, "beat");
    const QList<qint64> swaps = motionTimes(motion, "swap");
    ASSERT_FALSE(beats.isEmpty());
    EXPECT_LT(longestGap(beats, began, ended), span / 10) << "the loop stood still; burst of " << span / 1000000 << " ms";
    EXPECT_LT(longestGap(swaps, began, ended), span / 10) << "no frame drawn; burst of " << span / 1000000 << " ms";

    // Each request left its deferred deletions and drawings for a turn that
    // never came: 300 of them took some 270 MB more at their peak, and kept
    // 100 MB and more. (AddressSanitizer keeps freed memory in quarantine on
    // purpose, so there the figures say nothing.)
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peakKb - restingKb, 64 * 1024) << "resting " << restingKb << " kB, peak " << peakKb << " kB";
    EXPECT_LT(afterKb - restingKb, 32 * 1024) << "resting " << restingKb << " kB, after " << afterKb << " kB";
#else
    Q_UNUSED(peakKb);
    Q_UNUSED(afterKb);
#endif
}

// Two signs with one prefix (two machines of one host name, say) have one
// client id: the broker hands the session to each in turn. Each says so
// once, with the setting to change, instead of only that it lost the
// broker.
TEST_F(BrokerProcessTest, TwoSignsWithOnePrefixSayOnceThatAnotherClientHasTheirId)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign a(path("a"), brokerArguments(broker, "lumino/twin"));
    Sign b(path("b"), brokerArguments(broker, "lumino/twin"));
    ASSERT_TRUE(a.start() && b.start());
    const QString said = "mqtt: another client connects to 127.0.0.1:" + QString::number(broker.port())
                         + " with this sign's client id";
    for (Sign* s : {&a, &b}) {
        ASSERT_TRUE(s->waitForLog(said, 40000)) << s->log().toStdString();
        EXPECT_TRUE(s->log().contains("prefix lumino/twin? Give each sign a prefix of its own (--mqtt-topic, or "
                                      "\"topic\" in mqtt.json"))
            << s->log().toStdString();
    }
    // Once each: the next take-over (a while later now) says nothing more.
    const QString takeOver = "already connected, closing old connection";
    broker.drain();
    const int takeOvers = int(broker.log().count(takeOver));
    EXPECT_GE(takeOvers, 3);
    ASSERT_TRUE(broker.waitForCount(takeOver, takeOvers + 1, 40000));
    EXPECT_EQ(a.count(said), 1);
    EXPECT_EQ(b.count(said), 1);
    EXPECT_EQ(a.process().state(), QProcess::Running);
    EXPECT_EQ(b.process().state(), QProcess::Running);
}

// An automation that always sends the id "doorbell": each run shows what it
// asks for, and each answer is true to what the sign did.
TEST_F(BrokerProcessTest, AFixedIdSentAgainShowsItsRequestEachTime)
{
    OneSign one(tmp.path());
    ASSERT_NO_FATAL_FAILURE(start(one));
    Sign& sign = one.sign;
    Client& client = *one.client;
    const QList<QPair<QByteArray, QString>> runs = {
        {R"({"version":1,"id":"doorbell","display":"Someone is at the door"})", "Someone is at the door"},
        {R"({"version":1,"id":"menu","display":"Soup of the day"})", "Soup of the day"},
        {R"({"version":1,"id":"doorbell","display":"Someone is at the door"})", "Someone is at the door"},
        {R"({"version":1,"id":"doorbell","display":"A parcel at the door"})", "A parcel at the door"},
    };
    for (const auto& [payload, shown] : runs) {
        SCOPED_TRACE(payload.toStdString());
        client.messages.clear();
        ASSERT_TRUE(client.publish("lumino/s/set", payload));
        const QString id = json(payload).value("id").toString();
        const auto result =
            client.waitForPayload("lumino/s/result", [&](const QByteArray& p) { return json(p).value("id") == id; });
        ASSERT_TRUE(result) << sign.log().toStdString();
        EXPECT_EQ(json(result->payload).value("ok"), true);
        EXPECT_TRUE(client.waitForPayload("lumino/s/state", stateShows(shown))) << sign.log().toStdString();
        EXPECT_EQ(sign.setting("TBDisplayed"), shown);
    }
    EXPECT_EQ(sign.count("mqtt: applied a request on lumino/s/set"), 4) << sign.log().toStdString();
}

// A request that asks the sign to show but leaves both lines empty: the
// sign stays on its main screen (with the alert DISPLAY gives there), and
// the answer and the state say so instead of that it shows.
TEST_F(BrokerProcessTest, ARequestThatLeavesBothLinesEmptyIsAnsweredAsNotShown)
{
    OneSign one(tmp.path());
    ASSERT_NO_FATAL_FAILURE(start(one));
    Broker& broker = one.broker;
    Sign& sign = one.sign;
    Client& client = *one.client;
    const QJsonObject notShown = {{"version", 1}, {"ok", false}, {"shown", false},
                                  {"error", "there is no text to show: both lines are empty"}};
    struct Run {
        QByteArray payload;
        QJsonObject answer; // without the id
        bool shows;
    };
    const QList<Run> runs = {
        {R"({"version":1,"id":"one","display":"Open","display2":""})", {{"version", 1}, {"ok", true}}, true},
        {R"({"version":1,"id":"none","display":""})", notShown, false},
        {R"({"version":1,"id":"show","show":true})", notShown, false},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.payload.toStdString());
        client.messages.clear();
        ASSERT_TRUE(client.publish("lumino/s/set", run.payload));
        const QString id = json(run.payload).value("id").toString();
        const auto result =
            client.waitForPayload("lumino/s/result", [&](const QByteArray& p) { return json(p).value("id") == id; });
        ASSERT_TRUE(result) << sign.log().toStdString();
        QJsonObject answer = json(result->payload);
        answer.remove("id");
        EXPECT_EQ(answer, run.answer) << result->payload.toStdString();
        // The retained state, as a newcomer gets it (the one from before the
        // request may come first).
        Client newcomer(broker.port());
        ASSERT_TRUE(newcomer.subscribe("lumino/s/state"));
        EXPECT_TRUE(newcomer.waitForPayload("lumino/s/state", [&](const QByteArray& p) {
            return json(p).value("show") == run.shows && json(p).value("display2") == "";
        })) << sign.log().toStdString();
    }
    EXPECT_EQ(sign.setting("TBDisplayed"), "");
    EXPECT_EQ(sign.count("mqtt: applied a request on lumino/s/set, but there is no text to show: both lines are empty"),
              2)
        << sign.log().toStdString();
}

// Started with a wrong password while the broker is down: first the broker
// is not there, then, once it is up, the password is wrong; the log says
// both, each once.
TEST_F(BrokerProcessTest, AnOutageWhoseReasonChangesIsLoggedWithTheNewReason)
{
    const QString passwords = path("passwords");
    ASSERT_TRUE(brokertest::run("mosquitto_passwd", {"-b", "-c", passwords, "hall", "right-one"}));
    Broker broker(path("broker"),
                  QStringLiteral("allow_anonymous false\npersistence false\npassword_file %1").arg(passwords));
    const QString data = path("sign") + "/data";
    QDir().mkpath(data);
    QFile pw(data + "/mqtt.password");
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
    pw.write("not-this-one\n");
    pw.close();
    ASSERT_EQ(::chmod(QFile::encodeName(pw.fileName()).constData(), 0600), 0);
    QFile conf(data + "/mqtt.json");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral(R"({"broker":"mqtt://127.0.0.1:%1","topic":"lumino/s","username":"hall","passwordFile":"mqtt.password"})")
                   .arg(broker.port())
                   .toUtf8());
    conf.close();
    Sign sign(path("sign"), {});
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: cannot connect to 127.0.0.1:" + QString::number(broker.port())
                                + ": Connection refused"))
        << sign.log().toStdString();
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    EXPECT_TRUE(sign.waitForLog("mqtt: still no connection to 127.0.0.1:" + QString::number(broker.port())
                                + ", now: the broker refused the connection: Connection Refused: not authorised"))
        << sign.log().toStdString();
    // The next refusals say nothing new; the marker is the broker's own
    // record of a further try.
    ASSERT_TRUE(broker.waitForCount("not authorised", 2, 30000)) << broker.log().toStdString();
    EXPECT_EQ(sign.count("not authorised"), 1) << sign.log().toStdString();
    EXPECT_EQ(sign.count("Connection refused"), 1) << sign.log().toStdString();
}

// Clearing a retained request as the README says, with an empty retained
// message, is no bad request.
TEST_F(BrokerProcessTest, ClearingARetainedRequestIsNoRefusal)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: connected to 127.0.0.1")) << sign.log().toStdString();
    Client client(broker.port());
    ASSERT_TRUE(waitUntilListening(client, "lumino/s"));
    ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"display":"Kept"})", true));
    ASSERT_TRUE(client.waitForPayload("lumino/s/state", stateShows("Kept"))) << sign.log().toStdString();
    ASSERT_TRUE(client.publish("lumino/s/set", QByteArray(), true));
    ASSERT_TRUE(sign.waitForLog("mqtt: an empty message on lumino/s/set (a retained request cleared); nothing to apply"))
        << sign.log().toStdString();
    EXPECT_FALSE(sign.log().contains("refused")) << sign.log().toStdString();
    // Cleared: a newcomer gets no retained request.
    Client newcomer(broker.port());
    ASSERT_TRUE(newcomer.subscribe("lumino/s/set") && newcomer.subscribe("lumino/s/state"));
    ASSERT_TRUE(newcomer.waitForPayload("lumino/s/state", [](const QByteArray&) { return true; }));
    for (const Client::Message& m : newcomer.messages)
        EXPECT_NE(m.topic, "lumino/s/set") << m.payload.toStdString();
}

// A prefix among the groups' topics would make the sign's own set topic a
// group's: the sign refuses it and never connects.
TEST_F(BrokerProcessTest, APrefixAmongTheGroupsIsRefused)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Sign sign(path("sign"), brokerArguments(broker, "lumino/group/lobby"));
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: not connecting: the topic prefix \"lumino/group/lobby\" is inside "
                                "lumino/group/, where the groups' requests go"))
        << sign.log().toStdString();
    // The sign runs on without the broker, which has seen no client.
    Client client(broker.port());
    ASSERT_TRUE(client.isConnected());
    broker.drain();
    EXPECT_EQ(broker.log().count("New client connected"), 1) << broker.log().toStdString();
    EXPECT_EQ(sign.process().state(), QProcess::Running);
}

// A sign given a new prefix takes down what it left under the old one, so
// that Home Assistant does not keep an unavailable device for good; its
// device is named by the whole prefix, and says who published it.
TEST_F(BrokerProcessTest, ANewPrefixTakesDownTheOldDeviceAndItsRetainedTopics)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    const QString oldConfig = "homeassistant/text/lumino_old/display/config";
    {
        Sign sign(path("sign"), brokerArguments(broker, "lumino/old"));
        ASSERT_TRUE(sign.start());
        Client client(broker.port());
        ASSERT_TRUE(waitUntilListening(client, "lumino/old"));
        ASSERT_TRUE(client.subscribe(oldConfig));
        ASSERT_TRUE(client.waitForPayload(oldConfig, [](const QByteArray& p) { return !p.isEmpty(); }));
        sign.quit();
    }
    Client watcher(broker.port());
    ASSERT_TRUE(watcher.subscribe("homeassistant/#") && watcher.subscribe("lumino/old/#")
                && watcher.subscribe("lumino/new/state"));
    ASSERT_TRUE(watcher.waitForPayload("lumino/old/availability", [](const QByteArray& p) { return p == "offline"; }));
    {
        Sign sign(path("sign"), brokerArguments(broker, "lumino/new"));
        ASSERT_TRUE(sign.start());
        for (const QString& topic : {oldConfig, QStringLiteral("lumino/old/availability"), QStringLiteral("lumino/old/state")})
            EXPECT_TRUE(watcher.waitFor([&](const Client::Message& m) { return m.topic == topic && m.payload.isEmpty(); }))
                << topic.toStdString() << "\n"
                << sign.log().toStdString();
        EXPECT_TRUE(sign.waitForLog("mqtt: the topic prefix was lumino/old; taking down what the sign left there"));
        const auto config = watcher.waitForPayload("homeassistant/text/lumino_new/display/config",
                                                   [](const QByteArray& p) { return !p.isEmpty(); });
        ASSERT_TRUE(config);
        EXPECT_EQ(json(config->payload).value("device").toObject().value("name"), "Lumino lumino/new");
        EXPECT_EQ(json(config->payload).value("origin").toObject().value("name"), "Lumino");
        ASSERT_TRUE(watcher.waitForPayload("lumino/new/state", [](const QByteArray&) { return true; }));
        sign.quit();
    }
    // Gone from the broker: a newcomer gets nothing of the old prefix.
    Client newcomer(broker.port());
    ASSERT_TRUE(newcomer.subscribe("homeassistant/+/lumino_old/#") && newcomer.subscribe("lumino/old/#")
                && newcomer.subscribe("lumino/new/state"));
    ASSERT_TRUE(newcomer.waitForPayload("lumino/new/state", [](const QByteArray&) { return true; }));
    for (const Client::Message& m : newcomer.messages)
        EXPECT_EQ(m.topic, "lumino/new/state") << m.payload.toStdString();

    // Started again with the same prefix: nothing more to take down.
    Sign again(path("sign"), brokerArguments(broker, "lumino/new"));
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.waitForLog("mqtt: connected to 127.0.0.1")) << again.log().toStdString();
    EXPECT_FALSE(again.log().contains("the topic prefix was")) << again.log().toStdString();
}

// A request published with retain while the sign is away reaches it twice:
// queued for its session, and as the broker's stored copy once it
// subscribes again. The sign applies it once (the queued one; some brokers
// hand that over with the retain flag still set), and never the stored
// copy, at this start or a later one.
TEST_F(BrokerProcessTest, ARetainedRequestSentWhileAwayIsAppliedOnceAndNotAtLaterStarts)
{
    Broker broker(path("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    Client client(broker.port());
    {
        Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
        ASSERT_TRUE(sign.start());
        ASSERT_TRUE(waitUntilListening(client, "lumino/s"));
        sign.quit();
    }
    ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"display":"Sent while away"})", true));
    {
        Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
        ASSERT_TRUE(sign.start());
        ASSERT_TRUE(client.waitForPayload("lumino/s/state", stateShows("Sent while away"))) << sign.log().toStdString();
        ASSERT_TRUE(sign.waitForLog("mqtt: ignored a retained request on lumino/s/set")) << sign.log().toStdString();
        EXPECT_EQ(sign.count("mqtt: applied a request on lumino/s/set"), 1) << sign.log().toStdString();
        ASSERT_TRUE(client.publish("lumino/s/set", R"({"version":1,"display":"Newer"})"));
        ASSERT_TRUE(client.waitForPayload("lumino/s/state", stateShows("Newer"))) << sign.log().toStdString();
        sign.quit();
    }
    Sign sign(path("sign"), brokerArguments(broker, "lumino/s"));
    ASSERT_TRUE(sign.start());
    ASSERT_TRUE(sign.waitForLog("mqtt: ignored a retained request on lumino/s/set")) << sign.log().toStdString();
    EXPECT_EQ(sign.count("mqtt: applied a request"), 0) << sign.log().toStdString();
    EXPECT_EQ(sign.setting("TBDisplayed"), "Newer");
    ASSERT_TRUE(client.publish("lumino/s/set", QByteArray(), true)); // cleared, as the README says
}
