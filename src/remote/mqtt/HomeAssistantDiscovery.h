#pragma once
// The retained configs that make a sign appear in Home Assistant by itself,
// through its MQTT discovery: one device with an entity per thing the sign's
// requests can change, each reading the sign's state topic and sending a
// request to its set topic.
//
//   for (const BrokerMessage& m : HomeAssistantDiscovery::configs(
//            "lumino/kitchen", "kitchen", "Kitchen sign", LUMINO_SHORT_VERSION))
//       publish(m);                           // at each connection
//   for (const BrokerMessage& m : HomeAssistantDiscovery::removals("kitchen"))
//       publish(m);                           // the sign leaves for good
//
// Configs go to homeassistant/<component>/<node id>/<object>/config. The
// entities: the two lines' texts (text), display mode, loop and beep (switch), the
// grid (select, the grid control's segment titles), the two speeds and the
// two colours (number, sliders with the controls' ranges). Home Assistant
// keeps a text state of at most 255 characters, so the text entities take at
// most that much and show a longer line (set by other means) cut there.
//
// The node id is made valid for Home Assistant: every character outside
// [a-zA-Z0-9_-] becomes "_", and an empty one is "lumino". configs and
// removals make it so alike, so removals find the configs' topics.

#include "BrokerMessage.h"

#include <QList>
#include <QString>

namespace lumino::mqtt {

class HomeAssistantDiscovery {
public:
    // `prefix` is the sign's topic prefix: its set, state and availability
    // topics hang below it. One retained message per entity.
    static QList<BrokerMessage> configs(const QString& prefix, const QString& nodeId, const QString& deviceName,
                                        const QString& swVersion);
    // Empty retained messages on the config topics: Home Assistant removes
    // the entities, and the broker forgets the configs.
    static QList<BrokerMessage> removals(const QString& nodeId);
};

} // namespace lumino::mqtt
