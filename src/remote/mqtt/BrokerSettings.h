#pragma once
// Where a sign finds its message broker and under which topics it listens,
// from `mqtt.json` in the data folder and the command line (which wins):
//
//   {"broker":"mqtts://broker.lan:8883","topic":"lumino/hall","groups":["lobby"],
//    "username":"hall","passwordFile":"mqtt.password","caFile":"ca.pem","discovery":true}
//
//   QString error;
//   auto settings = BrokerSettings::parse(fileJson, options, hostName, &error);
//   if (!settings && !error.isEmpty()) report(error);   // no error: not configured
//
// Without a broker in either, the sign makes no connection at all.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumino::mqtt {

// The command line's part: --mqtt URL, --mqtt-topic PREFIX, --mqtt-group NAME...
struct BrokerOptions {
    std::optional<QString> broker;
    std::optional<QString> topic;
    QStringList groups;
};

struct BrokerSettings {
    QString host;
    int port = 1883;
    bool tls = false;
    // The sign's own topics begin with it: PREFIX/set, PREFIX/state, ...
    QString prefix;
    QStringList groups;
    QString username;
    // As written: relative paths are the caller's to resolve.
    QString passwordFile;
    QString caFile;
    bool discovery = true;

    // The settings; nothing with an empty `error` when no broker is
    // configured, nothing with `error` saying what is wrong otherwise.
    // `fileJson` is mqtt.json's contents, or nothing when there is no file.
    static std::optional<BrokerSettings> parse(const std::optional<QByteArray>& fileJson, const BrokerOptions& options,
                                               const QString& hostName, QString* error);
    // "lumino/<host name>", the host name made one valid topic level.
    static QString defaultPrefix(const QString& hostName);
    // A client id that stays the same for a prefix, so the broker keeps the
    // session (and queues requests) across restarts.
    static QString clientId(const QString& prefix);

    QString setTopic() const { return prefix + QStringLiteral("/set"); }
    QString stateTopic() const { return prefix + QStringLiteral("/state"); }
    QString availabilityTopic() const { return prefix + QStringLiteral("/availability"); }
    QString resultTopic() const { return prefix + QStringLiteral("/result"); }
    // Where the groups' topics are; no sign's prefix may lie inside it.
    static inline const QString kGroupRoot = QStringLiteral("lumino/group");
    static QString groupSetTopic(const QString& group) { return kGroupRoot + QStringLiteral("/%1/set").arg(group); }
};

} // namespace lumino::mqtt
