/*
 * Turns the text of mqtt.json and the command line's options into checked settings, or into one
 * error message. parse checks the file first, then lets the options replace its values, and then
 * checks what came of both: broker address, prefix, groups, login and certificate entries. It
 * stops at the first failure. validPrefix and validGroup give only the end of a sentence, which
 * parse puts after the name it concerns.
 */
#include "BrokerSettings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace lumino::mqtt {

namespace {

// A topic prefix may have several levels, but no wildcard and no empty level.
bool validPrefix(const QString& prefix, QString* why)
{
    // Only a refusal writes why. The length is counted in UTF-8 bytes, as MQTT counts a topic, so
    // a letter such as ü takes two of the 1024.
    if (prefix.isEmpty())
        *why = QStringLiteral("is empty");
    else if (prefix.contains(u'+') || prefix.contains(u'#'))
        *why = QStringLiteral("holds a wildcard (+ or #)");
    else if (prefix.startsWith(u'/') || prefix.endsWith(u'/') || prefix.contains(QStringLiteral("//")))
        *why = QStringLiteral("has an empty level");
    else if (prefix.startsWith(u'$'))
        *why = QStringLiteral("begins with $, which brokers keep for themselves");
    else if (prefix.contains(QChar(0)))
        *why = QStringLiteral("holds a NUL character");
    else if (prefix.toUtf8().size() > 1024)
        *why = QStringLiteral("is longer than 1024 bytes");
    else
        return true;
    return false;
}

bool validGroup(const QString& group, QString* why)
{
    // The slash is tested first because validPrefix accepts one inside a name: hall/east is a good
    // prefix but no group.
    if (group.contains(u'/')) {
        *why = QStringLiteral("holds a /; a group is one topic level");
        return false;
    }
    return validPrefix(group, why);
}

bool parseBroker(const QString& url, BrokerSettings* s, QString* error)
{
    // A user name and password in the address would sit in the process list
    // and the shell's history; and the address is not repeated here, so the
    // password does not reach the log either.
    const qsizetype authority = url.indexOf(QStringLiteral("://"));
    if (authority >= 0 && url.mid(authority + 3).section(u'/', 0, 0).contains(u'@')) {
        *error = QStringLiteral("the broker's address holds a user name or password: give \"username\" and "
                                "\"passwordFile\" in mqtt.json instead");
        return false;
    }
    // The port part takes anything but a slash, so hall:abc matches and gets the message about
    // ports below. An IPv6 address needs its brackets, since a bare host may hold no colon. One
    // slash may end the address, but no path may follow.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://(\\[[0-9A-Fa-f:.]+\\]|[^:/\\[\\]@\\s]+)(?::([^/]*))?/?$"));
    const QRegularExpressionMatch m = form.match(url);
    if (!m.hasMatch()) {
        *error = QStringLiteral("the broker \"%1\" is not of the form mqtt://HOST:PORT or mqtts://HOST:PORT").arg(url);
        return false;
    }
    const QString scheme = m.captured(1).toLower();
    if (scheme != u"mqtt" && scheme != u"mqtts") {
        *error = QStringLiteral("the broker's scheme \"%1\" is unknown: use mqtt:// or mqtts://").arg(m.captured(1));
        return false;
    }
    s->tls = scheme == u"mqtts";
    s->host = m.captured(2);
    if (s->host.startsWith(u'['))
        s->host = s->host.mid(1, s->host.size() - 2);
    s->port = s->tls ? 8883 : 1883;
    if (m.hasCaptured(3)) {
        bool ok = false;
        const int port = m.captured(3).toInt(&ok);
        // toInt would accept +1883, hence the test for a plus. A colon with nothing after it fails
        // here as well and does not fall back to the default port.
        if (!ok || port < 1 || port > 65535 || m.captured(3).startsWith(u'+')) {
            *error = QStringLiteral("the broker's port \"%1\" is not a number from 1 to 65535").arg(m.captured(3));
            return false;
        }
        s->port = port;
    }
    return true;
}

// A missing key is no failure and leaves the value as it was; a null in the JSON is not a string
// and is refused.
bool takeString(const QJsonObject& o, const QString& key, QString* value, QString* error)
{
    if (!o.contains(key))
        return true;
    if (!o.value(key).isString()) {
        *error = QStringLiteral("mqtt.json: \"%1\" is not a string").arg(key);
        return false;
    }
    *value = o.value(key).toString();
    return true;
}

} // namespace

QString BrokerSettings::defaultPrefix(const QString& hostName)
{
    QString level = hostName;
    // A wildcard, slash, white space or NUL becomes a hyphen: front desk/2 gives
    // lumino/front-desk-2, and an empty name gives lumino/sign.
    static const QRegularExpression unfit(QStringLiteral("[+#/\\s\\x{0}]"));
    level.replace(unfit, QStringLiteral("-"));
    if (level.isEmpty())
        level = QStringLiteral("sign");
    return QStringLiteral("lumino/") + level;
}

QString BrokerSettings::clientId(const QString& prefix)
{
    // Seven characters and 16 hex digits make 23, the longest id every MQTT 3.1.1 broker has to
    // accept. Hashing also keeps the length the same for any prefix.
    return QStringLiteral("lumino-")
        + QString::fromLatin1(QCryptographicHash::hash(prefix.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

std::optional<BrokerSettings> BrokerSettings::parse(const std::optional<QByteArray>& fileJson,
                                                    const BrokerOptions& options, const QString& hostName,
                                                    QString* error)
{
    // An empty error with no settings means not configured, so text left from an earlier call must
    // go.
    error->clear();
    BrokerSettings s;
    QString broker, topic;
    QStringList groups;
    if (fileJson) {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(*fileJson, &parse);
        if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
            *error = QStringLiteral("mqtt.json is not a JSON object (%1)").arg(parse.errorString());
            return std::nullopt;
        }
        const QJsonObject o = doc.object();
        static const QStringList known = {"broker", "topic", "groups", "username", "passwordFile", "caFile", "discovery"};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key())) {
                *error = QStringLiteral("mqtt.json: unknown key \"%1\"").arg(it.key());
                return std::nullopt;
            }
        if (!takeString(o, "broker", &broker, error) || !takeString(o, "topic", &topic, error)
            || !takeString(o, "username", &s.username, error) || !takeString(o, "passwordFile", &s.passwordFile, error)
            || !takeString(o, "caFile", &s.caFile, error))
            return std::nullopt;
        // Without this, an empty topic would count as a missing one and end in the host name's
        // prefix.
        if (o.contains("topic") && topic.isEmpty()) {
            *error = QStringLiteral("mqtt.json: \"topic\" is empty");
            return std::nullopt;
        }
        if (o.contains("groups")) {
            if (!o.value("groups").isArray()) {
                *error = QStringLiteral("mqtt.json: \"groups\" is not a list of names");
                return std::nullopt;
            }
            for (const QJsonValue& g : o.value("groups").toArray()) {
                if (!g.isString()) {
                    *error = QStringLiteral("mqtt.json: \"groups\" is not a list of names");
                    return std::nullopt;
                }
                groups << g.toString();
            }
        }
        if (o.contains("discovery")) {
            if (!o.value("discovery").isBool()) {
                *error = QStringLiteral("mqtt.json: \"discovery\" is not true or false");
                return std::nullopt;
            }
            s.discovery = o.value("discovery").toBool();
        }
    }
    // An option given as an empty string still replaces the file's value, so an empty broker
    // option turns off the file's broker.
    if (options.broker)
        broker = *options.broker;
    if (options.topic)
        topic = *options.topic;
    // The two lists are not merged: one group on the command line drops all of the file's.
    if (!options.groups.isEmpty())
        groups = options.groups;
    // A topic or groups without a broker are an error only on the command line; in the file they
    // just leave the sign unconfigured.
    if (broker.isEmpty()) {
        if (options.topic || !options.groups.isEmpty())
            *error = QStringLiteral("--mqtt-topic and --mqtt-group need a broker (--mqtt URL or \"broker\" in mqtt.json)");
        return std::nullopt;
    }
    if (!parseBroker(broker, &s, error))
        return std::nullopt;
    s.prefix = topic.isEmpty() ? defaultPrefix(hostName) : topic;
    QString why;
    if (!validPrefix(s.prefix, &why)) {
        *error = QStringLiteral("the topic prefix \"%1\" %2").arg(s.prefix, why);
        return std::nullopt;
    }
    // Its set topic would be a group's, or a level under the groups.
    if (s.prefix == kGroupRoot || s.prefix.startsWith(kGroupRoot + u'/')) {
        *error = QStringLiteral("the topic prefix \"%1\" is inside %2/, where the groups' requests go; give the sign "
                                "a prefix of its own (such as lumino/lobby-1) and put it in the group with "
                                "--mqtt-group or \"groups\"")
                     .arg(s.prefix, kGroupRoot);
        return std::nullopt;
    }
    for (const QString& g : groups) {
        if (!validGroup(g, &why)) {
            *error = QStringLiteral("the group \"%1\" %2").arg(g, why);
            return std::nullopt;
        }
        // A name given twice is kept once, in its first place, so the client subscribes to it
        // once.
        if (!s.groups.contains(g))
            s.groups << g;
    }
    if (!s.passwordFile.isEmpty() && s.username.isEmpty()) {
        *error = QStringLiteral("mqtt.json: \"passwordFile\" needs a \"username\"");
        return std::nullopt;
    }
    if (!s.caFile.isEmpty() && !s.tls) {
        *error = QStringLiteral("mqtt.json: \"caFile\" is for an mqtts:// broker, not \"%1\"").arg(broker);
        return std::nullopt;
    }
    return s;
}

} // namespace lumino::mqtt
