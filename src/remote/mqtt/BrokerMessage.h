#pragma once
// One message to publish on the broker: where, what, and whether the broker
// keeps it for clients that subscribe later.

#include <QByteArray>
#include <QString>

namespace lumino::mqtt {

struct BrokerMessage {
    QString topic;
    QByteArray payload;
    bool retain = true;
};

} // namespace lumino::mqtt
