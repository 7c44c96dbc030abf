// Where a sign finds its broker: mqtt.json and the command line, what each
// may say, and the clear refusal of what cannot be used.

#include "shell/BrokerConnection.h"
#include "app/CommandLine.h"
#include "remote/mqtt/BrokerSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using lumino::mqtt::BrokerOptions;
using lumino::mqtt::BrokerSettings;

namespace {

// One row of the table below: what a sign is given and what must come of it. Rows are filled by
// position, so the order of the members matters. Those after the error have defaults, which lets a
// row that expects a refusal stop at its message; they are compared only when the error is empty.
struct Case {
    const char* name;
    // No value stands for a folder without mqtt.json, which is not the same as a file whose bytes
    // cannot be parsed.
    std::optional<QByteArray> file;
    QStringList arguments;
    // Empty when the settings are to be used; "-" when nothing is configured.
    QString error;
    QString host = QString();
    int port = 0;
    bool tls = false;
    QString prefix = QString();
    QStringList groups = {};
};

// Sends a row's arguments through the real command line parser and hands the broker options it
// finds, with the file's bytes, to BrokerSettings::parse. The fixed host name "hall" is why rows
// that give no topic expect the prefix "lumino/hall".
std::optional<BrokerSettings> parse(const Case& c, QString* error)
{
    const lumino::CommandLine cl = lumino::CommandLine::parse(c.arguments);
    // The arguments themselves must be well formed, so that a refusal comes from the settings and
    // not from the command line parser. This cannot be an ASSERT, which needs a function that
    // returns void.
    EXPECT_EQ(cl.error, QString());
    return BrokerSettings::parse(c.file, cl.broker, QStringLiteral("hall"), error);
}

} // namespace

TEST(BrokerSettingsTest, ReadsTheFileAndTheCommandLineAndRefusesWhatCannotBeUsed)
{
    const QList<Case> cases = {
        {"nothing configured", std::nullopt, {}, "-"},
        {"a file without a broker", QByteArray(R"({"topic":"lumino/x"})"), {}, "-"},
        {"the command line alone", std::nullopt, {"--mqtt", "mqtt://127.0.0.1:1884"}, "", "127.0.0.1", 1884, false,
         "lumino/hall"},
        {"the default ports", std::nullopt, {"--mqtt=mqtts://broker.lan"}, "", "broker.lan", 8883, true, "lumino/hall"},
        {"plain default port", std::nullopt, {"--mqtt", "mqtt://broker.lan/"}, "", "broker.lan", 1883, false,
         "lumino/hall"},
        {"an IPv6 address", std::nullopt, {"--mqtt", "mqtt://[::1]:1885"}, "", "::1", 1885, false, "lumino/hall"},
        {"the file", QByteArray(R"({"broker":"mqtt://b:2000","topic":"shop/door","groups":["lobby","all"]})"), {}, "",
         "b", 2000, false, "shop/door", {"lobby", "all"}},
        {"the command line wins",
         QByteArray(R"({"broker":"mqtt://b:2000","topic":"shop/door","groups":["lobby"]})"),
         {"--mqtt", "mqtt://c:3000", "--mqtt-topic", "hall/left", "--mqtt-group", "a", "--mqtt-group", "b"}, "", "c",
         3000, false, "hall/left", {"a", "b"}},
        {"an unknown scheme", std::nullopt, {"--mqtt", "http://b:80"}, "the broker's scheme \"http\" is unknown: use mqtt:// or mqtts://"},
        {"no scheme", std::nullopt, {"--mqtt", "b:1883"},
         "the broker \"b:1883\" is not of the form mqtt://HOST:PORT or mqtts://HOST:PORT"},
        {"a port too large", std::nullopt, {"--mqtt", "mqtt://b:70000"},
         "the broker's port \"70000\" is not a number from 1 to 65535"},
        {"a port of zero", std::nullopt, {"--mqtt", "mqtt://b:0"},
         "the broker's port \"0\" is not a number from 1 to 65535"},
        {"a port that is no number", std::nullopt, {"--mqtt", "mqtt://b:x1"},
         "the broker's port \"x1\" is not a number from 1 to 65535"},
        {"a user and password in the address", std::nullopt, {"--mqtt", "mqtt://hall:S3cret@b:1883"},
         "the broker's address holds a user name or password: give \"username\" and \"passwordFile\" in mqtt.json "
         "instead"},
        {"a user in the file's address", QByteArray(R"({"broker":"mqtts://hall@[::1]"})"), {},
         "the broker's address holds a user name or password: give \"username\" and \"passwordFile\" in mqtt.json "
         "instead"},
        {"a prefix the broker keeps for itself", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-topic", "$share/g/x"},
         "the topic prefix \"$share/g/x\" begins with $, which brokers keep for themselves"},
        {"a wildcard in the prefix", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-topic", "lumino/+"},
         "the topic prefix \"lumino/+\" holds a wildcard (+ or #)"},
        {"a hash in the prefix", QByteArray(R"({"broker":"mqtt://b","topic":"a/#"})"), {},
         "the topic prefix \"a/#\" holds a wildcard (+ or #)"},
        {"an empty level", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-topic", "a//b"},
         "the topic prefix \"a//b\" has an empty level"},
        {"a prefix among the groups", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-topic", "lumino/group/lobby"},
         "the topic prefix \"lumino/group/lobby\" is inside lumino/group/, where the groups' requests go; give the "
         "sign a prefix of its own (such as lumino/lobby-1) and put it in the group with --mqtt-group or \"groups\""},
        {"the groups' root as the prefix", QByteArray(R"({"broker":"mqtt://b","topic":"lumino/group"})"), {},
         "the topic prefix \"lumino/group\" is inside lumino/group/, where the groups' requests go; give the sign a "
         "prefix of its own (such as lumino/lobby-1) and put it in the group with --mqtt-group or \"groups\""},
        {"a prefix beside the groups", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-topic", "lumino/groupie"}, "", "b",
         1883, false, "lumino/groupie"},
        {"a wildcard in a group", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-group", "#"},
         "the group \"#\" holds a wildcard (+ or #)"},
        {"a slash in a group", std::nullopt, {"--mqtt", "mqtt://b", "--mqtt-group", "a/b"},
         "the group \"a/b\" holds a /; a group is one topic level"},
        {"a topic without a broker", std::nullopt, {"--mqtt-topic", "a"},
         "--mqtt-topic and --mqtt-group need a broker (--mqtt URL or \"broker\" in mqtt.json)"},
        {"a file that is no JSON", QByteArray("broker=mqtt://b"), {},
         "mqtt.json is not a JSON object (illegal value)"},
        {"an unknown key", QByteArray(R"({"broker":"mqtt://b","password":"x"})"), {},
         "mqtt.json: unknown key \"password\""},
        {"groups that are no list", QByteArray(R"({"broker":"mqtt://b","groups":"lobby"})"), {},
         "mqtt.json: \"groups\" is not a list of names"},
        {"discovery that is no flag", QByteArray(R"({"broker":"mqtt://b","discovery":"yes"})"), {},
         "mqtt.json: \"discovery\" is not true or false"},
        {"a password file without a name", QByteArray(R"({"broker":"mqtt://b","passwordFile":"p"})"), {},
         "mqtt.json: \"passwordFile\" needs a \"username\""},
        {"a CA file without TLS", QByteArray(R"({"broker":"mqtt://b","caFile":"ca.pem"})"), {},
         "mqtt.json: \"caFile\" is for an mqtts:// broker, not \"mqtt://b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a text that no row expects, so the check for an empty error below passes
        // only if parse has cleared it.
        QString error = "unset";
        const std::optional<BrokerSettings> s = parse(c, &error);
        // Nothing configured and a refusal both return no settings; the error alone tells them
        // apart. Here it must be empty, since a sign without a broker is no mistake.
        if (c.error == u"-") {
            EXPECT_FALSE(s.has_value());
            EXPECT_EQ(error, QString());
        } else if (!c.error.isEmpty()) {
            EXPECT_FALSE(s.has_value());
            EXPECT_EQ(error, c.error);
        } else {
            // An ASSERT, because the lines below read through the optional. When it fails it ends
            // the whole test, and the rows after this one do not run.
            ASSERT_TRUE(s.has_value()) << error.toStdString();
            EXPECT_EQ(s->host, c.host);
            EXPECT_EQ(s->port, c.port);
            EXPECT_EQ(s->tls, c.tls);
            EXPECT_EQ(s->prefix, c.prefix);
            // The lists are compared in order, so groups must keep the order in which they were
            // given.
            EXPECT_EQ(s->groups, c.groups);
        }
    }
}

TEST(BrokerSettingsTest, TheDefaultPrefixIsOneValidLevelForAnyHostName)
{
    EXPECT_EQ(BrokerSettings::defaultPrefix("kiosk-3"), "lumino/kiosk-3");
    // Each character that has a meaning in a topic (+, # and /) and the space become a dash. A
    // slash left in place would split the host name into two levels.
    EXPECT_EQ(BrokerSettings::defaultPrefix("a+b#c/d e"), "lumino/a-b-c-d-e");
    EXPECT_EQ(BrokerSettings::defaultPrefix(""), "lumino/sign");
    // Stable for a prefix, different between prefixes: the broker keeps each
    // sign's session apart.
    EXPECT_EQ(BrokerSettings::clientId("lumino/a"), BrokerSettings::clientId("lumino/a"));
    EXPECT_NE(BrokerSettings::clientId("lumino/a"), BrokerSettings::clientId("lumino/b"));
}

// Walks one file through several modes and expects a password only when neither the group nor
// others may read it. The owner can change the mode even of a file set to 0400, so the same file
// serves for all of them.
TEST(BrokerSettingsTest, APasswordFileOthersCanReadIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("mqtt.password");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The newline, as an editor would leave it, is not part of the password: the comparison below
    // expects "s3cret" alone.
    f.write("s3cret\n");
    f.close();
    struct ModeCase {
        mode_t mode;
        bool accepted;
    };
    for (const ModeCase& c : {ModeCase{0600, true}, ModeCase{0400, true}, ModeCase{0640, false},
                              ModeCase{0604, false}, ModeCase{0660, false}}) {
        // The trace prints the mode in decimal: a failure for 0640 shows as 416, one for 0604 as
        // 388.
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        QString error;
        const std::optional<QString> password = lumino::BrokerConnection::readPasswordFile(path, &error);
        EXPECT_EQ(password.has_value(), c.accepted) << error.toStdString();
        if (c.accepted) {
            EXPECT_EQ(*password, "s3cret");
        } else {
            EXPECT_TRUE(error.contains("can be read by others")) << error.toStdString();
            EXPECT_TRUE(error.contains("chmod 600")) << error.toStdString();
            // The refusal is text a user may see or log, so it must not repeat the content of the
            // file.
            EXPECT_FALSE(error.contains("s3cret"));
        }
    }
    QString error;
    // A missing file must give a reason of its own, not the advice about chmod.
    EXPECT_FALSE(lumino::BrokerConnection::readPasswordFile(dir.filePath("missing"), &error).has_value());
    EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
}

// Loads a whole data folder twice, first without and then with the CA file, to show that the names
// in mqtt.json are looked up in that folder and that an unreadable file stops the loading.
TEST(BrokerSettingsTest, LoadingResolvesFilesInTheDataFolderAndChecksThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, which puts the bytes on disk before load reads
    // them. A failed ASSERT in here leaves only the lambda, not the test.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("mqtt.json", R"({"broker":"mqtts://b","username":"hall","passwordFile":"pw","caFile":"ca.pem"})");
    write("pw", "p\n");
    // A new file takes its mode from the umask, which often lets others read it, and then the
    // password would be refused before the CA file is looked at.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("pw")).constData(), 0600), 0);
    QString error;
    // ca.pem is not written yet. The expected message holds its full path, although mqtt.json
    // gives only the bare name.
    EXPECT_FALSE(lumino::BrokerConnection::load(dir.path(), {}, "h", &error).has_value());
    EXPECT_EQ(error, QStringLiteral("the CA file %1 cannot be read: No such file or directory").arg(dir.filePath("ca.pem")));

    // A lone header line is enough here: loading is expected to succeed with it, so it must not
    // depend on a complete certificate.
    write("ca.pem", "-----BEGIN CERTIFICATE-----\n");
    const auto loaded = lumino::BrokerConnection::load(dir.path(), {}, "h", &error);
    ASSERT_TRUE(loaded.has_value()) << error.toStdString();
    EXPECT_EQ(loaded->password, "p");
    EXPECT_EQ(loaded->settings.caFile, dir.filePath("ca.pem"));
    EXPECT_EQ(loaded->settings.username, "hall");
    // mqtt.json gives no topic, so the prefix comes from the host name "h" passed to load.
    EXPECT_EQ(loaded->settings.prefix, "lumino/h");
}

// Two signs have two prefixes, so two sets of Home Assistant entities, even
// where the node ids' narrow alphabet would make the prefixes alike; and a
// sign that leaves Home Assistant takes only its own.
TEST(BrokerSettingsTest, TwoPrefixesNeverShareHomeAssistantEntities)
{
    // Collects the topics and the unique ids that a sign with this prefix would announce, or would
    // remove when discovery is off. Sets are used because only overlap and equality matter, not
    // order.
    const auto discovery = [](const QString& prefix, bool on) {
        BrokerSettings s;
        s.prefix = prefix;
        s.discovery = on;
        QSet<QString> topics, ids;
        for (const lumino::mqtt::BrokerMessage& m : lumino::BrokerConnection::discoveryMessages(s)) {
            topics << m.topic;
            ids << QJsonDocument::fromJson(m.payload).object().value("unique_id").toString();
        }
        // A payload without a unique id yields an empty string. Left in, it would count as an id
        // that two signs share.
        ids.remove(QString());
        return std::pair{topics, ids};
    };
    // Each pair differs only in characters that a narrow alphabet may fold into one: a slash or a
    // dot against an underscore, and two different accented letters.
    const QList<QPair<QString, QString>> pairs = {{"lumino/hall", "lumino_hall"},
                                                  {"shop/door.1", "shop/door_1"},
                                                  {QString::fromUtf8("lumino/café"), QString::fromUtf8("lumino/cafè")}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE((a + " and " + b).toStdString());
        const auto [topicsA, idsA] = discovery(a, true);
        const auto [topicsB, idsB] = discovery(b, true);
        // Without a fixed size the checks for overlap would also pass on empty sets. A change in
        // the number of entities has to be made here too.
        ASSERT_EQ(idsA.size(), 10);
        EXPECT_FALSE(topicsA.intersects(topicsB));
        EXPECT_FALSE(idsA.intersects(idsB));
        // When sign b leaves Home Assistant, none of its removals may hit a topic of sign a.
        EXPECT_FALSE(discovery(b, false).first.intersects(topicsA));
        // Removal works only on the exact topics that were announced, so both lists must be equal:
        // a missing one would leave an entity behind.
        EXPECT_EQ(discovery(a, false).first, topicsA) << "the removals find the configs";
    }
    // A plain prefix keeps the node id it always had.
    EXPECT_TRUE(discovery("lumino/hall", true).first.contains("homeassistant/text/lumino_hall/display/config"));
}
