#pragma once
// Whole-process pieces for tests on a real broker: a Mosquitto broker on a
// free loopback port from a configuration written in a temporary folder, a
// libmosquitto client for the test's own publishing and listening, and the
// built `lumino` as a sign. Every wait is for a real event (a message, a
// log line, a process ending) with a bounded deadline.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct mosquitto;

namespace brokertest {

constexpr int kDeadlineMs = 20000;

// A free TCP port on 127.0.0.1 (the kernel's pick, released at once).
int freePort();

// Runs `program` with `arguments` to its end; false (with its output in
// `output`) when it fails.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);

class Broker {
public:
    // `extraConfig` is added after "listener PORT 127.0.0.1".
    Broker(const QString& folder, const QString& extraConfig);
    ~Broker();
    // Starts it, again after stop() too: the same port and configuration.
    bool start();
    // SIGTERM: the broker saves its sessions (with persistence on) and ends.
    void stop();
    int port() const { return port_; }
    // Reads what the broker has logged so far, without waiting: it logs a
    // line per message, and blocks once its pipe is full.
    void drain();
    // Reads the log until `text` is in it `count` times, or the deadline.
    bool waitForCount(const QString& text, int count, int ms = kDeadlineMs);
    QString log() const { return log_; }

private:
    QString folder_;
    QString extra_;
    int port_;
    QProcess process_;
    QString log_;
};

class Client {
public:
    struct Options {
        QString username;
        QString password;
        QString caFile;
    };
    struct Message {
        QString topic;
        QByteArray payload;
        bool retained;
    };

    explicit Client(int port, Options options = {});
    ~Client();
    bool isConnected() const { return connected_; }
    bool subscribe(const QString& filter);
    bool publish(const QString& topic, const QByteArray& payload, bool retain = false);
    // Every payload at once, back to back, as fast as the client can send
    // them; returns once the broker has them all.
    bool publishAll(const QString& topic, const QList<QByteArray>& payloads);
    // Runs the client until a message matches `match` (earlier ones
    // included), or the deadline; the match, or nothing.
    std::optional<Message> waitFor(const std::function<bool(const Message&)>& match, int ms = kDeadlineMs);
    std::optional<Message> waitForPayload(const QString& topic, const std::function<bool(const QByteArray&)>& match,
                                          int ms = kDeadlineMs);
    QList<Message> messages;
    // Called at each turn of the client's loop, e.g. to read a sign's log
    // while waiting, so that a full pipe never holds the sign up.
    std::function<void()> whilePumping;

private:
    bool pump(int ms);
    mosquitto* mosq_ = nullptr;
    bool connected_ = false;
    int acknowledged_ = 0;
};

// The built `lumino` with its own data folder and runtime folder, offscreen.
class Sign {
public:
    Sign(const QString& folder, const QStringList& arguments);
    ~Sign();
    // An environment variable for the process, set before start().
    void setEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }
    bool start();
    // Reads standard error until it holds `text`, or the process ends or the
    // deadline passes.
    bool waitForLog(const QString& text, int ms = kDeadlineMs);
    // Reads what the process has written so far, without waiting.
    void drain();
    int count(const QString& text);
    QString log();
    QString dataDir() const { return folder_ + QStringLiteral("/data"); }
    // A key of settings.json, as text ("" when absent).
    QString setting(const QString& key) const;
    void quit();
    void kill();
    QProcess& process() { return process_; }

private:
    QString folder_;
    QStringList arguments_;
    QProcessEnvironment environment_;
    QProcess process_;
    QByteArray errors_;
};

} // namespace brokertest
