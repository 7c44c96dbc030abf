#include "BrokerConnection.h"

#include "PreviousBrokerPrefix.h"

#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/desktop/MosquittoLink.h"
#include "mainscreen/ViewController.h"
#include "remote/ViewControllerSignState.h"
#include "remote/mqtt/BrokerClient.h"
#include "remote/mqtt/HomeAssistantDiscovery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHostInfo>
#include <QRegularExpression>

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
    const platform::RegularFileRead in = platform::readRegularFile(path, kLongestPasswordFile);
    if (in.status != platform::RegularFileRead::Status::Read) {
        *error = QStringLiteral("the password file %1 cannot be read: %2").arg(path, in.error);
        return std::nullopt;
    }
    if (in.mode & 077) {
        *error = QStringLiteral("the password file %1 can be read by others (mode %2); make it private with "
                                "chmod 600 %1")
                     .arg(path)
                     .arg(QString::number(in.mode & 0777, 8));
        return std::nullopt;
    }
    QByteArray line = in.bytes.left(in.bytes.indexOf('\n') < 0 ? in.bytes.size() : in.bytes.indexOf('\n'));
    if (in.larger && !in.bytes.contains('\n')) {
        *error = QStringLiteral("the password file %1 holds no line ending within its first %2 bytes")
                     .arg(path)
                     .arg(kLongestPasswordFile);
        return std::nullopt;
    }
    while (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<BrokerConnection::Loaded> BrokerConnection::load(const QString& dataDir, const mqtt::BrokerOptions& options,
                                                               const QString& hostName, QString* error)
{
    std::optional<QByteArray> json;
    const QString path = QDir(dataDir).filePath(QStringLiteral("mqtt.json"));
    const platform::RegularFileRead in = platform::readRegularFile(path, kLongestSettingsFile);
    switch (in.status) {
    case platform::RegularFileRead::Status::Missing:
        break;
    case platform::RegularFileRead::Status::NotRegular:
    case platform::RegularFileRead::Status::Failed:
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, in.error);
        return std::nullopt;
    case platform::RegularFileRead::Status::Read:
        if (in.larger) {
            *error = QStringLiteral("%1 is larger than %2 bytes, far more than any broker settings")
                         .arg(path)
                         .arg(kLongestSettingsFile);
            return std::nullopt;
        }
        json = in.bytes;
        break;
    }
    std::optional<mqtt::BrokerSettings> settings = mqtt::BrokerSettings::parse(json, options, hostName, error);
    if (!settings)
        return std::nullopt;
    Loaded loaded{*settings, QString()};
    loaded.settings.passwordFile = absolute(dataDir, settings->passwordFile);
    loaded.settings.caFile = absolute(dataDir, settings->caFile);
    if (!loaded.settings.caFile.isEmpty()) {
        // Only looked at here (the TLS library reads it): a regular file
        // that can be opened.
        const platform::RegularFileRead ca = platform::readRegularFile(loaded.settings.caFile, 0);
        if (ca.status != platform::RegularFileRead::Status::Read) {
            *error = QStringLiteral("the CA file %1 cannot be read: %2").arg(loaded.settings.caFile, ca.error);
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
    state_ = std::make_unique<ViewControllerSignState>(controller.signModel());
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
