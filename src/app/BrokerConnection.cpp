#include "BrokerConnection.h"

#include "PreviousBrokerPrefix.h"

#include "platform/Log.h"
#include "platform/desktop/MosquittoLink.h"
#include "remote/ViewControllerSignState.h"
#include "remote/mqtt/BrokerClient.h"
#include "remote/mqtt/HomeAssistantDiscovery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace lumino {

namespace {

QString absolute(const QString& dataDir, const QString& path)
{
    return path.isEmpty() ? path : QDir(dataDir).absoluteFilePath(path);
}

// Home Assistant's node ids hold only [a-zA-Z0-9_-], so the discovery turns
// every other character into "_". For a prefix of letters, digits, "-" and
// "/" that loses nothing ("/" is the only source of "_"); any other prefix
// gets a short hash of itself as well, so that "lumino/hall" and
// "lumino_hall", or "lumino/café" and "lumino/cafè", stay two devices and
// one's removal never takes the other's entities.
QString nodeIdFor(const QString& prefix)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/-]*$"));
    if (plain.match(prefix).hasMatch())
        return prefix;
    return prefix + u'_'
           + QString::fromLatin1(QCryptographicHash::hash(prefix.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

} // namespace

// Home Assistant finds the sign by its configs; with discovery turned off,
// the sign takes back the configs an earlier run left on the broker.
QList<mqtt::BrokerMessage> BrokerConnection::discoveryMessages(const mqtt::BrokerSettings& settings)
{
    // The whole prefix names the sign: two signs never share it.
    const QString nodeId = nodeIdFor(settings.prefix);
    if (!settings.discovery)
        return mqtt::HomeAssistantDiscovery::removals(nodeId);
    // Named by the whole prefix too: "lumino/test" and "site2/test" are two
    // devices that Home Assistant shows by name.
    return mqtt::HomeAssistantDiscovery::configs(settings.prefix, nodeId, QStringLiteral("Lumino %1").arg(settings.prefix),
                                                 QStringLiteral(LUMINO_SHORT_VERSION));
}

QList<mqtt::BrokerMessage> BrokerConnection::leavingMessages(const QString& oldPrefix)
{
    mqtt::BrokerSettings old;
    old.prefix = oldPrefix;
    QList<mqtt::BrokerMessage> out = mqtt::HomeAssistantDiscovery::removals(nodeIdFor(oldPrefix));
    out.append({old.availabilityTopic(), QByteArray(), true});
    out.append({old.stateTopic(), QByteArray(), true});
    return out;
}

std::optional<QString> BrokerConnection::readPasswordFile(const QString& path, QString* error)
{
    // The mode is taken from the file that was opened, so it is the one read.
    QFile file(path);
    struct stat st {};
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &st) != 0) {
        *error = QStringLiteral("the password file %1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (st.st_mode & 077) {
        *error = QStringLiteral("the password file %1 can be read by others (mode %2); make it private with "
                                "chmod 600 %1")
                     .arg(path)
                     .arg(QString::number(st.st_mode & 0777, 8));
        return std::nullopt;
    }
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<BrokerConnection::Loaded> BrokerConnection::load(const QString& dataDir, const mqtt::BrokerOptions& options,
                                                               const QString& hostName, QString* error)
{
    std::optional<QByteArray> json;
    QFile file(QDir(dataDir).filePath(QStringLiteral("mqtt.json")));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString());
            return std::nullopt;
        }
        json = file.readAll();
    }
    std::optional<mqtt::BrokerSettings> settings = mqtt::BrokerSettings::parse(json, options, hostName, error);
    if (!settings)
        return std::nullopt;
    Loaded loaded{*settings, QString()};
    loaded.settings.passwordFile = absolute(dataDir, settings->passwordFile);
    loaded.settings.caFile = absolute(dataDir, settings->caFile);
    if (!loaded.settings.caFile.isEmpty()) {
        QFile ca(loaded.settings.caFile);
        if (!ca.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("the CA file %1 cannot be read: %2").arg(ca.fileName(), ca.errorString());
            return std::nullopt;
        }
    }
    if (!loaded.settings.passwordFile.isEmpty()) {
        const std::optional<QString> password = readPasswordFile(loaded.settings.passwordFile, error);
        if (!password)
            return std::nullopt;
        loaded.password = *password;
    }
    return loaded;
}

BrokerConnection::BrokerConnection(const QString& dataDir, const mqtt::BrokerOptions& options, SignGestures& gestures,
                                   ViewController& controller, platform::RunLoop& runLoop, platform::Log& log)
{
    QString error;
    const std::optional<Loaded> loaded = load(dataDir, options, QHostInfo::localHostName(), &error);
    if (!loaded) {
        if (!error.isEmpty())
            log.write(platform::lcRemote(), QStringLiteral("mqtt: not connecting: %1").arg(error));
        return;
    }
    state_ = std::make_unique<ViewControllerSignState>(controller);
    link_ = std::make_unique<platform::MosquittoLink>();
    client_ = std::make_unique<mqtt::BrokerClient>(*link_, gestures, *state_, runLoop, log, loaded->settings);
    // A prefix that changed since the last connection: what the sign left
    // under the old one goes, at each connection until one has been made.
    const mqtt::BrokerSettings settings = loaded->settings;
    const PreviousBrokerPrefix previous(dataDir);
    const std::optional<QString> oldPrefix = previous.read();
    QList<mqtt::BrokerMessage> discovery = discoveryMessages(settings);
    if (oldPrefix && *oldPrefix != settings.prefix) {
        log.write(platform::lcRemote(), QStringLiteral("mqtt: the topic prefix was %1; taking down what the sign "
                                                       "left there (Home Assistant's device, availability, state)")
                                            .arg(*oldPrefix));
        discovery += leavingMessages(*oldPrefix);
    }
    client_->setDiscovery(discovery);
    if (oldPrefix != settings.prefix)
        client_->setConnectedHandler([this, previous, settings, &log, done = false]() mutable {
            if (done)
                return;
            done = true;
            QString why;
            if (!previous.write(settings.prefix, &why))
                log.write(platform::lcRemote(), QStringLiteral("mqtt: %1").arg(why));
            client_->setDiscovery(discoveryMessages(settings));
        });
    if (!client_->start(loaded->password, &error)) {
        log.write(platform::lcRemote(), QStringLiteral("mqtt: not connecting: %1").arg(error));
        client_.reset();
    }
}

BrokerConnection::~BrokerConnection()
{
    stop();
}

void BrokerConnection::stop()
{
    if (client_)
        client_->stop();
    client_.reset();
}

} // namespace lumino
