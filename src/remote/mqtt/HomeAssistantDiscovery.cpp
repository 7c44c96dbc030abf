/*
 * Builds the retained MQTT messages that make the sign's controls appear in Home Assistant, and
 * the empty ones that take them away again. entities holds the one list of controls; configs adds
 * what they share, while removals uses only their topics, so the two stay in step. A control sends
 * a JSON request to the sign's set topic and reads its value from the JSON on the state topic,
 * under the same key. The caller gets the messages as a list and publishes them.
 */
#include "HomeAssistantDiscovery.h"

#include "remote/MessageRequest.h"
#include "remote/RemoteRequest.h"
#include "settings/BuiltInSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace lumino::mqtt {

namespace {

// Home Assistant's root topic for discovery, and the longest text state it keeps.
const QString kDiscoveryPrefix = QStringLiteral("homeassistant");
constexpr int kMaximumStateLength = 255;

// The grid control's segment titles, in segment order (MainScreen.json's "matrix").
const QStringList kGridTitles = {QStringLiteral("No grid"), QStringLiteral("Round"), QStringLiteral("Square")};

// component and object become levels of the config topic, and object also ends the unique_id.
// Renaming either leaves the old retained config on the broker under its old topic.
struct Entity {
    QString component;
    QString object;
    QJsonObject config; // what is particular to the entity
};

// A string literal of the templates' language.
QString quoted(const QString& s)
{
    QString out = s;
    // Backslashes go first: the other way round, the backslash put before a quote would itself be
    // doubled and the quote would end the literal.
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

// A request with one key, its value rendered by `expression`.
QString requestTemplate(const QString& key, const QString& expression)
{
    // The key speed with the expression value ends in "speed":{{ value }}}, where the third brace
    // closes the JSON object. The expression must render as valid JSON, as nothing here adds
    // quotes.
    return QStringLiteral("{\"version\":%1,\"%2\":{{ %3 }}}").arg(RemoteRequest::kVersion).arg(key, expression);
}

QByteArray request(const QString& key, bool value)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), RemoteRequest::kVersion}, {key, value}})
        .toJson(QJsonDocument::Compact);
}

Entity text(const QString& prefix, const QString& key, const QString& name)
{
    // tojson puts the quotes round the text and escapes those within it, so what is typed stays
    // one JSON string. The state is cut to 255 characters because Home Assistant refuses a longer
    // one; the sign's own text is not touched by that.
    return {QStringLiteral("text"), key,
            QJsonObject{{QStringLiteral("name"), name},
                        {QStringLiteral("icon"), QStringLiteral("mdi:format-text")},
                        {QStringLiteral("command_topic"), prefix + QStringLiteral("/set")},
                        {QStringLiteral("command_template"), requestTemplate(key, QStringLiteral("value | tojson"))},
                        {QStringLiteral("state_topic"), prefix + QStringLiteral("/state")},
                        {QStringLiteral("value_template"),
                         QStringLiteral("{{ value_json.%1[:%2] }}").arg(key).arg(kMaximumStateLength)},
                        {QStringLiteral("min"), 0},
                        {QStringLiteral("max"), std::min(kMaximumStateLength, MessageRequest::kMaximumTextLength)},
                        {QStringLiteral("mode"), QStringLiteral("text")}}};
}

Entity toggle(const QString& prefix, const QString& key, const QString& name, const QString& icon)
{
    // The payloads are whole requests, while the state template renders ON or OFF. state_on and
    // state_off have to be given, since Home Assistant would otherwise compare the state with the
    // payloads.
    return {QStringLiteral("switch"), key,
            QJsonObject{{QStringLiteral("name"), name},
                        {QStringLiteral("icon"), icon},
                        {QStringLiteral("command_topic"), prefix + QStringLiteral("/set")},
                        {QStringLiteral("payload_on"), QString::fromUtf8(request(key, true))},
                        {QStringLiteral("payload_off"), QString::fromUtf8(request(key, false))},
                        {QStringLiteral("state_topic"), prefix + QStringLiteral("/state")},
                        {QStringLiteral("value_template"),
                         QStringLiteral("{{ 'ON' if value_json.%1 else 'OFF' }}").arg(key)},
                        {QStringLiteral("state_on"), QStringLiteral("ON")},
                        {QStringLiteral("state_off"), QStringLiteral("OFF")}}};
}

Entity grid(const QString& prefix)
{
    // The sign speaks in numbers, Home Assistant in titles. The command template looks the title
    // up in a map, so Round sends 1; the state template uses the number as a list index, so 1
    // shows Round. Both rest on the order of kGridTitles.
    QStringList toNumber, titles;
    for (int i = 0; i < kGridTitles.size(); ++i) {
        toNumber << QStringLiteral("%1: %2").arg(quoted(kGridTitles[i])).arg(i);
        titles << quoted(kGridTitles[i]);
    }
    return {QStringLiteral("select"), QStringLiteral("grid"),
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Grid")},
                        {QStringLiteral("icon"), QStringLiteral("mdi:grid")},
                        {QStringLiteral("options"), QJsonArray::fromStringList(kGridTitles)},
                        {QStringLiteral("command_topic"), prefix + QStringLiteral("/set")},
                        {QStringLiteral("command_template"),
                         requestTemplate(QStringLiteral("grid"),
                                         QStringLiteral("{%1}[value]").arg(toNumber.join(QStringLiteral(", "))))},
                        {QStringLiteral("state_topic"), prefix + QStringLiteral("/state")},
                        {QStringLiteral("value_template"),
                         QStringLiteral("{{ [%1][value_json.grid] }}").arg(titles.join(QStringLiteral(", ")))}}};
}

// A slider: the control's range, the state shown to `decimals` places.
Entity slider(const QString& prefix, const QString& key, const QString& name, const QString& icon, float minimum,
              float maximum, double step, int decimals)
{
    // Home Assistant's round gives a whole number for 0 places.
    const QString shown = QStringLiteral("{{ value_json.%1 | round(%2) }}").arg(key).arg(decimals);
    // value goes into the request without quotes and so arrives as a JSON number. With one
    // decimal, a state of 2.34 shows as 2.3.
    return {QStringLiteral("number"), key,
            QJsonObject{{QStringLiteral("name"), name},
                        {QStringLiteral("icon"), icon},
                        {QStringLiteral("command_topic"), prefix + QStringLiteral("/set")},
                        {QStringLiteral("command_template"), requestTemplate(key, QStringLiteral("value"))},
                        {QStringLiteral("state_topic"), prefix + QStringLiteral("/state")},
                        {QStringLiteral("value_template"), shown},
                        {QStringLiteral("min"), double(minimum)},
                        {QStringLiteral("max"), double(maximum)},
                        {QStringLiteral("step"), step},
                        {QStringLiteral("mode"), QStringLiteral("slider")}}};
}

// The keys must be spelt as the request and state JSON spell them. A control taken off this list
// is no longer covered by removals, and a config already retained for it stays on the broker.
QList<Entity> entities(const QString& prefix)
{
    using M = MessageRequest;
    const QString speedIcon = QStringLiteral("mdi:speedometer");
    const QString hueIcon = QStringLiteral("mdi:palette");
    return {text(prefix, QStringLiteral("display"), QStringLiteral("Line 1")),
            text(prefix, QStringLiteral("display2"), QStringLiteral("Line 2")),
            toggle(prefix, QStringLiteral("show"), QStringLiteral("Display mode"), QStringLiteral("mdi:monitor")),
            toggle(prefix, QStringLiteral("loop"), QStringLiteral("Loop"), QStringLiteral("mdi:repeat")),
            toggle(prefix, QStringLiteral("beep"), QStringLiteral("Beep"), QStringLiteral("mdi:volume-high")),
            grid(prefix),
            slider(prefix, QStringLiteral("speed"), QStringLiteral("Speed of line 1"), speedIcon, M::kMinimumSpeed,
                   M::kMaximumSpeed, 0.1, 1),
            slider(prefix, QStringLiteral("speed2"), QStringLiteral("Speed of line 2"), speedIcon, M::kMinimumSpeed,
                   M::kMaximumSpeed, 0.1, 1),
            slider(prefix, QStringLiteral("hue"), QStringLiteral("Colour of line 1"), hueIcon, M::kMinimumHue,
                   M::kMaximumHue, 1, 0),
            slider(prefix, QStringLiteral("hue2"), QStringLiteral("Colour of line 2"), hueIcon, M::kMinimumHue,
                   M::kMaximumHue, 1, 0)};
}

QString nodeIdFrom(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("lumino");
    QString out = name;
    // Home Assistant allows only ASCII letters, digits, _ and - in these topic levels. hall 1.lan
    // becomes hall_1_lan, and names that differ only in replaced characters give the same id.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool valid = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                           || u == u'_' || u == u'-';
        if (!valid)
            c = u'_';
    }
    return out;
}

QString configTopic(const Entity& e, const QString& nodeId)
{
    // For example homeassistant/switch/hall/loop/config. nodeId must have been through nodeIdFrom,
    // or a slash in it would add a level.
    return QStringLiteral("%1/%2/%3/%4/config").arg(kDiscoveryPrefix, e.component, nodeId, e.object);
}

} // namespace

QList<BrokerMessage> HomeAssistantDiscovery::configs(const QString& prefix, const QString& nodeId,
                                                     const QString& deviceName, const QString& swVersion)
{
    const QString node = nodeIdFrom(nodeId);
    // The same identifiers in each config make Home Assistant group the entities under one device.
    QJsonObject device{{QStringLiteral("identifiers"), QJsonArray{node}},
                       {QStringLiteral("name"), deviceName.isEmpty() ? node : deviceName},
                       {QStringLiteral("manufacturer"), QStringLiteral("Lumino")},
                       {QStringLiteral("model"), QStringLiteral("Lumino sign")}};
    if (!swVersion.isEmpty())
        device.insert(QStringLiteral("sw_version"), swVersion);
    // Who published the configs, as Home Assistant names it in its log.
    QJsonObject origin{{QStringLiteral("name"), QStringLiteral("Lumino")},
                       {QStringLiteral("support_url"), QStringLiteral("mailto:") + builtin::supportAddress}};
    if (!swVersion.isEmpty())
        origin.insert(QStringLiteral("sw_version"), swVersion);

    QList<BrokerMessage> out;
    for (const Entity& e : entities(prefix)) {
        QJsonObject config = e.config;
        config.insert(QStringLiteral("unique_id"), node + u'_' + e.object);
        config.insert(QStringLiteral("availability_topic"), prefix + QStringLiteral("/availability"));
        // These words have to match what BrokerClient publishes on the availability topic and
        // leaves as its will; otherwise the entities would not become available.
        config.insert(QStringLiteral("payload_available"), QStringLiteral("online"));
        config.insert(QStringLiteral("payload_not_available"), QStringLiteral("offline"));
        config.insert(QStringLiteral("qos"), 1);
        config.insert(QStringLiteral("device"), device);
        config.insert(QStringLiteral("origin"), origin);
        // Retained, so that a Home Assistant started later still finds the config.
        out.append({configTopic(e, node), QJsonDocument(config).toJson(QJsonDocument::Compact), true});
    }
    return out;
}

QList<BrokerMessage> HomeAssistantDiscovery::removals(const QString& nodeId)
{
    const QString node = nodeIdFrom(nodeId);
    QList<BrokerMessage> out;
    // The prefix appears only inside the configs, which are dropped here, so an empty one will do.
    // nodeId must be the one the configs were published with. An empty retained message clears the
    // stored config, and Home Assistant then removes the entity.
    for (const Entity& e : entities(QString()))
        out.append({configTopic(e, node), QByteArray(), true});
    return out;
}

} // namespace lumino::mqtt
