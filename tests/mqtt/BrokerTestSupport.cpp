/*
 * Runs a real mosquitto broker, a libmosquitto client and the built sign program for tests that
 * need all three. Broker and Sign each wrap a process and gather its output in a text that tests
 * search, while Client turns the library's network loop by hand. No thread works in the
 * background: output is collected and messages move while a method here is running, so the waiting
 * methods poll against a deadline. A broker has to be started before a Client is made, because the
 * constructor connects at once.
 */
#include "BrokerTestSupport.h"

#include <mosquitto.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

namespace brokertest {

// Port 0 lets the system choose one. The server closes on return, which leaves the port for the
// broker to bind. Returns 0 when listening fails.
int freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Succeeds only if the program ends in time, without a crash and with exit code 0. The output,
// with both channels in one, is handed over on failure too, so a test can show it.
bool run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(kDeadlineMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return ok;
}

// The port is picked once, here, so a broker that is stopped and started again comes back at the
// same address.
Broker::Broker(const QString& folder, const QString& extraConfig) : folder_(folder), extra_(extraConfig), port_(freePort())
{
    QDir().mkpath(folder_);
}

Broker::~Broker()
{
    stop();
}

bool Broker::start()
{
    QFile conf(folder_ + QStringLiteral("/mosquitto.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // Started by root, the broker would become the user "mosquitto", who
    // cannot read the test's private folder: it stays who started it.
    const passwd* me = ::getpwuid(::getuid());
    // The log goes to stderr because start and waitForCount read it from the process. The last two
    // values are put in by one call, so a percent sign in the extra lines is not taken for a
    // placeholder.
    conf.write(QStringLiteral("listener %1 127.0.0.1\nlog_dest stderr\nlog_type all\nuser %2\n%3\n")
                   .arg(port_)
                   .arg(QString::fromLocal8Bit(me ? me->pw_name : "root"), extra_)
                   .toUtf8());
    conf.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A restart must not find the " running" of the run before, or it would return before the
    // broker listens.
    log_.clear();
    process_.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf.fileName()});
    if (!process_.waitForStarted(kDeadlineMs))
        return false;
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!log_.contains(QStringLiteral(" running"))) {
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return false;
        process_.waitForReadyRead(int(deadline.remainingTime()));
        log_ += QString::fromUtf8(process_.readAll());
    }
    return true;
}

// Takes what is there without waiting. The last read is for bytes that were buffered before the
// call, which waitForReadyRead does not report as new.
void Broker::drain()
{
    while (process_.waitForReadyRead(0))
        log_ += QString::fromUtf8(process_.readAll());
    log_ += QString::fromUtf8(process_.readAll());
}

// Counts over the whole log since the last start, not from the call on: to wait for a second
// connection, ask for a count of 2. The log is drained before the state is checked, so the last
// words of a broker that has ended still count.
bool Broker::waitForCount(const QString& text, int count, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        drain();
        if (log_.count(text) >= count)
            return true;
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return false;
        // At least 1 ms: a negative time would mean waiting without limit.
        process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

// Asks first and kills only after the deadline. The log is kept, so it can still be searched
// afterwards.
void Broker::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(kDeadlineMs))
        process_.kill();
    process_.waitForFinished(kDeadlineMs);
    log_ += QString::fromUtf8(process_.readAll());
}

// Connects and waits for the broker's answer; a refusal or a timeout leaves connected_ false. The
// callbacks get this object as their context and run inside pump, on the caller's thread, so they
// need no lock.
Client::Client(int port, Options options)
{
    mosquitto_lib_init();
    mosq_ = mosquitto_new(nullptr, true, this);
    mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* self, int rc) {
        static_cast<Client*>(self)->connected_ = rc == 0;
    });
    // Messages go out with QoS 1, for which the library calls this once the broker has
    // acknowledged the message.
    mosquitto_publish_callback_set(mosq_, [](mosquitto*, void* self, int) { ++static_cast<Client*>(self)->acknowledged_; });
    // The payload is copied, since the library frees the message after the callback.
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
        static_cast<Client*>(self)->messages.append(
            {QString::fromUtf8(m->topic), QByteArray(static_cast<const char*>(m->payload), m->payloadlen), m->retain});
    });
    // Name, password and CA must be set before connecting, which is when they are used.
    if (!options.username.isEmpty())
        mosquitto_username_pw_set(mosq_, options.username.toUtf8().constData(), options.password.toUtf8().constData());
    if (!options.caFile.isEmpty())
        mosquitto_tls_set(mosq_, options.caFile.toLocal8Bit().constData(), nullptr, nullptr, nullptr, nullptr);
    if (mosquitto_connect(mosq_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS)
        return;
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!connected_ && !deadline.hasExpired())
        if (!pump(50))
            break;
}

Client::~Client()
{
    // The extra turn of the loop lets the goodbye go out before the client is destroyed.
    if (connected_) {
        mosquitto_disconnect(mosq_);
        mosquitto_loop(mosq_, 50, 1);
    }
    mosquitto_destroy(mosq_);
    mosquitto_lib_cleanup();
}

// One turn of the network loop, waiting up to ms for traffic. The hook runs first and lets a test
// do its own work during long waits, such as draining the broker's log. False means a library
// error, a lost connection among them.
bool Client::pump(int ms)
{
    if (whilePumping)
        whilePumping();
    return mosquitto_loop(mosq_, ms, 1) == MOSQ_ERR_SUCCESS;
}

// True means that the request was handed over and the loop had a turn; the broker's answer is not
// looked at.
bool Client::subscribe(const QString& filter)
{
    int mid = 0;
    if (mosquitto_subscribe(mosq_, &mid, filter.toUtf8().constData(), 1) != MOSQ_ERR_SUCCESS)
        return false;
    return pump(50);
}

bool Client::publish(const QString& topic, const QByteArray& payload, bool retain)
{
    if (mosquitto_publish(mosq_, nullptr, topic.toUtf8().constData(), int(payload.size()), payload.constData(), 1,
                          retain)
        != MOSQ_ERR_SUCCESS)
        return false;
    // Until the broker has it: nothing left to write, and a turn for its ack.
    const QDeadlineTimer deadline(kDeadlineMs);
    do {
        if (!pump(20))
            return false;
    } while (mosquitto_want_write(mosq_) && !deadline.hasExpired());
    return true;
}

bool Client::publishAll(const QString& topic, const QList<QByteArray>& payloads)
{
    // No limit of the client's own on messages in flight; a hundred at a
    // time are handed to the library, and each hundred is acknowledged
    // before the next. (The broker logs a line per message: a test that
    // sends many reads its log meanwhile, see Broker::drain.)
    mosquitto_max_inflight_messages_set(mosq_, 0);
    const QByteArray t = topic.toUtf8();
    const QDeadlineTimer deadline(kDeadlineMs);
    for (qsizetype first = 0; first < payloads.size(); first += 100) {
        // The counter runs on over the client's whole life, so the goal is relative to it. With 3
        // acknowledged before and 250 payloads, the goals are 103, 203 and 253.
        const int wanted = acknowledged_ + int(std::min<qsizetype>(100, payloads.size() - first));
        for (qsizetype n = first; n < std::min<qsizetype>(first + 100, payloads.size()); ++n)
            if (mosquitto_publish(mosq_, nullptr, t.constData(), int(payloads.at(n).size()), payloads.at(n).constData(),
                                  1, false)
                != MOSQ_ERR_SUCCESS)
                return false;
        while (acknowledged_ < wanted)
            if (deadline.hasExpired() || !pump(5))
                return false;
    }
    return true;
}

// Looks through the messages from the first one, so one that came before the call matches too. The
// index carries on across turns, and each message is tested once while pump adds to the list.
std::optional<Client::Message> Client::waitFor(const std::function<bool(const Message&)>& match, int ms)
{
    const QDeadlineTimer deadline(ms);
    qsizetype seen = 0;
    for (;;) {
        for (; seen < messages.size(); ++seen)
            if (match(messages.at(seen)))
                return messages.at(seen);
        if (deadline.hasExpired() || !pump(50))
            return std::nullopt;
    }
}

std::optional<Client::Message> Client::waitForPayload(const QString& topic,
                                                      const std::function<bool(const QByteArray&)>& match, int ms)
{
    return waitFor([&](const Message& m) { return m.topic == topic && match(m.payload); }, ms);
}

Sign::Sign(const QString& folder, const QStringList& arguments) : folder_(folder), arguments_(arguments)
{
    // A runtime folder as the session's: private to its owner.
    QDir().mkpath(folder_ + QStringLiteral("/runtime"));
    QFile::setPermissions(folder_ + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits after the kill, so the process is gone before its folder may be removed.
Sign::~Sign()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kDeadlineMs);
    }
}

// The test's own variables are put in last and so override the two set here. True means only that
// the process runs; use waitForLog to learn that it is ready.
bool Sign::start()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_ + QStringLiteral("/runtime"));
    for (const QString& name : environment_.keys())
        env.insert(name, environment_.value(name));
    process_.setProcessEnvironment(env);
    // waitForReadyRead watches the current read channel, and the log is on stderr.
    process_.setReadChannel(QProcess::StandardError);
    process_.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"),
                   QStringList{QStringLiteral("--data-dir"), dataDir()} + arguments_);
    return process_.waitForStarted(kDeadlineMs);
}

// Searches all that was logged since the sign was made, so a text from an earlier start matches at
// once.
bool Sign::waitForLog(const QString& text, int ms)
{
    const QDeadlineTimer deadline(ms);
    const QByteArray wanted = text.toUtf8();
    for (;;) {
        errors_ += process_.readAllStandardError();
        if (errors_.contains(wanted))
            return true;
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return false;
        process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

void Sign::drain()
{
    while (process_.waitForReadyRead(0))
        errors_ += process_.readAllStandardError();
    errors_ += process_.readAllStandardError();
}

int Sign::count(const QString& text)
{
    drain();
    return int(errors_.count(text.toUtf8()));
}

QString Sign::log()
{
    errors_ += process_.readAllStandardError();
    return QString::fromUtf8(errors_);
}

// Reads the file on disk, so it shows what the sign has saved, not what it holds in memory. Values
// come as text, true as "true"; a missing file or key gives an empty string.
QString Sign::setting(const QString& key) const
{
    QFile f(dataDir() + QStringLiteral("/settings.json"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QJsonDocument::fromJson(f.readAll()).object().value(key).toVariant().toString();
}

// A polite end: the sign can shut down in order, and its last output is kept for log and count.
void Sign::quit()
{
    process_.terminate();
    process_.waitForFinished(kDeadlineMs);
    errors_ += process_.readAllStandardError();
}

// An end without warning: the sign gets no chance to save or to take leave of the broker.
void Sign::kill()
{
    process_.kill();
    process_.waitForFinished(kDeadlineMs);
}

} // namespace brokertest
