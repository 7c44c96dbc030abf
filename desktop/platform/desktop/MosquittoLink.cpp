#include "MosquittoLink.h"

#include <mosquitto.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <QDeadlineTimer>
#include <QHostAddress>

#include <algorithm>

namespace platform {

namespace {

// libmosquitto wants one init per process before any client, and one
// cleanup after the last.
int gClients = 0;

QString describe(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(strerror(errno));
    // The library has no words of its own for this one.
    if (rc == MOSQ_ERR_KEEPALIVE)
        return QStringLiteral("the broker did not answer within the keep-alive time");
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

MosquittoLink::MosquittoLink()
{
    if (gClients++ == 0)
        mosquitto_lib_init();
    misc_.setInterval(1000);
    connect(&misc_, &QTimer::timeout, this, [this] {
        if (mosq_)
            handle(mosquitto_loop_misc(mosq_));
    });
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &MosquittoLink::tryConnect);
    // A connection that lasts is a success: the next outage starts again
    // from the shortest delay.
    steady_.setSingleShot(true);
    steady_.setInterval(kSteadySeconds * 1000);
    connect(&steady_, &QTimer::timeout, this, [this] {
        failures_ = 0;
        shortLived_ = 0;
        if (idInUse_) {
            idInUse_ = false;
            if (callbacks_.idInUse)
                callbacks_.idInUse(false);
        }
    });
    // A zero timer fires at the next turn of the loop, after what the turn
    // before posted (deferred deletions, frames due, other sockets).
    handOn_.setSingleShot(true);
    handOn_.setInterval(0);
    connect(&handOn_, &QTimer::timeout, this, &MosquittoLink::handOnOne);
    probeLimit_.setSingleShot(true);
    connect(&probeLimit_, &QTimer::timeout, this, [this] {
        dropProbe();
        lost(QStringLiteral("no answer from the broker within %1 s").arg(kTryLimitMs / 1000));
    });
}

MosquittoLink::~MosquittoLink()
{
    probe_.reset();
    reader_.reset();
    writer_.reset();
    if (mosq_)
        mosquitto_destroy(mosq_);
    if (--gClients == 0)
        mosquitto_lib_cleanup();
}

int MosquittoLink::retryDelayMs(int failures)
{
    return std::min(30000, 1000 << std::clamp(failures - 1, 0, 5));
}

bool MosquittoLink::start(const BrokerEndpoint& endpoint, QString* error)
{
    endpoint_ = endpoint;
    mosq_ = mosquitto_new(endpoint.clientId.toUtf8().constData(), endpoint.cleanSession, this);
    if (!mosq_) {
        *error = QStringLiteral("cannot make a broker client: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    mosquitto_connect_callback_set(mosq_, &MosquittoLink::onConnect);
    mosquitto_disconnect_callback_set(mosq_, &MosquittoLink::onDisconnect);
    mosquitto_message_callback_set(mosq_, &MosquittoLink::onMessage);
    mosquitto_log_callback_set(mosq_, &MosquittoLink::onLog);
    mosquitto_subscribe_callback_set(mosq_, &MosquittoLink::onSubscribe);
    // Requests and answers are small: without this each one waits for the
    // broker's delayed acknowledgement (about 40 ms) before it leaves.
    int rc = mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    if (rc == MOSQ_ERR_SUCCESS && !endpoint.username.isEmpty())
        rc = mosquitto_username_pw_set(mosq_, endpoint.username.toUtf8().constData(),
                                       endpoint.password.isEmpty() ? nullptr : endpoint.password.toUtf8().constData());
    if (rc == MOSQ_ERR_SUCCESS && endpoint.tls) {
        const QByteArray ca = endpoint.caFile.toLocal8Bit();
        rc = mosquitto_tls_set(mosq_, ca.isEmpty() ? nullptr : ca.constData(),
                               ca.isEmpty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS && !endpoint.willTopic.isEmpty())
        rc = mosquitto_will_set(mosq_, endpoint.willTopic.toUtf8().constData(), int(endpoint.willPayload.size()),
                                endpoint.willPayload.constData(), 1, endpoint.willRetain == Retain::Yes);
    if (rc != MOSQ_ERR_SUCCESS) {
        *error = describe(rc);
        return false;
    }
    misc_.start();
    tryConnect();
    return true;
}

void MosquittoLink::tryConnect()
{
    if (!mosq_ || stopping_ || probe_)
        return;
    probe_ = std::make_unique<QTcpSocket>();
    connect(probe_.get(), &QTcpSocket::connected, this, [this] {
        probe_->abort();
        dropProbe();
        connectNow();
    });
    connect(probe_.get(), &QTcpSocket::errorOccurred, this, [this] {
        const QString why = probe_->errorString();
        dropProbe();
        lost(why);
    });
    probeLimit_.start(kTryLimitMs);
    probe_->connectToHost(endpoint_.host, quint16(endpoint_.port));
}

// The probe goes at the next turn of the loop (its own signal may be the
// one running now), and says nothing more: a late answer of a probe given
// up for its time limit would otherwise find no probe, or the next try's.
void MosquittoLink::dropProbe()
{
    probeLimit_.stop();
    if (!probe_)
        return;
    probe_->disconnect(this);
    probe_.release()->deleteLater();
}

void MosquittoLink::connectNow()
{
    if (!mosq_ || stopping_)
        return;
    lastError_.clear();
    nameCheckFailed_ = false;
    // The broker answered a moment ago, but its queue of connections may be
    // full by now: the library's blocking connect would then wait for the
    // system's retries, minutes on end. So the connection too completes
    // through the notifiers (the write notifier fires when it is made), as
    // do the TLS handshake and the rest.
    const int rc = mosquitto_connect_async(mosq_, endpoint_.host.toUtf8().constData(), endpoint_.port,
                                           endpoint_.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(lastError_.isEmpty() ? describe(rc) : lastError_);
        return;
    }
    watchSocket();
    updateWriteInterest();
}

void MosquittoLink::watchSocket()
{
    unwatchSocket();
    const int fd = mosquitto_socket(mosq_);
    if (fd < 0)
        return;
    reader_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(reader_.get(), &QSocketNotifier::activated, this, [this] {
        handle(mosquitto_loop_read(mosq_, 1));
        updateWriteInterest();
        updateReadInterest();
    });
    writer_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connect(writer_.get(), &QSocketNotifier::activated, this, [this] {
        handle(mosquitto_loop_write(mosq_, 1));
        updateWriteInterest();
    });
    updateReadInterest();
}

// The notifiers may be the ones whose signal runs now: they go at the next
// turn of the loop, not under their own feet.
void MosquittoLink::unwatchSocket()
{
    for (std::unique_ptr<QSocketNotifier>* n : {&reader_, &writer_}) {
        if (!*n)
            continue;
        (*n)->setEnabled(false);
        (*n)->disconnect(this);
        n->release()->deleteLater();
    }
}

void MosquittoLink::updateWriteInterest()
{
    if (writer_ && mosq_)
        writer_->setEnabled(mosquitto_want_write(mosq_));
}

// An error of a loop call means the connection is gone (the library closed
// the socket); the disconnect callback may already have said so.
void MosquittoLink::handle(int rc)
{
    if (rc == MOSQ_ERR_SUCCESS || stopping_)
        return;
    if (rc == MOSQ_ERR_NO_CONN && !reader_)
        return;
    lost(lastError_.isEmpty() ? describe(rc) : lastError_);
}

void MosquittoLink::lost(const QString& reason)
{
    const bool wasWatching = reader_ != nullptr;
    const bool wasConnected = connected_;
    unwatchSocket();
    connected_ = false;
    if (stopping_)
        return;
    if (retry_.isActive() && !wasWatching)
        return;
    // Closed before it was steady: the broker took it back.
    if (wasConnected && steady_.isActive()) {
        steady_.stop();
        if (++shortLived_ >= kTakenOverAfter && !idInUse_) {
            idInUse_ = true;
            if (callbacks_.idInUse)
                callbacks_.idInUse(true);
        }
    }
    ++failures_;
    retry_.start(retryDelayMs(failures_));
    if (callbacks_.connectFailed)
        callbacks_.connectFailed(reason);
}

void MosquittoLink::onConnect(mosquitto*, void* self, int rc)
{
    auto* link = static_cast<MosquittoLink*>(self);
    if (rc != 0) {
        // The broker refused: a bad name or password, or not allowed.
        link->lastError_ = QStringLiteral("the broker refused the connection: %1")
                               .arg(QString::fromUtf8(mosquitto_connack_string(rc)));
        return; // The library disconnects; the loop call's error reports it.
    }
    link->connected_ = true;
    link->subscribing_.clear();
    link->steady_.start();
    // After the messages of the connection before, still queued: what the
    // sign makes of a message can depend on the connection it came on.
    link->enqueue({QString(), QByteArray(), false, Kind::Connected});
}

void MosquittoLink::onDisconnect(mosquitto*, void* self, int rc)
{
    auto* link = static_cast<MosquittoLink*>(self);
    if (link->stopping_)
        return;
    QString reason = link->lastError_;
    if (reason.isEmpty())
        reason = rc == MOSQ_ERR_CONN_LOST ? QStringLiteral("the connection to the broker was lost")
                                                     : describe(rc);
    link->lost(reason);
}

void MosquittoLink::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    static_cast<MosquittoLink*>(self)->enqueue(
        {QString::fromUtf8(message->topic), QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
         message->retain});
}

void MosquittoLink::enqueue(Received r)
{
    receivedBytes_ += r.payload.size() + r.topic.size();
    received_.push_back(std::move(r));
    if (!handOn_.isActive())
        handOn_.start();
}

// A confirmation goes in the queue, behind the messages read before it.
void MosquittoLink::onSubscribe(mosquitto*, void* self, int mid, int, const int*)
{
    auto* link = static_cast<MosquittoLink*>(self);
    const auto it = link->subscribing_.find(mid);
    if (it == link->subscribing_.end())
        return;
    const QString topic = it->second;
    link->subscribing_.erase(it);
    link->enqueue({topic, QByteArray(), false, Kind::Subscribed});
}

// One message per turn of the loop; the next one at the next turn.
void MosquittoLink::handOnOne()
{
    if (received_.empty())
        return;
    Received r = std::move(received_.front());
    received_.pop_front();
    receivedBytes_ -= r.payload.size() + r.topic.size();
    if (!received_.empty())
        handOn_.start();
    updateReadInterest();
    switch (r.kind) {
    case Kind::Connected:
        // Not if it has been lost again meanwhile.
        if (connected_ && callbacks_.connected)
            callbacks_.connected();
        break;
    case Kind::Subscribed:
        if (callbacks_.subscribed)
            callbacks_.subscribed(r.topic);
        break;
    case Kind::Message:
        if (callbacks_.message)
            callbacks_.message(r.topic, r.payload, r.retained);
        break;
    }
}

// Reading stops above kHeldBytes and starts again below half of it, so a
// broker that sends without end makes the sign wait, not grow.
void MosquittoLink::updateReadInterest()
{
    if (!reader_)
        return;
    if (receivedBytes_ > kHeldBytes)
        reader_->setEnabled(false);
    else if (receivedBytes_ <= kHeldBytes / 2)
        reader_->setEnabled(true);
}

// The library's own errors say best what went wrong with TLS: the last one
// is kept as the reason. Of a certificate that does not verify it says only
// that; OpenSSL's verification result says why (an unknown authority, an
// expired certificate, a name that does not match), and is read while the
// connection still has it.
void MosquittoLink::onLog(mosquitto* mosq, void* self, int level, const char* text)
{
    if (!(level & MOSQ_LOG_ERR))
        return;
    auto* link = static_cast<MosquittoLink*>(self);
    QString reason = QString::fromUtf8(text);
    if (reason.contains(QLatin1String("host name verification failed")))
        link->nameCheckFailed_ = true;
    if (reason.contains(QLatin1String("certificate verify failed"))) {
        if (const auto* ssl = static_cast<const SSL*>(mosquitto_ssl_get(mosq))) {
            long result = SSL_get_verify_result(ssl);
            // The library checks the name itself and says only that the
            // check failed (OpenSSL then has no reason of its own): in
            // OpenSSL's words, the name or the address does not match.
            if (result == X509_V_ERR_UNSPECIFIED && link->nameCheckFailed_)
                result = QHostAddress(link->endpoint_.host).isNull() ? X509_V_ERR_HOSTNAME_MISMATCH
                                                                     : X509_V_ERR_IP_ADDRESS_MISMATCH;
            if (result != X509_V_OK)
                reason = QStringLiteral("the broker's certificate did not verify: %1 (%2)")
                             .arg(QString::fromUtf8(X509_verify_cert_error_string(result)), reason);
        }
    }
    link->lastError_ = reason;
}

void MosquittoLink::subscribe(const QString& topicFilter, int qos)
{
    if (!mosq_ || !connected_)
        return;
    int mid = 0;
    if (mosquitto_subscribe(mosq_, &mid, topicFilter.toUtf8().constData(), qos) == MOSQ_ERR_SUCCESS)
        subscribing_[mid] = topicFilter;
    updateWriteInterest();
}

void MosquittoLink::unsubscribe(const QString& topicFilter)
{
    if (!mosq_ || !connected_)
        return;
    mosquitto_unsubscribe(mosq_, nullptr, topicFilter.toUtf8().constData());
    updateWriteInterest();
}

void MosquittoLink::publish(const QString& topic, const QByteArray& payload, int qos, Retain retain)
{
    if (!mosq_ || !connected_)
        return;
    mosquitto_publish(mosq_, nullptr, topic.toUtf8().constData(), int(payload.size()), payload.constData(), qos,
                      retain == Retain::Yes);
    updateWriteInterest();
}

void MosquittoLink::stop()
{
    if (!mosq_)
        return;
    probeLimit_.stop();
    probe_.reset();
    retry_.stop();
    misc_.stop();
    steady_.stop();
    if (connected_) {
        // Send what is queued, then the goodbye; a second at most.
        const QDeadlineTimer deadline(1000);
        while (mosquitto_want_write(mosq_) && !deadline.hasExpired())
            if (mosquitto_loop_write(mosq_, 1) != MOSQ_ERR_SUCCESS)
                break;
        stopping_ = true;
        mosquitto_disconnect(mosq_);
        while (mosquitto_want_write(mosq_) && !deadline.hasExpired())
            if (mosquitto_loop_write(mosq_, 1) != MOSQ_ERR_SUCCESS)
                break;
    }
    stopping_ = true;
    connected_ = false;
    reader_.reset();
    writer_.reset();
    // What was read and not yet handed on is not applied after goodbye.
    handOn_.stop();
    received_.clear();
    receivedBytes_ = 0;
}

} // namespace platform
