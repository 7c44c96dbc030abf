#pragma once
// The sign's web page and the interface behind it, on a WebServerLink:
//
//   GET    /                  the page (and its script and style, by name)
//   GET    /api/state         what the sign shows: the state the broker publishes
//   POST   /api/request       a request as a second start sends it; the answer
//                             as it gets it ({"ok":...,"error":...}): 200
//                             applied (shown, or shown but not saved), 409
//                             taken but not shown ("shown":false), 400 refused
//   GET    /api/messages      the saved messages, newest first
//   DELETE /api/messages/NAME deletes one
//   GET    /api/stream        a WebSocket: send {"token":"TOKEN"} first, then
//                             each state arrives as a text message
//
// Every /api call carries the pairing token ("Authorization: Bearer TOKEN",
// or the stream's first message). A wrong or missing token is answered 401;
// after kFailuresAllowed of them within kFailureWindow from one address,
// that address is answered 429 for kBlockTime, a right token or not. A
// stream from a page of another origin is refused (403). Only the page's own
// resources are served, never a file, and every answer carries headers that
// keep it from being framed, sniffed or cached.
//
//   WebRemote remote(link, gestures, state, saved, runLoop, log, [&] { return token; }, assets);
//   remote.start();
//   ...
//   remote.pairingChanged();   // a new token: older pages lose access

#include "remote/SavedMessages.h"
#include "remote/SignGestures.h"
#include "remote/SignState.h"

#include "platform/RunLoop.h"
#include "platform/WebServerLink.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Log;
class Timer;
}

namespace lumino::web {

class WebRemote {
public:
    static constexpr int kFailuresAllowed = 10;
    static constexpr platform::Seconds kFailureWindow{60};
    static constexpr platform::Seconds kBlockTime{60};
    // How long a stream may stay open before it gives the token.
    static constexpr platform::Seconds kPairingDeadline{5};
    // How often a paired stream is pinged; one that answers nothing (no pong,
    // no message) for two of these is closed, so that phones gone to sleep
    // or out of range do not fill the server's connections.
    static constexpr platform::Seconds kPingInterval{20};
    // How long changes gather before one state message goes out.
    static constexpr platform::Seconds kStateDelay{0.05};
    // The most addresses whose failures are remembered at once.
    static constexpr int kRememberedAddresses = 1024;
    // Close codes of a stream, in the range kept for applications.
    static constexpr int kCloseNotPaired = 4401;
    static constexpr int kCloseTooManyFailures = 4429;
    static constexpr int kClosePairingDeadline = 4408;
    static constexpr int kCloseGone = 4410;

    struct Asset {
        QByteArray contentType;
        QByteArray bytes;
    };

    WebRemote(platform::WebServerLink& link, SignGestures& gestures, SignState& state, SavedMessages& saved,
              platform::RunLoop& runLoop, platform::Log& log, std::function<QByteArray()> token,
              QHash<QByteArray, Asset> assets);
    ~WebRemote();

    // Takes the link's callbacks and follows the sign's state.
    void start();
    void stop();
    // The token changed: every stream paired with another one is closed.
    void pairingChanged();

    // What the link calls; public for tests with a stand-in link.
    platform::WebResponse answer(const platform::WebRequest& request);
    std::optional<platform::WebResponse> streamOpening(const platform::WebRequest& request);
    void streamOpened(quint64 stream, const QString& peer);
    void streamMessage(quint64 stream, const QByteArray& text);
    void streamClosed(quint64 stream);
    void streamPong(quint64 stream);

    // True when `given` is `expected`, looking at every byte of `expected`
    // whatever `given` holds, so the time taken tells nothing of the token.
    static bool sameToken(QByteArrayView given, QByteArrayView expected);
    // Whether a browser's Origin names the page the request came to.
    static bool sameOrigin(const QByteArray& origin, const QByteArray& host, bool secure);
    // The headers of every answer.
    static QList<QPair<QByteArray, QByteArray>> securityHeaders();

private:
    struct Stream {
        QString peer;
        QByteArray token; // empty until paired
        std::shared_ptr<platform::Timer> deadline;
        double lastHeard = 0; // elapsed seconds
    };
    struct Failures {
        QList<double> times;
        double blockedUntil = -1;
    };

    // Nothing when `peer` may go on with `token`; else the refusal (which
    // it counts).
    std::optional<int> refusal(const QString& peer, const QByteArray& token);
    bool isBlocked(const QString& peer);
    void countFailure(const QString& peer);
    platform::WebResponse apply(const platform::WebRequest& request);
    platform::WebResponse messages();
    platform::WebResponse removeMessage(const platform::WebRequest& request);
    void pingStreams();
    void stateChanged();
    void publishState();
    double elapsed() const;

    platform::WebServerLink& link_;
    SignGestures& gestures_;
    SignState& state_;
    SavedMessages& saved_;
    platform::RunLoop& runLoop_;
    platform::Log& log_;
    std::function<QByteArray()> token_;
    QHash<QByteArray, Asset> assets_;
    QHash<quint64, Stream> streams_;
    QHash<QString, Failures> failures_;
    std::shared_ptr<platform::Timer> stateTimer_;
    std::shared_ptr<platform::Timer> pingTimer_;
    QByteArray lastState_;
};

} // namespace lumino::web
