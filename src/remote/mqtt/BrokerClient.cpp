#include "BrokerClient.h"

#include "remote/MessageApplier.h"
#include "remote/RemoteRequest.h"
#include "remote/mqtt/RequestId.h"

#include "platform/InstanceChannel.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lumino::mqtt {

namespace {

// The payloads of the availability topic. They are sent retained, so a late subscriber learns at
// once whether the sign is there.
const QByteArray kOnline = "online";
const QByteArray kOffline = "offline";

// A string from a request as JSON writes it, quotes included: a line break
// or another control character in it cannot start a line of its own in the
// log.
QString quoted(const QString& s)
{
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

BrokerClient::BrokerClient(platform::MessageBrokerLink& link, SignGestures& gestures, SignState& state,
                           platform::RunLoop& runLoop, platform::Log& log, BrokerSettings settings)
    : link_(link), gestures_(gestures), state_(state), runLoop_(runLoop), log_(log), settings_(std::move(settings))
{
}

BrokerClient::~BrokerClient()
{
    // The handler set in start() captures `this`, and `state_` is only borrowed, so the handler
    // must be gone before this object is.
    state_.setChangeHandler(nullptr);
    platform::invalidateAndClear(stateTimer_);
}

platform::BrokerEndpoint BrokerClient::endpoint(const QString& password) const
{
    platform::BrokerEndpoint e;
    e.host = settings_.host;
    e.port = settings_.port;
    e.tls = settings_.tls;
    e.caFile = settings_.caFile;
    e.username = settings_.username;
    e.password = password;
    e.clientId = BrokerSettings::clientId(settings_.prefix);
    // With a session that is not clean, the broker keeps the subscriptions and queues QoS 1
    // requests for this client id while the sign is away.
    e.cleanSession = false;
    // The will is what the broker publishes itself when the connection breaks without a proper
    // goodbye, so the availability topic turns to "offline" even after a crash.
    e.willTopic = settings_.availabilityTopic();
    e.willPayload = kOffline;
    e.willRetain = platform::Retain::Yes;
    return e;
}

bool BrokerClient::start(const QString& password, QString* error)
{
    link_.setCallbacks({[this] { connected(); }, [this](const QString& why) { connectFailed(why); },
                        [this](const QString& t, const QByteArray& p, bool r) { message(t, p, r); },
                        [this](bool inUse) { idInUse(inUse); },
                        [this](const QString& filter) { subscribed(filter); }});
    state_.setChangeHandler([this] { stateChanged(); });
    log_.write(platform::lcRemote(), QStringLiteral("mqtt: connecting to %1:%2%3 as %4")
                                         .arg(settings_.host)
                                         .arg(settings_.port)
                                         .arg(settings_.tls ? QStringLiteral(" (TLS)") : QString(), settings_.prefix));
    return link_.start(endpoint(password), error);
}

void BrokerClient::stop()
{
    state_.setChangeHandler(nullptr);
    platform::invalidateAndClear(stateTimer_);
    // A broker drops the will on an orderly disconnect, so "offline" has to be published here,
    // before the link stops.
    if (link_.isConnected())
        link_.publish(settings_.availabilityTopic(), kOffline, 1, platform::Retain::Yes);
    link_.stop();
}

void BrokerClient::connected()
{
    if (!idInUse_)
        log_.write(platform::lcRemote(), QStringLiteral("mqtt: %1 %2:%3; listening on %4")
                                         .arg(everConnected_ ? QStringLiteral("connected again to")
                                                             : QStringLiteral("connected to"),
                                              settings_.host)
                                         .arg(settings_.port)
                                         .arg(settings_.setTopic()));
    everConnected_ = true;
    outageReported_ = false;
    confirmed_.clear();
    link_.subscribe(settings_.setTopic(), 1);
    for (const QString& g : settings_.groups)
        link_.subscribe(BrokerSettings::groupSetTopic(g), 1);
    for (const BrokerMessage& m : discovery_)
        link_.publish(m.topic, m.payload, 1, m.retain ? platform::Retain::Yes : platform::Retain::No);
    link_.publish(settings_.availabilityTopic(), kOnline, 1, platform::Retain::Yes);
    lastState_.clear();
    publishState();
    if (connectedHandler_)
        connectedHandler_();
}

// One entry per outage, not one per try: the link goes on trying. A new
// reason gets a line of its own (a broker that was down and now refuses the
// password says so once it is up).
void BrokerClient::connectFailed(const QString& reason)
{
    if (idInUse_ || (outageReported_ && reason == outageReason_))
        return;
    const bool changed = outageReported_;
    outageReported_ = true;
    outageReason_ = reason;
    if (changed) {
        log_.write(platform::lcRemote(), QStringLiteral("mqtt: still no connection to %1:%2, now: %3; trying again in the "
                                                        "background")
                                             .arg(settings_.host)
                                             .arg(settings_.port)
                                             .arg(reason));
        return;
    }
    log_.write(platform::lcRemote(),
               QStringLiteral("mqtt: %1 %2:%3: %4; trying again in the background")
                   .arg(everConnected_ ? QStringLiteral("lost the broker at") : QStringLiteral("cannot connect to"),
                        settings_.host)
                   .arg(settings_.port)
                   .arg(reason));
}

void BrokerClient::subscribed(const QString& topicFilter)
{
    if (!confirmed_.contains(topicFilter))
        confirmed_ << topicFilter;
}

// Two signs with one prefix have one client id: the broker closes the
// older connection whenever the other connects, and each takes part of the
// requests. Only the settings can mend that.
void BrokerClient::idInUse(bool inUse)
{
    idInUse_ = inUse;
    if (inUse)
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: another client connects to %1:%2 with this sign's client id %3, and the broker "
                                  "closes one connection for the other, again and again: two signs with the topic "
                                  "prefix %4? Give each sign a prefix of its own (--mqtt-topic, or \"topic\" in "
                                  "mqtt.json; by default it is lumino/ and the host name). Trying again in the "
                                  "background, less and less often")
                       .arg(settings_.host)
                       .arg(settings_.port)
                       .arg(BrokerSettings::clientId(settings_.prefix), settings_.prefix));
    else
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: connected to %1:%2 again, and no other client has taken the connection "
                                  "over for %3 s")
                       .arg(settings_.host)
                       .arg(settings_.port)
                       .arg(platform::MessageBrokerLink::kSteadySeconds));
}

void BrokerClient::message(const QString& topic, const QByteArray& payload, bool retained)
{
    // The broker keeps a session's subscriptions across runs: a sign taken
    // out of a group still hears that group's requests until it says no.
    if (!listensOn(topic)) {
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: ignored a request on %1: not one of this sign's topics; unsubscribing")
                       .arg(topic));
        link_.unsubscribe(topic);
        return;
    }
    // An empty message is how a retained request is cleared from the
    // broker (mosquitto_pub -r -n): nothing to apply, and nothing wrong.
    if (payload.isEmpty()) {
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: an empty message on %1 (a retained request cleared); nothing to apply").arg(topic));
        return;
    }
    // A retained request that comes once the broker has confirmed the
    // subscription is its stored copy, which it hands every new subscriber:
    // applying it again at each reconnection would undo newer changes. One
    // that comes before was queued for the sign while it was away, and is
    // new: some brokers (aedes) hand such a request over with its retain
    // flag still set, others (Mosquitto) without.
    if (retained && confirmed_.contains(topic)) {
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: ignored a retained request on %1 (publish requests without retain)").arg(topic));
        return;
    }
    // A refusal is answered whenever the id can be read, so that a sender
    // waiting for it can tell a refusal from a lost message.
    if (payload.size() > platform::InstanceChannel::kMaximumRequestSize) {
        const QString error = QStringLiteral("longer than %1 bytes").arg(platform::InstanceChannel::kMaximumRequestSize);
        log_.write(platform::lcRemote(), QStringLiteral("mqtt: refused a request on %1: %2").arg(topic, error));
        const QString id = RequestId::recover(payload).value_or(QString());
        answer(id, RemoteRequest::encodeAnswer(error, id));
        return;
    }
    QString error, id;
    const std::optional<MessageRequest> request = RemoteRequest::decode(payload, &error, &id);
    if (!request) {
        log_.write(platform::lcRemote(), QStringLiteral("mqtt: refused a request on %1: %2").arg(topic, error));
        if (id.isEmpty())
            id = RequestId::recover(payload).value_or(QString());
        answer(id, RemoteRequest::encodeAnswer(error, id));
        return;
    }
    // With an id: a second delivery is the same request while the sign
    // still shows what it left; the same id on another request, or on the
    // same one once the sign has changed, is a new run of the sender (an
    // automation with a fixed id) and is applied.
    if (!id.isEmpty()) {
        const QByteArray stateNow = RemoteRequest::encodeState(state_.currentState());
        if (const std::optional<QByteArray> earlier = recent_.repeatOf(id, payload, stateNow)) {
            log_.write(platform::lcRemote(),
                       QStringLiteral("mqtt: request %1 on %2 came again; it was applied once").arg(quoted(id), topic));
            answer(id, *earlier);
            return;
        }
        if (recent_.usedForAnother(id, payload))
            log_.write(platform::lcRemote(),
                       QStringLiteral("mqtt: request %1 on %2 reuses the id of an earlier, different request; "
                                      "applied as a new one")
                           .arg(quoted(id), topic));
    }
    // Without an id, a second delivery (QoS 1 may deliver twice) is told
    // from a wish to see the message again by what the sign shows: while it
    // still shows what the same request left, applying it again would only
    // restart the sign.
    if (id.isEmpty() && payload == lastRequest_
        && RemoteRequest::encodeState(state_.currentState()) == stateAfterLastRequest_) {
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: a request on %1 came again while the sign shows what it asked for; "
                                  "not applied again")
                       .arg(topic));
        return;
    }
    const MessageApplier::Result result = MessageApplier::apply(*request, gestures_);
    lastRequest_ = payload;
    stateAfterLastRequest_ = RemoteRequest::encodeState(state_.currentState());
    if (result.isComplete())
        log_.write(platform::lcRemote(), QStringLiteral("mqtt: applied a request on %1").arg(topic));
    else
        log_.write(platform::lcRemote(),
                   QStringLiteral("mqtt: applied a request on %1, but %2").arg(topic, result.reason()));
    const QByteArray reply = RemoteRequest::encodeApplied(result, id);
    if (!id.isEmpty()) {
        recent_.remember(id, payload, stateAfterLastRequest_, reply);
        answer(id, reply);
    }
}

// Compares whole topics, with no wildcards. The topics here must match those subscribed in
// connected(), or message() would unsubscribe from one that is wanted.
bool BrokerClient::listensOn(const QString& topic) const
{
    if (topic == settings_.setTopic())
        return true;
    for (const QString& g : settings_.groups)
        if (topic == BrokerSettings::groupSetTopic(g))
            return true;
    return false;
}

void BrokerClient::answer(const QString& id, const QByteArray& reply)
{
    // Without an id the sender could not match a result to its request, so none is sent. Results
    // are not retained, since an old one would mislead a new subscriber.
    if (!id.isEmpty())
        link_.publish(settings_.resultTopic(), reply, 1, platform::Retain::No);
}

// Many controls change for one request or gesture: one state message for
// them all, a moment later.
void BrokerClient::stateChanged()
{
    // Further changes do not extend the wait: they ride on the running timer, and publishState()
    // reads the state only when it fires.
    if (stateTimer_ && stateTimer_->isValid())
        return;
    stateTimer_ = platform::Timer::scheduledTimer(runLoop_, kStateDelay, platform::Repeats::No,
                                                  [this](platform::Timer&) { publishState(); });
}

void BrokerClient::publishState()
{
    platform::invalidateAndClear(stateTimer_);
    // Returns before `lastState_` is touched, so a state that could not be sent is not taken for a
    // published one.
    if (!link_.isConnected())
        return;
    const QByteArray state = RemoteRequest::encodeState(state_.currentState());
    if (state == lastState_)
        return;
    lastState_ = state;
    // Retained, so a new subscriber gets the current state without waiting for the next change.
    link_.publish(settings_.stateTopic(), state, 1, platform::Retain::Yes);
}

} // namespace lumino::mqtt
