#pragma once
// The message broker link on libmosquitto, run by Qt's event loop: a socket
// notifier reads, another writes while the library has something to send,
// and a one-second timer keeps the connection alive. No thread of the
// library's own, so every callback runs on the main thread.
//
// The library looks the broker's name up with a blocking call: a name that
// does not resolve, or a broker that is down or far away, would freeze the
// sign for as long as the system tries. So each try first reaches the
// broker with Qt's non-blocking socket (lookup included), and only then
// lets the library connect, without blocking, its TCP connection made and
// its TLS handshake done through the notifiers. Left blocking: the
// library's own lookup of a name the probe has just resolved.
//
// One read of the library takes every packet the socket holds: a burst of
// hundreds of requests would be applied back to back in one turn of the
// event loop, which then draws nothing, answers nothing else and lets what
// each request leaves for later (deferred deletions, drawings) pile up. So
// the messages read go to a queue, and each is handed on in a turn of the
// event loop of its own. The queue is bounded: above kHeldBytes the link
// stops reading until it has handed on half of them, and the broker holds
// the rest.
//
//   platform::MosquittoLink link;
//   link.setCallbacks(callbacks);
//   if (!link.start(endpoint, &error)) report(error);

#include "platform/MessageBrokerLink.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>

struct mosquitto;
struct mosquitto_message;

namespace platform {

class MosquittoLink final : public QObject, public MessageBrokerLink {
    Q_OBJECT
public:
    MosquittoLink();
    ~MosquittoLink() override;

    void setCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }
    bool start(const BrokerEndpoint& endpoint, QString* error) override;
    bool isConnected() const override { return connected_; }
    void subscribe(const QString& topicFilter, int qos) override;
    void unsubscribe(const QString& topicFilter) override;
    void publish(const QString& topic, const QByteArray& payload, int qos, Retain retain) override;
    void stop() override;

    // The delay before the next try after `failures` failed ones in a row.
    static int retryDelayMs(int failures);
    // The delay of the try now pending; 0 when none is.
    int pendingRetryMs() const { return retry_.isActive() ? retry_.interval() : 0; }
    // How long one try may wait for the broker to answer.
    static constexpr int kTryLimitMs = 10000;
    // How many bytes of received messages the link holds before it stops
    // reading.
    static constexpr qsizetype kHeldBytes = 16 * 1024 * 1024;

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void onLog(mosquitto*, void* self, int level, const char* text);
    static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* grantedQos);

    void tryConnect();
    void connectNow();
    void dropProbe();
    void watchSocket();
    void unwatchSocket();
    void updateWriteInterest();
    void lost(const QString& reason);
    void handle(int rc);
    void handOnOne();
    void updateReadInterest();

    mosquitto* mosq_ = nullptr;
    Callbacks callbacks_;
    BrokerEndpoint endpoint_;
    bool connected_ = false;
    bool stopping_ = false;
    int failures_ = 0;
    // Connections in a row that the broker closed before they were steady.
    int shortLived_ = 0;
    bool idInUse_ = false;
    QTimer steady_;
    QString lastError_;
    // The library's check of the broker's name failed in the try under way.
    bool nameCheckFailed_ = false;
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    QTimer misc_;
    QTimer retry_;
    // The reachability probe of the try under way, and its time limit.
    std::unique_ptr<QTcpSocket> probe_;
    QTimer probeLimit_;
    // Received messages not yet handed on, oldest first, and their size.
    // What was read, in order: messages, and the events they must not
    // overtake (a new connection, the confirmation of a subscription to
    // `topic`).
    enum class Kind { Message, Connected, Subscribed };
    struct Received {
        QString topic;
        QByteArray payload;
        bool retained;
        Kind kind = Kind::Message;
    };
    void enqueue(Received r);
    // The subscriptions sent and not yet confirmed, by message id.
    std::map<int, QString> subscribing_;
    std::deque<Received> received_;
    qsizetype receivedBytes_ = 0;
    QTimer handOn_;
};

} // namespace platform
