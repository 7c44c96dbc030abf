#pragma once
// A sign on a message broker. It listens on PREFIX/set and on
// lumino/group/NAME/set for each of its groups, applies each request as a
// second start's request is applied (MessageApplier, with the same limits
// and refusals) and answers a request with an "id" on PREFIX/result. It keeps
// PREFIX/state (retained) saying what the sign shows, whoever changed it,
// and PREFIX/availability "online" while connected ("offline", retained, as
// the broker's last will and on a clean quit).
//
//   BrokerClient client(link, gestures, state, runLoop, log, settings);
//   client.setDiscovery(HomeAssistantDiscovery::configs(...));
//   client.start(password, &error);
//   ...
//   client.stop();

#include "remote/SignGestures.h"
#include "remote/SignState.h"
#include "remote/mqtt/BrokerMessage.h"
#include "remote/mqtt/BrokerSettings.h"
#include "remote/mqtt/RecentRequests.h"

#include "platform/MessageBrokerLink.h"
#include "platform/RunLoop.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class Log;
class RunLoop;
class Timer;
}

namespace lumino::mqtt {

class BrokerClient {
public:
    // How long changes gather before one state message goes out.
    static constexpr platform::Seconds kStateDelay{0.05};

    BrokerClient(platform::MessageBrokerLink& link, SignGestures& gestures, SignState& state,
                 platform::RunLoop& runLoop, platform::Log& log, BrokerSettings settings);
    ~BrokerClient();

    // Messages published after every connection, before the state: the
    // discovery configs (or their removals).
    void setDiscovery(QList<BrokerMessage> messages) { discovery_ = std::move(messages); }
    // Called after each connection, once the discovery and the state are
    // on their way.
    void setConnectedHandler(std::function<void()> handler) { connectedHandler_ = std::move(handler); }
    // The endpoint the link gets, will included; `password` may be empty.
    platform::BrokerEndpoint endpoint(const QString& password) const;
    bool start(const QString& password, QString* error);
    // Says "offline" and closes the link.
    void stop();

    // What the link delivers; public for tests with a stand-in link.
    void connected();
    void connectFailed(const QString& reason);
    void message(const QString& topic, const QByteArray& payload, bool retained);
    void idInUse(bool inUse);
    void subscribed(const QString& topicFilter);

private:
    void stateChanged();
    void publishState();
    void answer(const QString& id, const QByteArray& answer);
    // Whether `topic` is the sign's own set topic or one of its groups'.
    bool listensOn(const QString& topic) const;

    platform::MessageBrokerLink& link_;
    SignGestures& gestures_;
    SignState& state_;
    platform::RunLoop& runLoop_;
    platform::Log& log_;
    BrokerSettings settings_;
    QList<BrokerMessage> discovery_;
    std::function<void()> connectedHandler_;
    RecentRequests recent_;
    std::shared_ptr<platform::Timer> stateTimer_;
    QByteArray lastState_;
    // The last request applied, and the state it left the sign in.
    QByteArray lastRequest_;
    QByteArray stateAfterLastRequest_;
    bool everConnected_ = false;
    bool outageReported_ = false;
    // What the last line about the outage gave as its reason.
    QString outageReason_;
    // Another client has the same client id: the broker hands the session
    // to each in turn, and the sign says so once instead of logging every
    // take-over.
    bool idInUse_ = false;
    // The subscriptions the broker has confirmed on this connection.
    QStringList confirmed_;
};

} // namespace lumino::mqtt
