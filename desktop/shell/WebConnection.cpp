/*
 * Serves the remote page for the sign and looks after the pairing token in the data folder. The
 * constructor loads the settings, then the token, builds the web remote on the server and listens;
 * when one of these fails, it keeps the reason in `offReason_` and the object lives on without a
 * page. `token_` is the shared state: the remote reads it through a callback, and both
 * `newPairing` and the folder watcher replace it and then tell the remote. `webPairingCommand`
 * uses the static functions without a server, for the terminal options.
 */
#include "WebConnection.h"

#include "app/CommandLine.h"
#include "shell/Terminal.h"
#include "platform/Log.h"
#include "platform/desktop/PairingViewController.h"
#include "platform/desktop/QtWebServer.h"
#include "mainscreen/ViewController.h"
#include "remote/ViewControllerSavedMessages.h"
#include "remote/ViewControllerSignState.h"
#include "remote/web/WebRemote.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSaveFile>

#include <sys/stat.h>

namespace lumino {

namespace {

// A multiple of 4, because `makeToken` fills it as 32-bit words (24 / 4 = 6), and of 3, so that
// base64 gives 32 characters with no padding.
constexpr int kTokenBytes = 24;

std::optional<QByteArray> readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// A file that holds a secret: refused when its group or others may read it.
bool isPrivate(const QString& path, const QString& what, QString* error)
{
    // `stat` follows symbolic links, so the mode checked is that of the file they lead to.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *error = QStringLiteral("the %1 %2 cannot be read").arg(what, path);
        return false;
    }
    // A permission bit of any kind for group or others refuses, not only reading: 0600 & 077 is 0,
    // 0640 leaves 040 and 0620 leaves 020.
    if (st.st_mode & 077) {
        *error = QStringLiteral("the %1 %2 can be read by others (mode %3); make it private with chmod 600 %2")
                     .arg(what, path, QString::number(st.st_mode & 0777, 8));
        return false;
    }
    return true;
}

// Takes the first IPv4 address, in the order Qt lists them, of an interface that is up, running
// and not loopback; falls back to loopback, which reaches this machine only.
QString lanAddress()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || !(i.flags() & QNetworkInterface::IsRunning)
            || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace

QString WebConnection::tokenPath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("web-token"));
}

std::optional<QByteArray> WebConnection::makeToken(const QString& dataDir, QString* error)
{
    QByteArray bytes(kTokenBytes, Qt::Uninitialized);
    // The system's generator: the kernel's cryptographic random source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kTokenBytes / 4);
    const QByteArray token = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QString path = tokenPath(dataDir);
    QSaveFile file(path);
    // The permissions are narrowed before the token is written, so the secret goes only into a
    // file that is its owner's alone. If a step fails, nothing is committed and the earlier token
    // stays.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(token + '\n') != token.size() + 1 || !file.commit()) {
        *error = QStringLiteral("the pairing token cannot be kept in %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return token;
}

// Makes the token on first use; afterwards the stored one counts only if its file is private and
// it is long enough.
std::optional<QByteArray> WebConnection::token(const QString& dataDir, QString* error)
{
    const QString path = tokenPath(dataDir);
    if (!QFile::exists(path))
        return makeToken(dataDir, error);
    if (!isPrivate(path, QStringLiteral("token file"), error))
        return std::nullopt;
    std::optional<QByteArray> bytes = readFile(path, error);
    if (!bytes)
        return std::nullopt;
    const QByteArray token = bytes->trimmed();
    // Each character carries 6 bits: 22 give 132, 21 only 126.
    if (token.size() < 22) { // 128 bits in base64
        *error = QStringLiteral("the token in %1 is too short; make a new one with lumino --web-new-token").arg(path);
        return std::nullopt;
    }
    return token;
}

// Callers tell two empty results apart by `error`: text means something is wrong, no text means
// that no page is configured. So `error` has to be empty at the call.
std::optional<web::WebSettings> WebConnection::load(const QString& dataDir, const std::optional<QString>& listen,
                                                    QString* error)
{
    std::optional<QByteArray> json;
    const QString path = QDir(dataDir).filePath(QStringLiteral("web.json"));
    if (QFile::exists(path)) {
        json = readFile(path, error);
        if (!json)
            return std::nullopt;
    }
    std::optional<web::WebSettings> s = web::WebSettings::parse(json, listen, error);
    if (!s)
        return std::nullopt;
    if (s->isSecure()) {
        // Relative paths count from the data folder and absolute ones stay as they are. This comes
        // before the check below, which would otherwise look from the working directory.
        s->certFile = QDir(dataDir).absoluteFilePath(s->certFile);
        s->keyFile = QDir(dataDir).absoluteFilePath(s->keyFile);
        if (!isPrivate(s->keyFile, QStringLiteral("key file"), error))
            return std::nullopt;
    }
    return s;
}

QString WebConnection::pairingAddress(const web::WebSettings& settings, int port, const QByteArray& token)
{
    QString host = settings.host;
    // These mean every interface and are no address to give to another device's browser.
    if (host == u"0.0.0.0" || host == u"::")
        host = lanAddress();
    if (host.contains(u':'))
        host = u'[' + host + u']';
    // The token stands after `#`, a part that browsers do not send in the request for the page.
    return QStringLiteral("%1://%2:%3/#token=%4")
        .arg(settings.isSecure() ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(port)
        .arg(QString::fromLatin1(token));
}

WebConnection::WebConnection(const QString& dataDir, const std::optional<QString>& listen, SignGestures& gestures,
                             ViewController& controller, platform::RunLoop& runLoop, platform::Log& log)
    : dataDir_(dataDir), log_(&log)
{
    QString error;
    settings_ = load(dataDir, listen, &error);
    std::optional<QByteArray> token;
    // Asked for only with usable settings, since `token` writes a file when there is none.
    if (settings_)
        token = WebConnection::token(dataDir, &error);
    if (!settings_ || !token) {
        settings_.reset();
        offReason_ = error.isEmpty() ? QStringLiteral("The remote page is off. Start Lumino with --web 8088, or write "
                                                      "{\"listen\": \"0.0.0.0:8088\"} into web.json in %1.")
                                                          .arg(QDir::toNativeSeparators(dataDir))
                                     : QStringLiteral("The remote page is off: %1").arg(error);
        if (!error.isEmpty())
            log.write(platform::lcRemote(), QStringLiteral("web: not serving the remote page: %1").arg(error));
        return;
    }
    token_ = *token;
    QHash<QByteArray, web::WebRemote::Asset> assets;
    const QList<std::pair<QByteArray, QByteArray>> pages = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/lumino.js", "text/javascript; charset=utf-8"},
        {"/lumino.css", "text/css; charset=utf-8"},
    };
    for (const auto& [name, type] : pages) {
        QFile file(QStringLiteral(":/lumino/web") + QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly))
            assets.insert(name, {type, file.readAll()});
    }
    state_ = std::make_unique<ViewControllerSignState>(controller.signModel());
    saved_ = std::make_unique<ViewControllerSavedMessages>(controller);
    server_ = std::make_unique<platform::QtWebServer>();
    // The remote gets a function, not a copy of the token, so a later change counts at its next
    // call.
    remote_ = std::make_unique<web::WebRemote>(*server_, gestures, *state_, *saved_, runLoop, log,
                                               [this] { return token_; }, std::move(assets));
    // Comes before `listen`, so that the remote has started when the first request can arrive.
    remote_->start();
    if (!server_->listen({settings_->host, settings_->port, settings_->certFile, settings_->keyFile}, &error)) {
        log.write(platform::lcRemote(), QStringLiteral("web: not serving the remote page: %1").arg(error));
        offReason_ = QStringLiteral("The remote page is off: %1").arg(error);
        // The remote goes before the server it was built on. With `server_` empty,
        // `pairingAddress` gives an empty string.
        remote_.reset();
        server_.reset();
        settings_.reset();
        return;
    }
    log.write(platform::lcRemote(), QStringLiteral("web: serving the remote page on %1 port %2%3 "
                                                   "(lumino --web-address prints the pairing address)")
                                        .arg(settings_->host)
                                        .arg(server_->port())
                                        .arg(server_->isSecure() ? QStringLiteral(" (HTTPS)") : QString()));
    // A --web-new-token of another start replaces the file: its folder changes.
    watcher_ = std::make_unique<QFileSystemWatcher>(QStringList{dataDir});
    // The watcher is also the context object, so resetting it ends the connection and the lambda
    // no longer runs with `this`.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                     [this] { tokenFileChanged(); });
}

WebConnection::~WebConnection()
{
    stop();
}

// Runs when other files in the folder come or go too, and after this object's own `newPairing`, so
// an equal token is no change. A missing or empty file keeps the current token.
void WebConnection::tokenFileChanged()
{
    QString error;
    QFile file(tokenPath(dataDir_));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray token = file.readAll().trimmed();
    if (token.isEmpty() || token == token_)
        return;
    // Set before `pairingChanged`, so that the remote's callback already gives the new token.
    token_ = token;
    log_->write(platform::lcRemote(), QStringLiteral("web: the pairing token changed"));
    if (remote_)
        remote_->pairingChanged();
}

// Uses the port the server reports, not the configured one; empty when no server came up.
QString WebConnection::pairingAddress() const
{
    return server_ && settings_ ? pairingAddress(*settings_, server_->port(), token_) : QString();
}

// The new token counts only once it is on disk; on failure `token_` stays and the remote is not
// told.
bool WebConnection::newPairing(QString* error)
{
    const std::optional<QByteArray> token = makeToken(dataDir_, error);
    if (!token)
        return false;
    token_ = *token;
    log_->write(platform::lcRemote(), QStringLiteral("web: a new pairing was made"));
    if (remote_)
        remote_->pairingChanged();
    return true;
}

// The sheet gets callbacks, so it can ask for the address again after a new pairing. They hold
// `this`, so this connection has to live as long as the sheet may call them.
void WebConnection::presentPairingSheet(platform::ViewControllerBase& presenter)
{
    auto* sheet = new platform::PairingViewController(
        presenter.screenStack(),
        {[this] { return pairingAddress(); }, [this](QString* error) { return newPairing(error); }, offReason_});
    presenter.presentViewController(sheet, true);
}

// Runs again from the destructor after an explicit call, when `remote_` is already empty. The
// watcher goes first, so that no token change reaches a remote that is stopping.
void WebConnection::stop()
{
    watcher_.reset();
    if (remote_)
        remote_->stop();
    if (server_)
        server_->stop();
    remote_.reset();
}

} // namespace lumino

namespace lumino {

// The new token is made first, so with both options the address printed holds it. A sign that is
// serving the page notices the new file through its folder watcher.
int webPairingCommand(const QString& dataDir, const CommandLine& options)
{
    using terminal::print;
    QString error;
    if (options.webNewToken) {
        if (!WebConnection::makeToken(dataDir, &error)) {
            print(stderr, QStringLiteral("lumino: %1\n").arg(error));
            return 1;
        }
        print(stdout, QStringLiteral("lumino: a new pairing token was made; browsers paired before have lost access\n"));
    }
    if (!options.webAddress)
        return 0;
    const std::optional<web::WebSettings> settings = WebConnection::load(dataDir, options.web, &error);
    if (!settings) {
        print(stderr, error.isEmpty() ? QStringLiteral("lumino: the remote page is off: give --web [HOST:]PORT or "
                                                       "write web.json in the data folder\n")
                                      : QStringLiteral("lumino: %1\n").arg(error));
        return 1;
    }
    // Makes the token if there is none yet, so the address can be printed before the page was ever
    // served.
    const std::optional<QByteArray> token = WebConnection::token(dataDir, &error);
    if (!token) {
        print(stderr, QStringLiteral("lumino: %1\n").arg(error));
        return 1;
    }
    // No server runs here, so the port is the one from the settings.
    print(stdout, WebConnection::pairingAddress(*settings, settings->port, *token) + u'\n');
    return 0;
}

} // namespace lumino
