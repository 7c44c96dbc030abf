#pragma once
// The sign's web page, when one is asked for (web.json in the data folder,
// or --web): reads the settings and the pairing token, and serves the page
// and its interface (WebRemote) on a QtWebServer. A configuration that
// cannot be used, or an address that cannot be had, is reported, and the
// sign runs without the page.
//
//   WebConnection web(dataDir, options.web, gestures, *screen.controller(), runLoop, log);
//   web.pairingAddress();   // "http://192.168.1.20:8088/#token=..."
//   web.newPairing();       // a new token: paired browsers lose access
//   ...
//   web.stop();
//
// The token is in "web-token" in the data folder, mode 600, made on first
// use; it is never written to the log.

#include "platform/RemotePairing.h"
#include "remote/web/WebSettings.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace lumino {
struct CommandLine;
}

namespace platform {
class Log;
class QtWebServer;
class RunLoop;
}

namespace lumino {

class SignGestures;
class ViewController;
class ViewControllerSavedMessages;
class ViewControllerSignState;
namespace web {
class WebRemote;
}

class WebConnection final : public platform::RemotePairing {
public:
    WebConnection(const QString& dataDir, const std::optional<QString>& listen, SignGestures& gestures,
                  ViewController& controller, platform::RunLoop& runLoop, platform::Log& log);
    ~WebConnection() override;

    bool isRunning() const { return remote_ != nullptr; }
    // The address that pairs a browser; empty while the page is off.
    QString pairingAddress() const;
    // Makes a new token; false with `error` when it could not be kept.
    bool newPairing(QString* error);
    void stop();
    // The "Remote" sheet over `presenter`.
    void presentPairingSheet(platform::ViewControllerBase& presenter) override;

    // The settings from `dataDir`'s web.json and --web, with the key files'
    // paths made absolute and checked; nothing with an empty `error` when
    // the page is off.
    static std::optional<web::WebSettings> load(const QString& dataDir, const std::optional<QString>& listen,
                                                QString* error);
    static QString tokenPath(const QString& dataDir);
    // The token in `dataDir`, made (and kept, mode 600) when there is none.
    static std::optional<QByteArray> token(const QString& dataDir, QString* error);
    // A new random token of 192 bits, kept in place of the old one.
    static std::optional<QByteArray> makeToken(const QString& dataDir, QString* error);
    // "http(s)://ADDRESS:PORT/#token=TOKEN", ADDRESS the machine's address on
    // the local network when the page listens on every address.
    static QString pairingAddress(const web::WebSettings& settings, int port, const QByteArray& token);

private:
    void tokenFileChanged();

    QString dataDir_;
    // Why the page is off, for the sheet.
    QString offReason_;
    std::optional<web::WebSettings> settings_;
    QByteArray token_;
    std::unique_ptr<ViewControllerSignState> state_;
    std::unique_ptr<ViewControllerSavedMessages> saved_;
    std::unique_ptr<platform::QtWebServer> server_;
    std::unique_ptr<web::WebRemote> remote_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    platform::Log* log_ = nullptr;
};

// --web-address and --web-new-token: prints the pairing address, or makes
// a new token, for `dataDir`; the exit status.
int webPairingCommand(const QString& dataDir, const CommandLine& options);

} // namespace lumino
