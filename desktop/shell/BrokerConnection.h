#pragma once
// The sign on a message broker, when one is configured (mqtt.json in the
// data folder, or --mqtt): reads the settings and the password file, and
// runs a BrokerClient on libmosquitto. A configuration that cannot be used
// is reported, and the sign runs without the broker.
//
//   BrokerConnection broker(dataDir, options.broker, gestures, *screen.controller(), runLoop, log);
//   ...
//   broker.stop();   // after the event loop: "offline", then goodbye

#include "remote/mqtt/BrokerMessage.h"
#include "remote/mqtt/BrokerSettings.h"

#include <QList>

#include <QString>

#include <memory>
#include <optional>

namespace platform {
class Log;
class MosquittoLink;
class RunLoop;
}

namespace lumino {

class SignGestures;
class ViewController;
class ViewControllerSignState;
namespace mqtt {
class BrokerClient;
}

class BrokerConnection {
public:
    BrokerConnection(const QString& dataDir, const mqtt::BrokerOptions& options, SignGestures& gestures,
                     ViewController& controller, platform::RunLoop& runLoop, platform::Log& log);
    ~BrokerConnection();

    bool isRunning() const { return client_ != nullptr; }
    void stop();

    // mqtt.json and the password file are small; either is read only up to
    // these bounds, and only when it is a regular file (a pipe or a device
    // there would hold the start for ever or fill the memory).
    static constexpr qint64 kLongestSettingsFile = 64 * 1024;
    static constexpr qint64 kLongestPasswordFile = 4096;

    // The settings from `dataDir`'s mqtt.json and `options`, with their
    // files' paths made absolute and the password read; nothing with an
    // empty `error` when none is configured.
    struct Loaded {
        mqtt::BrokerSettings settings;
        QString password;
    };
    static std::optional<Loaded> load(const QString& dataDir, const mqtt::BrokerOptions& options,
                                      const QString& hostName, QString* error);
    // The password in `path` (its first line): refused when the file is
    // readable by its group or others, since anyone there could read it too.
    static std::optional<QString> readPasswordFile(const QString& path, QString* error);
    // What the sign publishes for Home Assistant at each connection: its
    // discovery configs, or their removal when discovery is off.
    static QList<mqtt::BrokerMessage> discoveryMessages(const mqtt::BrokerSettings& settings);
    // What takes down all a sign left under a prefix it no longer uses: its
    // Home Assistant configs, and its retained availability and state.
    static QList<mqtt::BrokerMessage> leavingMessages(const QString& oldPrefix);

private:
    std::unique_ptr<ViewControllerSignState> state_;
    std::unique_ptr<platform::MosquittoLink> link_;
    std::unique_ptr<mqtt::BrokerClient> client_;
};

} // namespace lumino
