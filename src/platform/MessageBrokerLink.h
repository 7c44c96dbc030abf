#pragma once
// A link to an MQTT message broker: it connects, keeps the connection up and
// carries messages both ways. Every callback runs on the main thread.
//
//   link.setCallbacks({.connected = [&] { link.subscribe(topic, 1); },
//                      .connectFailed = [&](const QString& why) { log(why); },
//                      .message = [&](const QString& t, const QByteArray& p, bool) { apply(t, p); }});
//   link.start(endpoint);
//   link.publish(topic, payload, 1, Retain::Yes);
//
// After start() the link tries to connect; while it is not connected it
// tries again after 1 s, then after twice as long each time up to 30 s. A
// connection counts as a success (and the delay starts again at 1 s) only
// once it has lasted kSteadySeconds: one that the broker closes sooner
// counts as a failed try, so that two clients with one client id, which
// the broker hands the session to in turn, back off.
// Messages published while it is not connected are dropped: the caller
// publishes the current state again on `connected`.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

enum class Retain { No, Yes };

struct BrokerEndpoint {
    QString host;
    int port = 1883;
    bool tls = false;
    // The certificate authorities that a TLS broker's certificate must chain
    // to; empty: the system's.
    QString caFile;
    QString username;
    QString password;
    // With a clean session off, the broker keeps the subscriptions and queues
    // QoS 1 messages for this client id while the link is down.
    QString clientId;
    bool cleanSession = false;
    // What the broker publishes for us when the link is lost without a
    // goodbye.
    QString willTopic;
    QByteArray willPayload;
    Retain willRetain = Retain::Yes;
    int keepAliveSeconds = 30;
};

class MessageBrokerLink {
public:
    struct Callbacks {
        // The broker accepted the connection (the first time, and after every
        // reconnection); called in a turn of the event loop of its own, after
        // the messages of the connection before.
        std::function<void()> connected;
        // A try to connect failed, or a connection was lost; says why. Called
        // for each failed try.
        std::function<void(const QString& reason)> connectFailed;
        // A message on a subscribed topic. Messages come in the order the
        // broker sent them, each in a turn of the event loop of its own, so
        // that a burst of them leaves the loop free to draw and to answer
        // in between.
        std::function<void(const QString& topic, const QByteArray& payload, bool retained)> message;
        // True once the broker has closed kTakenOverAfter connections in a
        // row soon after accepting them (as it does when another client
        // connects with the same client id); false once a connection has
        // lasted kSteadySeconds again.
        std::function<void(bool)> idInUse;
        // The broker confirmed a subscription (its SUBACK), in order with
        // the messages: what comes on that topic filter from here on with
        // the retain flag is the broker's stored copy for a new subscriber.
        std::function<void(const QString& topicFilter)> subscribed;
    };

    static constexpr int kSteadySeconds = 10;
    static constexpr int kTakenOverAfter = 3;

    virtual ~MessageBrokerLink() = default;
    virtual void setCallbacks(Callbacks callbacks) = 0;
    // Begins connecting; false with `error` when the endpoint cannot be used
    // at all (then nothing is tried).
    virtual bool start(const BrokerEndpoint& endpoint, QString* error) = 0;
    virtual bool isConnected() const = 0;
    virtual void subscribe(const QString& topicFilter, int qos) = 0;
    // Ends a subscription, also one the broker kept from an earlier run.
    virtual void unsubscribe(const QString& topicFilter) = 0;
    virtual void publish(const QString& topic, const QByteArray& payload, int qos, Retain retain) = 0;
    // Sends what is queued and says goodbye, so the broker does not publish
    // the will; waits a bounded time for that.
    virtual void stop() = 0;
};

} // namespace platform
