// The configs that make a sign appear in Home Assistant: checked against
// Home Assistant's documented MQTT discovery schema (written below as data),
// against the sign's topics and controls, and by rendering their templates
// as Home Assistant would and reading the requests they make.

#include "HomeAssistantTemplate.h"

#include "platform/InterfaceDescription.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"
#include "remote/MessageRequest.h"
#include "remote/RemoteRequest.h"
#include "remote/mqtt/HomeAssistantDiscovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using lumino::MessageRequest;
using lumino::RemoteRequest;
using lumino::mqtt::BrokerMessage;
using lumino::mqtt::HomeAssistantDiscovery;
using Value = HomeAssistantTemplate::Value;

namespace {

// Home Assistant's MQTT discovery schema for the components we use, as its
// integration documentation gives it (text, switch, select, number; the keys
// every MQTT entity takes; the device block). A key outside these is
// refused by Home Assistant's config validation, and so is a wrong type.
// Limits it documents: a text's max is at most 255 (the longest state it
// keeps), its min at least 0 and below max; qos is 0, 1 or 2; a text's mode is "text" or
// "password", a number's "auto", "box" or "slider"; a number's step is at
// least 0.001.
enum class Type { String, Int, Number, Bool, Object, StringList };

// A key the schema allows and the JSON type its value must have.
struct Key {
    QString name;
    Type type;
};

// A required key has to stand in `keys` as well: `required` is checked for presence only, and a
// key missing from `keys` is reported as unknown.
struct Component {
    QString name;
    QStringList required;
    QList<Key> keys; // besides the keys of every entity
};

// Joined with a component's own keys before a config is checked. "retain" is listed with the
// components instead, since it is about the commands they send.
const QList<Key> kEntityKeys = {
    {"availability_mode", Type::String}, {"availability_template", Type::String},
    {"availability_topic", Type::String}, {"device", Type::Object},
    {"enabled_by_default", Type::Bool}, {"encoding", Type::String},
    {"entity_category", Type::String}, {"entity_picture", Type::String},
    {"icon", Type::String}, {"json_attributes_template", Type::String},
    {"json_attributes_topic", Type::String}, {"name", Type::String},
    {"object_id", Type::String}, {"origin", Type::Object}, {"payload_available", Type::String},
    {"payload_not_available", Type::String}, {"qos", Type::Int},
    {"unique_id", Type::String},
};

const QList<Component> kComponents = {
    {"text", {"command_topic"},
     {{"command_topic", Type::String}, {"command_template", Type::String}, {"state_topic", Type::String},
      {"value_template", Type::String}, {"min", Type::Int}, {"max", Type::Int}, {"mode", Type::String},
      {"pattern", Type::String}, {"retain", Type::Bool}}},
    {"switch", {},
     {{"command_topic", Type::String}, {"command_template", Type::String}, {"device_class", Type::String},
      {"optimistic", Type::Bool}, {"payload_on", Type::String}, {"payload_off", Type::String},
      {"retain", Type::Bool}, {"state_on", Type::String}, {"state_off", Type::String},
      {"state_topic", Type::String}, {"value_template", Type::String}}},
    {"select", {"command_topic", "options"},
     {{"command_topic", Type::String}, {"command_template", Type::String}, {"optimistic", Type::Bool},
      {"options", Type::StringList}, {"retain", Type::Bool}, {"state_topic", Type::String},
      {"value_template", Type::String}}},
    {"number", {"command_topic"},
     {{"command_topic", Type::String}, {"command_template", Type::String}, {"device_class", Type::String},
      {"max", Type::Number}, {"min", Type::Number}, {"mode", Type::String}, {"optimistic", Type::Bool},
      {"payload_reset", Type::String}, {"retain", Type::Bool}, {"state_topic", Type::String},
      {"step", Type::Number}, {"unit_of_measurement", Type::String}, {"value_template", Type::String}}},
};

// The keys inside "device". None is marked as required here; the test of the one device compares
// the whole block.
const QList<Key> kDeviceKeys = {
    {"configuration_url", Type::String}, {"hw_version", Type::String}, {"identifiers", Type::StringList},
    {"manufacturer", Type::String}, {"model", Type::String}, {"name", Type::String},
    {"serial_number", Type::String}, {"suggested_area", Type::String}, {"sw_version", Type::String},
    {"via_device", Type::String},
};

bool hasType(const QJsonValue& v, Type type)
{
    switch (type) {
    case Type::String: return v.isString();
    // JSON has one kind of number, so an integer is a number without a fraction: 255 passes, 0.5
    // does not.
    case Type::Int: return v.isDouble() && v.toDouble() == std::floor(v.toDouble());
    case Type::Number: return v.isDouble();
    case Type::Bool: return v.isBool();
    case Type::Object: return v.isObject();
    case Type::StringList:
        return v.isArray() && std::all_of(v.toArray().begin(), v.toArray().end(), [](auto i) { return i.isString(); });
    }
    return false;
}

// What the schema finds wrong in `config` of `component`; empty when valid.
QStringList schemaErrors(const QString& component, const QJsonObject& config)
{
    const auto c = std::find_if(kComponents.begin(), kComponents.end(), [&](auto& k) { return k.name == component; });
    // Without a component there are no keys to check against, so this one error is the whole
    // answer.
    if (c == kComponents.end())
        return {"no such component " + component};
    QStringList errors;
    for (const QString& key : c->required)
        if (!config.contains(key))
            errors << "missing " + key;
    const QList<Key> allowed = kEntityKeys + c->keys;
    for (auto it = config.begin(); it != config.end(); ++it) {
        const auto k = std::find_if(allowed.begin(), allowed.end(), [&](auto& a) { return a.name == it.key(); });
        // The search result can be read only when the key was found, so the unknown case comes
        // first. A key thus gets one error from this loop, for its name or for its type, not both.
        if (k == allowed.end())
            errors << "unknown key " + it.key();
        else if (!hasType(it.value(), k->type))
            errors << "wrong type of " + it.key();
    }
    // A config without a device, or with one that is no object, gives an empty object and the loop
    // finds nothing; the wrong type was already reported by the loop above.
    const QJsonObject device = config.value("device").toObject();
    for (auto it = device.begin(); it != device.end(); ++it) {
        const auto k = std::find_if(kDeviceKeys.begin(), kDeviceKeys.end(), [&](auto& a) { return a.name == it.key(); });
        if (k == kDeviceKeys.end() || !hasType(it.value(), k->type))
            errors << "bad device key " + it.key();
    }
    // The origin: a name, and optionally the software's version and a
    // support address.
    if (config.contains("origin")) {
        const QJsonObject origin = config.value("origin").toObject();
        if (!origin.value("name").isString())
            errors << "origin without a name";
        // An unknown key and a value that is no string give the same message. A missing name is
        // reported above, since this loop sees only the keys that are there.
        for (auto it = origin.begin(); it != origin.end(); ++it)
            if (!QStringList{"name", "sw_version", "support_url"}.contains(it.key()) || !it.value().isString())
                errors << "bad origin key " + it.key();
    }
    // toInt() turns a value that is no whole number into 0, which passes here; the type check has
    // already reported such a value.
    if (config.contains("qos") && !QList<int>{0, 1, 2}.contains(config.value("qos").toInt()))
        errors << "qos out of range";
    if (component == "text") {
        // A limit left out counts as Home Assistant's default, 0 and 255. A min of 255 is
        // therefore refused even at the largest max, as min must be below max.
        const int min = config.value("min").toInt(0), max = config.value("max").toInt(255);
        if (min < 0 || max > 255 || min >= max)
            errors << "text length limits out of range";
        if (config.contains("mode") && !QStringList{"text", "password"}.contains(config.value("mode").toString()))
            errors << "bad text mode";
    }
    if (component == "number") {
        // The defaults 1 and 100 stand in for a missing limit: a min of 0 alone is valid, a min of
        // 100 alone is not.
        if (config.value("min").toDouble(1) >= config.value("max").toDouble(100))
            errors << "number min not below max";
        if (config.value("step").toDouble(1) < 0.001)
            errors << "number step below 0.001";
        if (config.contains("mode") && !QStringList{"auto", "box", "slider"}.contains(config.value("mode").toString()))
            errors << "bad number mode";
    }
    // An empty array is there and holds nothing of a wrong type, so neither the required keys nor
    // the types catch it.
    if (component == "select" && config.value("options").toArray().isEmpty())
        errors << "select without options";
    return errors;
}

const QString kPrefix = "lumino/kitchen";

// The parts of a config's topic, with the payload: homeassistant/text/kitchen/display/config gives
// the component "text", the node "kitchen" and the object "display".
struct Config {
    QString component, node, object;
    QJsonObject json;
};

// The configs, each topic taken apart; a topic of another shape fails the test.
QList<Config> parsed(const QList<BrokerMessage>& messages)
{
    // The component must be one the schema knows. Node and object take only letters, digits,
    // underscore and hyphen, so a slash or a dot from a host name makes the match fail.
    static const QRegularExpression shape("^homeassistant/(text|switch|select|number)/([a-zA-Z0-9_-]+)/([a-zA-Z0-9_-]+)/config$");
    QList<Config> out;
    for (const BrokerMessage& m : messages) {
        const auto match = shape.match(m.topic);
        // EXPECT and not ASSERT, as an ASSERT can't leave a function that returns a value. After a
        // failure the message is still appended, with empty parts, so the list keeps one entry for
        // each message.
        EXPECT_TRUE(match.hasMatch()) << m.topic.toStdString();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(m.payload, &error);
        EXPECT_TRUE(doc.isObject()) << m.topic.toStdString() << ": " << error.errorString().toStdString();
        out.append({match.captured(1), match.captured(2), match.captured(3), doc.object()});
    }
    return out;
}

QList<Config> kitchen()
{
    // The arguments come back in the configs: the prefix in the sign's topics, "kitchen" as node
    // and identifier, "Kitchen sign" as the device's name and "2.4" as its software version.
    return parsed(HomeAssistantDiscovery::configs(kPrefix, "kitchen", "Kitchen sign", "2.4"));
}

Config entity(const QString& object)
{
    for (const Config& c : kitchen())
        if (c.object == object)
            return c;
    // Marks the test as failed but lets it run on with an empty config, whose keys all read as
    // undefined.
    ADD_FAILURE() << "no entity " << object.toStdString();
    return {};
}

QString render(const QString& text, const HomeAssistantTemplate::Variables& vars)
{
    QString error;
    const std::optional<QString> out = HomeAssistantTemplate::render(text, vars, &error);
    EXPECT_TRUE(out.has_value()) << text.toStdString() << ": " << error.toStdString();
    // A template that can't be rendered has failed the test by now; the empty string lets the
    // caller's other checks run.
    return out.value_or(QString());
}

// The JSON object a command makes; it must be a version 1 request with the one key `key`.
QJsonObject requestObject(const QString& payload, const QString& key)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
    EXPECT_TRUE(doc.isObject()) << payload.toStdString() << ": " << error.errorString().toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.value("version"), QJsonValue(RemoteRequest::kVersion)) << payload.toStdString();
    // The keys are compared as a whole, so a command that carries a second field fails as much as
    // one without its version.
    QStringList expected{key, "version"};
    expected.sort();
    EXPECT_EQ(o.keys(), expected) << payload.toStdString(); // keys() is sorted
    return o;
}

// The message the sign reads from a command.
MessageRequest decoded(const QString& payload)
{
    QString error;
    const std::optional<MessageRequest> m = RemoteRequest::decode(payload.toUtf8(), &error);
    EXPECT_TRUE(m.has_value()) << payload.toStdString() << ": " << error.toStdString();
    // After a failed decode the caller gets a message with nothing set in it, and its own checks
    // still run.
    return m.value_or(MessageRequest());
}

// The state a sign publishes.
QByteArray signState()
{
    // The values make the shown form differ from the stored one: 235.4 has to lose its fraction,
    // 3.56 one digit, and the whole speed 2 has to gain a decimal. The second line mixes quotes,
    // an accent and a character beyond 16 bits. The beep is left unset, and its switch must still
    // show a state.
    MessageRequest m;
    m.text = "Back in 5 minutes";
    m.text2 = QString::fromUtf8("Café \"☺\" 😃");
    m.hue = 120;
    m.hue2 = 235.4f;
    m.speed = 3.56f;
    m.speed2 = 2;
    m.grid = 1;
    m.loop = true;
    m.show = false;
    return RemoteRequest::encodeState(m);
}
const QByteArray kState = signState();

HomeAssistantTemplate::Variables stateVariables(const QByteArray& state)
{
    // Home Assistant gives a value template the payload twice, as plain text in `value` and parsed
    // in `value_json`. Both are made from the same bytes here, so they can't disagree.
    return {{"value", Value::string(QString::fromUtf8(state))},
            {"value_json", Value::fromJson(QJsonDocument::fromJson(state).object())}};
}

} // namespace

TEST(HomeAssistantDiscoveryTest, EveryConfigFollowsTheDiscoverySchema)
{
    const QList<Config> configs = kitchen();
    // With no configs the loop would check nothing and the test would pass.
    ASSERT_FALSE(configs.isEmpty());
    for (const Config& c : configs) {
        const QStringList errors = schemaErrors(c.component, c.json);
        EXPECT_TRUE(errors.isEmpty()) << c.object.toStdString() << ": " << errors.join(", ").toStdString();
    }
}

// The schema above refuses what Home Assistant refuses; each case breaks one
// rule in a valid config.
TEST(HomeAssistantDiscoveryTest, TheSchemaRefusesWhatHomeAssistantRefuses)
{
    struct Case {
        QString object, key;
        QJsonValue value; // undefined: the key is removed
        QString error;
    };
    const QList<Case> cases = {
        {"display", "max", 4000, "text length limits out of range"},
        {"display2", "min", 255, "text length limits out of range"},
        {"display", "command_topic", QJsonValue::Undefined, "missing command_topic"},
        {"display", "colour", "red", "unknown key colour"},
        {"grid", "options", QJsonArray{1, 2}, "wrong type of options"},
        {"speed", "step", 0.0001, "number step below 0.001"},
        {"speed", "mode", "dial", "bad number mode"},
        {"loop", "qos", 3, "qos out of range"},
        {"hue", "device", QJsonObject{{"identifier", "x"}}, "bad device key identifier"},
        {"hue", "origin", QJsonObject{{"sw_version", "2.4"}}, "origin without a name"},
        {"hue", "origin", QJsonObject{{"name", "Lumino"}, {"url", "x"}}, "bad origin key url"},
    };
    for (const Case& c : cases) {
        // A fresh config for each case, so one case's change does not reach the next.
        QJsonObject config = entity(c.object).json;
        // The config must be valid before the change; otherwise the error found below might not
        // come from the key that was changed.
        ASSERT_TRUE(schemaErrors(entity(c.object).component, config).isEmpty());
        if (c.value.isUndefined())
            config.remove(c.key);
        else
            config.insert(c.key, c.value);
        // The whole list is compared: a broken rule gives its own error and no other. With qos 3,
        // for example, the type check accepts a whole number and only the range check speaks up.
        EXPECT_EQ(schemaErrors(entity(c.object).component, config), QStringList{c.error}) << c.key.toStdString();
    }
}

TEST(HomeAssistantDiscoveryTest, EntitiesAreOneDeviceOnTheSignsTopics)
{
    const QList<Config> configs = kitchen();
    // Home Assistant puts entities with the same identifiers under one device. The block is
    // compared whole in each config, so no entity can describe the sign differently from the
    // others.
    const QJsonObject device{{"identifiers", QJsonArray{"kitchen"}},
                             {"name", "Kitchen sign"},
                             {"manufacturer", "Lumino"},
                             {"model", "Lumino sign"},
                             {"sw_version", "2.4"}};
    QSet<QString> uniqueIds;
    QSet<QString> objects;
    for (const Config& c : configs) {
        SCOPED_TRACE(c.object.toStdString());
        EXPECT_EQ(c.node, "kitchen");
        EXPECT_EQ(c.json.value("device").toObject(), device);
        EXPECT_EQ(c.json.value("origin").toObject(),
                  QJsonObject({{"name", "Lumino"}, {"sw_version", "2.4"},
                               {"support_url", "mailto:support@lumino-labs.example"}}));
        // The entities share one command topic and one state topic. What tells them apart is the
        // key in the request and the field their value template picks, which the tests of commands
        // and states check.
        EXPECT_EQ(c.json.value("command_topic"), QJsonValue(kPrefix + "/set"));
        EXPECT_EQ(c.json.value("state_topic"), QJsonValue(kPrefix + "/state"));
        EXPECT_EQ(c.json.value("availability_topic"), QJsonValue(kPrefix + "/availability"));
        EXPECT_EQ(c.json.value("payload_available"), QJsonValue("online"));
        EXPECT_EQ(c.json.value("payload_not_available"), QJsonValue("offline"));
        // Quality of service 1 is delivery at least once, so a message may arrive twice but is not
        // dropped on the way.
        EXPECT_EQ(c.json.value("qos"), QJsonValue(1));
        EXPECT_FALSE(c.json.value("name").toString().isEmpty());
        // Commands are not kept by the broker: a sign that starts later must not replay them.
        EXPECT_FALSE(c.json.value("retain").toBool(false));
        EXPECT_TRUE(c.json.value("unique_id").toString().startsWith("kitchen_"));
        uniqueIds.insert(c.json.value("unique_id").toString());
        objects.insert(c.object);
    }
    // A set drops duplicates, so equal sizes mean that no two entities share a unique id. Home
    // Assistant refuses a second entity with an id it already has.
    EXPECT_EQ(uniqueIds.size(), configs.size());
    EXPECT_EQ(objects, (QSet<QString>{"display", "display2", "show", "loop", "beep", "grid", "speed", "speed2",
                                      "hue", "hue2"}));
    // This is the retain flag of the config message itself, not the key checked above. The broker
    // keeps the configs, so a Home Assistant that starts later still finds the sign.
    for (const BrokerMessage& m : HomeAssistantDiscovery::configs(kPrefix, "kitchen", "Kitchen sign", "2.4"))
        EXPECT_TRUE(m.retain) << m.topic.toStdString();
}

// The select offers the grid control's segments and the numbers span its
// sliders, as the interface description has them.
TEST(HomeAssistantDiscoveryTest, EntitiesMatchTheSignsControls)
{
    platform::InterfaceDescription ui;
    ASSERT_TRUE(ui.load(":/lumino/ui/MainScreen.json", QSizeF(896, 414))) << ui.errorString().toStdString();
    const auto* matrix = ui.viewAs<platform::SegmentedControl>("matrix");
    ASSERT_NE(matrix, nullptr);
    // The order counts too: the sign's grid number is the position of the option, so swapped
    // titles would set the wrong grid.
    EXPECT_EQ(entity("grid").json.value("options").toArray(), QJsonArray::fromStringList(matrix->titles()));

    // The entity's object id, then the name of its slider in the interface description; the two
    // differ.
    const QList<std::pair<QString, QString>> sliders = {
        {"speed", "textSpeed"}, {"speed2", "textSpeed2"}, {"hue", "sliderColorText"}, {"hue2", "sliderColorText2"}};
    for (const auto& [object, control] : sliders) {
        const auto* slider = ui.viewAs<platform::Slider>(control);
        ASSERT_NE(slider, nullptr) << control.toStdString();
        const QJsonObject c = entity(object).json;
        EXPECT_EQ(c.value("min").toDouble(), double(slider->minimumValue())) << object.toStdString();
        EXPECT_EQ(c.value("max").toDouble(), double(slider->maximumValue())) << object.toStdString();
        EXPECT_EQ(c.value("mode"), QJsonValue("slider"));
    }
    // The smaller limit holds: Home Assistant keeps 255 characters at most, and the sign takes no
    // more than its own maximum.
    for (const QString& line : {"display", "display2"})
        EXPECT_EQ(entity(line).json.value("max").toInt(), std::min(255, MessageRequest::kMaximumTextLength));
}

// What Home Assistant sends for a value of each entity is a request the sign takes, with that value.
TEST(HomeAssistantDiscoveryTest, CommandsAreRequestsTheSignTakes)
{
    const QString quotes = QString::fromUtf8("Say \"hi\" \\ <b>&'</b>");
    // An accent, a symbol within 16 bits, a face that takes two UTF-16 units and letters written
    // from right to left.
    const QString emoji = QString::fromUtf8("Café ☺ 😃 \u05e9\u05dc\u05d5\u05dd");
    // As long as the longest text Home Assistant keeps, so a command of full length must pass
    // uncut.
    const QString full(255, u'x');
    struct Case {
        QString object;
        Value value;
        // Looks at the decoded message. The fields are optional, so comparing one with a value
        // fails when it is absent: the case with an empty text asks for a text that is present and
        // empty, which is not the same as no text. Some cases also check that the neighbouring
        // field stays unset.
        std::function<bool(const MessageRequest&)> took;
    };
    const QList<Case> cases = {
        {"display", Value::string("Open"), [](auto& m) { return m.text == "Open"; }},
        {"display", Value::string(quotes), [&](auto& m) { return m.text == quotes; }},
        {"display", Value::string("two\nlines\tand\x01"), [](auto& m) { return m.text == "two\nlines\tand\x01"; }},
        {"display2", Value::string(emoji), [&](auto& m) { return m.text2 == emoji && !m.text; }},
        {"display2", Value::string(full), [&](auto& m) { return m.text2 == full; }},
        {"display", Value::string(""), [](auto& m) { return m.text == QString(); }},
        {"grid", Value::string("No grid"), [](auto& m) { return m.grid == 0; }},
        {"grid", Value::string("Round"), [](auto& m) { return m.grid == 1; }},
        {"grid", Value::string("Square"), [](auto& m) { return m.grid == 2; }},
        // Home Assistant hands a number entity's value over as an int when it is whole.
        {"speed", Value::whole(3), [](auto& m) { return m.speed == 3.0f && !m.speed2; }},
        {"speed", Value::decimal(2.5), [](auto& m) { return m.speed == 2.5f; }},
        {"speed2", Value::decimal(1.5), [](auto& m) { return m.speed2 == 1.5f; }},
        {"speed2", Value::whole(6), [](auto& m) { return m.speed2 == 6.0f; }},
        {"hue", Value::whole(0), [](auto& m) { return m.hue == 0.0f; }},
        {"hue2", Value::whole(359), [](auto& m) { return m.hue2 == 359.0f && !m.hue; }},
    };
    for (const Case& c : cases) {
        // Renders the entity's own command template with the value Home Assistant would hand it;
        // the result is the payload that would go to the command topic.
        const QString payload = render(entity(c.object).json.value("command_template").toString(), {{"value", c.value}});
        SCOPED_TRACE(payload.toStdString());
        requestObject(payload, c.object); // each entity's request key is its object id
        EXPECT_TRUE(c.took(decoded(payload))) << c.object.toStdString();
    }

    // The switches send fixed payloads: the loop and beep switches their own key, display mode "show".
    for (const bool on : {true, false}) {
        // Read straight from the config, with no template to render, so the payload itself must
        // already be a full request.
        const QString beep = entity("beep").json.value(on ? "payload_on" : "payload_off").toString();
        requestObject(beep, "beep");
        // For off, the beep has to be there and false; a request that leaves it out fails this
        // comparison.
        EXPECT_EQ(decoded(beep).beep, on);
        EXPECT_FALSE(decoded(beep).show.has_value());
        const QString loop = entity("loop").json.value(on ? "payload_on" : "payload_off").toString();
        requestObject(loop, "loop");
        EXPECT_EQ(decoded(loop).loop, on);
        // Loop mode and display mode are separate switches: turning one must not set the other, in
        // either direction.
        EXPECT_FALSE(decoded(loop).show.has_value());
        const QString show = entity("show").json.value(on ? "payload_on" : "payload_off").toString();
        requestObject(show, "show");
        EXPECT_EQ(decoded(show).show, on);
        EXPECT_FALSE(decoded(show).loop.has_value());
    }
}

// What Home Assistant shows for the sign's state: each entity's value, in the form its kind wants.
TEST(HomeAssistantDiscoveryTest, StatesReadTheSignsState)
{
    struct Case {
        QString object;
        QString shown;
    };
    // Follows signState(): show is false and gives OFF, loop is true and gives ON, grid 1 is the
    // second option, "Round". The speeds keep one decimal, so 3.56 shows as 3.6 and 2 as 2.0, and
    // the hues none, so 235.4 shows as 235.
    const QList<Case> cases = {
        {"display", "Back in 5 minutes"},
        {"display2", QString::fromUtf8("Café \"☺\" 😃")},
        {"show", "OFF"},
        {"loop", "ON"},
        {"beep", "OFF"},
        {"grid", "Round"},
        {"speed", "3.6"},
        {"speed2", "2.0"},
        {"hue", "120"},
        {"hue2", "235"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render(entity(c.object).json.value("value_template").toString(), stateVariables(kState)), c.shown)
            << c.object.toStdString();

    // Turned round: what a switch shows is its state_on or state_off, and every grid reads back as its option.
    QJsonObject state = QJsonDocument::fromJson(kState).object();
    // Each switch gets the opposite of what the cases above showed, so both of its states are seen
    // in this test.
    state.insert("show", true);
    state.insert("loop", false);
    state.insert("beep", true);
    const QByteArray turned = QJsonDocument(state).toJson(QJsonDocument::Compact);
    // Compared with the config's own state_on, as Home Assistant does: a rendered value that
    // equals neither state_on nor state_off would leave the switch without a known state.
    EXPECT_EQ(render(entity("show").json.value("value_template").toString(), stateVariables(turned)),
              entity("show").json.value("state_on").toString());
    EXPECT_EQ(render(entity("loop").json.value("value_template").toString(), stateVariables(turned)),
              entity("loop").json.value("state_off").toString());
    EXPECT_EQ(render(entity("beep").json.value("value_template").toString(), stateVariables(turned)),
              entity("beep").json.value("state_on").toString());
    const QJsonArray options = entity("grid").json.value("options").toArray();
    for (int grid = 0; grid < options.size(); ++grid) {
        // Replaces the grid of the turned state in each round, so number 0 must read back as the
        // first option, 1 as the second, and so on to the last.
        state.insert("grid", grid);
        const QByteArray s = QJsonDocument(state).toJson(QJsonDocument::Compact);
        EXPECT_EQ(render(entity("grid").json.value("value_template").toString(), stateVariables(s)),
                  options[grid].toString());
    }
}

// Home Assistant refuses a text state longer than the entity's max and then
// shows nothing new: a longer line shows cut to what it keeps, counted in
// characters (code points) as Home Assistant counts them.
TEST(HomeAssistantDiscoveryTest, ALongLineShowsCutToWhatHomeAssistantKeeps)
{
    struct Case {
        QString text;
        QString shown;
    };
    QString emoji;
    // 300 faces are more than the 255 characters kept, and each takes two UTF-16 units, 600 in
    // all.
    for (int i = 0; i < 300; ++i)
        emoji += QString::fromUtf8("😃");
    // 4,000 letters are cut to 255, and exactly 255 stay whole. For the faces, left() counts
    // UTF-16 units, so 2 * 255 = 510 units are 255 whole faces; a cut by units would have kept
    // only 127 and a half.
    const QList<Case> cases = {
        {QString(4000, u'a'), QString(255, u'a')},
        {QString(255, u'b'), QString(255, u'b')},
        {emoji, emoji.left(2 * 255)},
    };
    for (const Case& c : cases) {
        QJsonObject state = QJsonDocument::fromJson(kState).object();
        state.insert("display2", c.text);
        const QString shown = render(entity("display2").json.value("value_template").toString(),
                                     stateVariables(QJsonDocument(state).toJson(QJsonDocument::Compact)));
        EXPECT_EQ(shown, c.shown);
        // toUcs4() counts code points, the measure Home Assistant applies to max; size() of the
        // string itself would count each face twice.
        EXPECT_LE(shown.toUcs4().size(), entity("display2").json.value("max").toInt());
    }
}

TEST(HomeAssistantDiscoveryTest, RemovalsEmptyExactlyTheConfigTopics)
{
    // A plain name, one with a dot and an empty one: the last two are changed on their way to a
    // node id, and removals must change them in the same way or they would miss the configs.
    for (const QString& node : {"kitchen", "sign.local", ""}) {
        QStringList configTopics, removalTopics;
        for (const BrokerMessage& m : HomeAssistantDiscovery::configs("lumino/x", node, "X", "1"))
            configTopics << m.topic;
        for (const BrokerMessage& m : HomeAssistantDiscovery::removals(node)) {
            removalTopics << m.topic;
            // An empty retained message makes the broker forget the one it kept on that topic, and
            // Home Assistant then removes the entity. Without the retain flag the old config would
            // stay and bring the entity back.
            EXPECT_TRUE(m.payload.isEmpty()) << m.topic.toStdString();
            EXPECT_TRUE(m.retain) << m.topic.toStdString();
        }
        // Compares the lists in order and length, so a new entity has to be added to the removals
        // too.
        EXPECT_EQ(removalTopics, configTopics) << node.toStdString();
        // Two configs on one topic would replace each other at the broker, and one entity would be
        // lost.
        EXPECT_EQ(QSet<QString>(configTopics.begin(), configTopics.end()).size(), configTopics.size());
    }
}

// A host name becomes a node id Home Assistant accepts, the same in topics,
// identifiers and unique ids.
TEST(HomeAssistantDiscoveryTest, NodeIdsAreMadeValid)
{
    struct Case {
        QString given, node;
    };
    // In "my sign/1+#" the space, the slash, the plus and the hash each become one underscore. A
    // slash would add a level to the topic, and plus and hash are MQTT wildcards, which a
    // published topic may not hold. The accented letter is replaced as well, the case of letters
    // stays, and an empty name falls back to "lumino".
    const QList<Case> cases = {
        {"kitchen", "kitchen"},
        {"Sign-2_b", "Sign-2_b"},
        {"sign.local", "sign_local"},
        {"my sign/1+#", "my_sign_1__"},
        {QString::fromUtf8("Café"), "Caf_"},
        {"", "lumino"},
    };
    for (const Case& c : cases) {
        for (const Config& config : parsed(HomeAssistantDiscovery::configs("lumino/x", c.given, "X", "1"))) {
            EXPECT_EQ(config.node, c.node);
            EXPECT_EQ(config.json.value("device").toObject().value("identifiers"), QJsonValue(QJsonArray{c.node}));
            // The object id keeps the entities of one sign apart and the node keeps the signs
            // apart: "sign.local" gives "sign_local_hue" for its hue.
            EXPECT_EQ(config.json.value("unique_id"), QJsonValue(c.node + "_" + config.object));
        }
        // removals() gives topics with empty payloads, so the node is read from the topic: counted
        // from 0, section 2 comes after "homeassistant" and the component.
        for (const BrokerMessage& m : HomeAssistantDiscovery::removals(c.given))
            EXPECT_EQ(m.topic.section('/', 2, 2), c.node) << m.topic.toStdString();
    }
}

// The template subset renders as Jinja and Home Assistant do; these are
// outputs of Home Assistant's template engine.
TEST(HomeAssistantTemplateTest, RendersAsHomeAssistantDoes)
{
    struct Case {
        QString text;
        HomeAssistantTemplate::Variables vars;
        std::optional<QString> out; // nothing: an error
    };
    // The literals spell characters beyond ASCII as UTF-8 bytes; fromUtf8 joins them, so \xc3\xa9
    // becomes one é.
    const auto s = [](const char* v) { return Value::string(QString::fromUtf8(v)); };
    // Some results follow Python: a text that is not empty is true, even "no", a true boolean
    // prints as "True", and [:3] counts characters, so the face is one of the three. In the case
    // with the dictionary, the first two braces after [v] close the expression and the third is
    // plain text, hence "1}". The last five must fail: a missing key, an unknown variable, an
    // unknown filter, a statement block and an unclosed expression.
    const QList<Case> cases = {
        {"{\"a\":{{ v | tojson }}}", {{"v", s("x\"<'&>\\\xc3\xa9\xf0\x9f\x98\x83\n")}},
         "{\"a\":\"x\\\"\\u003c\\u0027\\u0026\\u003e\\\\\\u00e9\\ud83d\\ude03\\n\"}"},
        {"{{ v | tojson }}", {{"v", Value::whole(7)}}, "7"},
        {"{{ 'ON' if v else 'OFF' }}", {{"v", Value::whole(0)}}, "OFF"},
        {"{{ 'ON' if v else 'OFF' }}", {{"v", s("no")}}, "ON"},
        {"{{ v[:3] }}", {{"v", s("\xf0\x9f\x98\x83\xc3\xa9xyz")}}, QString::fromUtf8("\xf0\x9f\x98\x83\xc3\xa9x")},
        {"{{ v | round(1) }}", {{"v", Value::decimal(3.56)}}, "3.6"},
        {"{{ v | round(1) }}", {{"v", Value::whole(2)}}, "2.0"},
        {"{{ v | round(0) }}", {{"v", Value::decimal(7.6)}}, "8"},
        {"{{ v }}", {{"v", Value::decimal(2.5)}}, "2.5"},
        {"{{ [\"a\", 'b'][v] }}", {{"v", Value::whole(1)}}, "b"},
        {"{{ {\"a\": 0, \"b\": 1}[v] }}}", {{"v", s("b")}}, "1}"},
        {"{{ v.k }}", {{"v", Value::fromJson(QJsonObject{{"k", true}})}}, "True"},
        {"{{ v.missing }}", {{"v", Value::fromJson(QJsonObject{{"k", 1}})}}, std::nullopt},
        {"{{ w }}", {{"v", Value::whole(1)}}, std::nullopt},
        {"{{ v | upper }}", {{"v", s("a")}}, std::nullopt},
        {"{% if v %}x{% endif %}", {{"v", Value::whole(1)}}, std::nullopt},
        {"{{ v", {{"v", Value::whole(1)}}, std::nullopt},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<QString> out = HomeAssistantTemplate::render(c.text, c.vars, &error);
        EXPECT_EQ(out, c.out) << c.text.toStdString() << ": " << error.toStdString();
        // An error text and an output exclude each other: a failed rendering must say why, and a
        // good one must leave the error empty.
        EXPECT_EQ(error.isEmpty(), c.out.has_value()) << c.text.toStdString();
    }
}
