#pragma once
// A stand-in for the broker link: it records what the client subscribes to
// and publishes, and lets a test connect, fail and deliver at will.

#include "platform/MessageBrokerLink.h"

#include <QList>
#include <QStringList>

class FakeBrokerLink final : public platform::MessageBrokerLink {
public:
    struct Published {
        QString topic;
        QByteArray payload;
        int qos;
        platform::Retain retain;
    };

    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }
    bool start(const platform::BrokerEndpoint& e, QString*) override
    {
        endpoint = e;
        started = true;
        return true;
    }
    bool isConnected() const override { return up; }
    // Topic and QoS are kept as one string: "a/b" with 1 is recorded as "a/b qos1".
    void subscribe(const QString& topic, int qos) override { subscribed << QStringLiteral("%1 qos%2").arg(topic).arg(qos); }
    void unsubscribe(const QString& topic) override { unsubscribed << topic; }
    void publish(const QString& topic, const QByteArray& payload, int qos, platform::Retain retain) override
    {
        if (up)
            published.append({topic, payload, qos, retain});
    }
    void stop() override
    {
        stopped = true;
        up = false;
    }

    // Connects, and the broker confirms each subscription at once.
    void connect()
    {
        connectUnconfirmed();
        for (const QString& s : subscribed)
            confirm(s.section(u' ', 0, 0));
    }
    // Connects; the subscriptions wait for confirm().
    void connectUnconfirmed()
    {
        up = true;
        callbacks.connected();
    }
    void confirm(const QString& topic)
    {
        if (callbacks.subscribed)
            callbacks.subscribed(topic);
    }
    void fail(const QString& why)
    {
        up = false;
        callbacks.connectFailed(why);
    }
    void deliver(const QString& topic, const QByteArray& payload, bool retained = false)
    {
        callbacks.message(topic, payload, retained);
    }
    // The payloads published on `topic`, in order.
    QList<QByteArray> on(const QString& topic) const
    {
        QList<QByteArray> out;
        for (const Published& p : published)
            if (p.topic == topic)
                out << p.payload;
        return out;
    }

    Callbacks callbacks;
    platform::BrokerEndpoint endpoint;
    bool started = false;
    bool stopped = false;
    bool up = false;
    QStringList subscribed;
    QStringList unsubscribed;
    QList<Published> published;
};
