#pragma once
// One message for the broker: where, what, and whether the broker keeps it
// for later subscribers.

#include <QByteArray>
#include <QString>

namespace lumino::mqtt {

struct BrokerMessage {
    QString topic;
    QByteArray payload;
    bool retain;
};

} // namespace lumino::mqtt
