/*
 * Serves the sign's page and its token-guarded API, and sends state changes to the streams that
 * have paired. HTTP calls enter at answer, where refusal checks the caller before an API call is
 * carried out. A stream passes streamOpening, gets its entry in streams_ from streamOpened and
 * counts as paired once streamMessage has stored its token; pings and states go to paired streams
 * only. Both ways in share failures_, so wrong tokens from one address add up across them. start
 * connects the link, the state handler and the ping timer, and stop takes them away again.
 */
#include "WebRemote.h"

#include "remote/MessageApplier.h"
#include "remote/RemoteRequest.h"

#include "platform/Log.h"
#include "platform/Timer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace lumino::web {

namespace {

using platform::WebRequest;
using platform::WebResponse;

WebResponse json(int status, const QByteArray& body)
{
    WebResponse r;
    r.status = status;
    r.contentType = "application/json";
    r.body = body;
    r.headers = WebRemote::securityHeaders();
    return r;
}

WebResponse refusedWith(int status, const QString& error)
{
    return json(status, QJsonDocument(QJsonObject{{"ok", false}, {"error", error}}).toJson(QJsonDocument::Compact));
}

QByteArray bearerToken(const WebRequest& request)
{
    const QByteArray value = request.header("authorization");
    // Seven is the length of "Bearer " with its space. Another scheme or no header gives an empty
    // token, which sameToken never accepts, so it is counted like a wrong one.
    if (value.size() < 7 || value.left(7).compare("Bearer ", Qt::CaseInsensitive) != 0)
        return QByteArray();
    return value.mid(7).trimmed();
}

QString errorFor(int status)
{
    switch (status) {
    case 401:
        return QStringLiteral("not paired: open the pairing address shown on the sign's Remote sheet");
    case 429:
        return QStringLiteral("too many wrong tokens from this address; try again in a minute");
    default:
        return QStringLiteral("refused");
    }
}

} // namespace

WebRemote::WebRemote(platform::WebServerLink& link, SignGestures& gestures, SignState& state, SavedMessages& saved,
                     platform::RunLoop& runLoop, platform::Log& log, std::function<QByteArray()> token,
                     QHash<QByteArray, Asset> assets)
    : link_(link), gestures_(gestures), state_(state), saved_(saved), runLoop_(runLoop), log_(log),
      token_(std::move(token)), assets_(std::move(assets))
{
}

WebRemote::~WebRemote()
{
    // The link's callbacks, the state handler and the timers all capture this, so they must be
    // gone before the members are.
    stop();
}

void WebRemote::start()
{
    link_.setCallbacks({[this](const WebRequest& r) { return answer(r); },
                        [this](const WebRequest& r) { return streamOpening(r); },
                        [this](quint64 id, const QString& peer) { streamOpened(id, peer); },
                        [this](quint64 id, const QByteArray& text) { streamMessage(id, text); },
                        [this](quint64 id) { streamPong(id); }, [this](quint64 id) { streamClosed(id); }});
    state_.setChangeHandler([this] { stateChanged(); });
    pingTimer_ = platform::Timer::scheduledTimer(runLoop_, kPingInterval, platform::Repeats::Yes,
                                                 [this](platform::Timer&) { pingStreams(); });
}

void WebRemote::stop()
{
    state_.setChangeHandler(nullptr);
    platform::invalidateAndClear(stateTimer_);
    platform::invalidateAndClear(pingTimer_);
    // Each unpaired stream has a deadline timer of its own, which must be ended before its entry
    // is dropped. The streams are only forgotten here: stop does not call close on them.
    for (Stream& s : streams_)
        platform::invalidateAndClear(s.deadline);
    streams_.clear();
    link_.setCallbacks({});
}

double WebRemote::elapsed() const
{
    return runLoop_.implementation().elapsed();
}

QList<QPair<QByteArray, QByteArray>> WebRemote::securityHeaders()
{
    // default-src 'none' means that each kind of resource has to be allowed by name. Scripts and
    // styles are allowed from 'self' only, so inline ones in the page do not run and must stay in
    // assets of their own.
    return {
        {"Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                                    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Frame-Options", "DENY"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Cache-Control", "no-store"},
    };
}

bool WebRemote::sameToken(QByteArrayView given, QByteArrayView expected)
{
    // Without this, an empty expected token would equal the empty one of a call that carries none,
    // and a sign with no token would let everyone in.
    if (expected.isEmpty())
        return false;
    // A difference in length is noted instead of returned at once, so the loop still runs over all
    // of expected. Missing bytes of a short token are read as 0, and a longer one has already
    // failed by its size.
    unsigned difference = given.size() != expected.size() ? 1u : 0u;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto g = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        difference |= unsigned(g ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0;
}

bool WebRemote::sameOrigin(const QByteArray& origin, const QByteArray& host, bool secure)
{
    if (host.isEmpty())
        return false;
    // The scheme follows from the link and the port is part of the host, so a page from another
    // port of the same machine is another origin.
    return origin.compare((secure ? "https://" : "http://") + host, Qt::CaseInsensitive) == 0;
}

bool WebRemote::isBlocked(const QString& peer)
{
    const auto it = failures_.find(peer);
    // Looks up with find, since operator[] would add an entry for each address that is merely
    // checked. blockedUntil starts at -1, so an address with a few failures and no block passes.
    return it != failures_.end() && it->blockedUntil > elapsed();
}

void WebRemote::countFailure(const QString& peer)
{
    const double now = elapsed();
    // Only a new address needs room; one already in the table reuses its entry.
    if (!failures_.contains(peer) && failures_.size() >= kRememberedAddresses) {
        // Forget the addresses that are neither blocked nor failed lately.
        for (auto it = failures_.begin(); it != failures_.end();) {
            // An address whose block has run out has an empty list, as the block cleared it, and
            // so counts as stale.
            const bool stale = it->blockedUntil <= now && (it->times.isEmpty() || it->times.last() < now - kFailureWindow.count());
            it = stale ? failures_.erase(it) : std::next(it);
        }
        // When nothing was stale, one entry goes all the same, the first in QHash's unspecified
        // order, so the table never holds more than 1024.
        if (failures_.size() >= kRememberedAddresses)
            failures_.erase(failures_.begin());
    }
    Failures& f = failures_[peer];
    // The times are appended in order, so the old ones are all at the front. At 100 s, failures
    // from 40 s or earlier are dropped and one from 41 s still counts.
    while (!f.times.isEmpty() && f.times.first() <= now - kFailureWindow.count())
        f.times.removeFirst();
    f.times.append(now);
    log_.write(platform::lcRemote(), QStringLiteral("web: %1 gave no token or a wrong one (%2 in the last minute)")
                                         .arg(peer)
                                         .arg(f.times.size()));
    // The tenth failure within the window starts the block: at 100 s it lasts until 160 s, when
    // isBlocked lets the address try again. Clearing the times makes the count start from nothing
    // after that.
    if (f.times.size() >= kFailuresAllowed) {
        f.blockedUntil = now + kBlockTime.count();
        f.times.clear();
        log_.write(platform::lcRemote(),
                   QStringLiteral("web: %1 is refused for %2 s after %3 wrong tokens within a minute")
                       .arg(peer)
                       .arg(kBlockTime.count())
                       .arg(kFailuresAllowed));
    }
}

std::optional<int> WebRemote::refusal(const QString& peer, const QByteArray& token)
{
    // Checked before the token, so that even the right one is refused during a block. Calls
    // refused here are not counted, so trying on does not lengthen the block.
    if (isBlocked(peer))
        return 429;
    // The token is asked for at each check, so a new one holds from the next call on without a
    // restart.
    if (sameToken(token, token_ ? token_() : QByteArray()))
        return std::nullopt;
    countFailure(peer);
    return 401;
}

WebResponse WebRemote::answer(const WebRequest& request)
{
    const bool api = request.path.startsWith("/api/");
    if (!api) {
        // Asset names are keys of assets_, leading slash included. They are served without a
        // token, so that the page can load before it is paired.
        const QByteArray name = request.path == "/" ? QByteArray("/index.html") : request.path;
        const auto it = assets_.constFind(name);
        if (it == assets_.cend())
            return refusedWith(404, QStringLiteral("no such page"));
        if (request.method != "GET")
            return refusedWith(405, QStringLiteral("only GET"));
        WebResponse r;
        r.contentType = it->contentType;
        r.body = it->bytes;
        r.headers = securityHeaders();
        return r;
    }
    const bool known = request.path == "/api/state" || request.path == "/api/request" || request.path == "/api/messages"
                       || request.path.startsWith("/api/messages/") || request.path == "/api/stream";
    // An unknown path is refused before the token is looked at and so never counts as a failure. A
    // known path with the wrong method must pass the token check first and ends at the 405 below,
    // as does a plain HTTP call to /api/stream.
    if (!known)
        return refusedWith(404, QStringLiteral("no such call"));
    if (const std::optional<int> status = refusal(request.peer, bearerToken(request))) {
        WebResponse r = refusedWith(*status, errorFor(*status));
        // Retry-After names the whole block time, not what is left of it, so a client that waits
        // that long does not come back too early.
        if (*status == 429)
            r.headers.append({"Retry-After", QByteArray::number(int(kBlockTime.count()))});
        else
            r.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Bearer")});
        return r;
    }
    if (request.path == "/api/state" && request.method == "GET")
        return json(200, RemoteRequest::encodeState(state_.currentState()));
    if (request.path == "/api/request" && request.method == "POST")
        return apply(request);
    if (request.path == "/api/messages" && request.method == "GET")
        return messages();
    if (request.path.startsWith("/api/messages/") && request.method == "DELETE")
        return removeMessage(request);
    return refusedWith(405, QStringLiteral("%1 is not taken here").arg(QString::fromLatin1(request.method)));
}

WebResponse WebRemote::apply(const WebRequest& request)
{
    QString error, id;
    const std::optional<MessageRequest> message = RemoteRequest::decode(request.body, &error, &id);
    if (!message) {
        log_.write(platform::lcRemote(), QStringLiteral("web: refused a request from %1: %2").arg(request.peer, error));
        // The id that decode fills in goes back with a refusal too, so that the sender can match
        // the two.
        return json(400, RemoteRequest::encodeAnswer(error, id));
    }
    const MessageApplier::Result result = MessageApplier::apply(*message, gestures_);
    if (result.isComplete())
        log_.write(platform::lcRemote(), QStringLiteral("web: applied a request from %1").arg(request.peer));
    else
        log_.write(platform::lcRemote(),
                   QStringLiteral("web: applied a request from %1, but %2").arg(request.peer, result.reason()));
    // Not shown although asked to: the sign's state (no text) stands in the
    // way, which a script's HTTP client must see as a failure.
    const int status = RemoteRequest::outcomeOf(result) == RemoteRequest::Outcome::NotShown ? 409 : 200;
    return json(status, RemoteRequest::encodeApplied(result, id));
}

WebResponse WebRemote::messages()
{
    QJsonArray list;
    for (const SavedMessages::Message& m : saved_.list())
        list.append(QJsonValue(QJsonObject{{"name", m.name}, {"text", m.text}}));
    return json(200, QJsonDocument(QJsonObject{{"messages", list}}).toJson(QJsonDocument::Compact));
}

WebResponse WebRemote::removeMessage(const WebRequest& request)
{
    // The name is looked up among the listed ones: it is never a path.
    const QString name = QUrl::fromPercentEncoding(request.path.mid(int(qstrlen("/api/messages/"))));
    switch (saved_.remove(name)) {
    case SavedMessages::Removal::Removed:
        log_.write(platform::lcRemote(), QStringLiteral("web: %1 deleted the saved message %2").arg(request.peer, name));
        return json(200, RemoteRequest::encodeAnswer());
    case SavedMessages::Removal::NotFound:
        return refusedWith(404, QStringLiteral("no saved message is named \"%1\"").arg(name));
    case SavedMessages::Removal::NotRemoved:
        break;
    }
    return refusedWith(500, QStringLiteral("the saved message \"%1\" could not be deleted").arg(name));
}

std::optional<WebResponse> WebRemote::streamOpening(const WebRequest& request)
{
    if (request.path != "/api/stream")
        return refusedWith(404, QStringLiteral("no such stream"));
    // A browser always names the page that opens a WebSocket; one of
    // another site must not follow the sign (scripts send no Origin).
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && !sameOrigin(origin, request.header("host"), link_.isSecure())) {
        log_.write(platform::lcRemote(), QStringLiteral("web: refused a stream from %1 opened by another site")
                                             .arg(request.peer));
        return refusedWith(403, QStringLiteral("a page of another site cannot follow the sign"));
    }
    // The token comes only with the first message, so nothing but the block can be checked yet;
    // streamMessage checks the token and counts a failure.
    if (isBlocked(request.peer))
        return refusedWith(429, errorFor(429));
    return std::nullopt;
}

void WebRemote::streamOpened(quint64 id, const QString& peer)
{
    Stream& s = streams_[id];
    s.peer = peer;
    s.lastHeard = elapsed();
    // The timer holds the id and looks the stream up again, since a reference into streams_ may no
    // longer be valid when it fires.
    s.deadline = platform::Timer::scheduledTimer(runLoop_, kPairingDeadline, platform::Repeats::No,
                                                 [this, id](platform::Timer&) {
                                                     const auto it = streams_.find(id);
                                                     if (it != streams_.end() && it->token.isEmpty())
                                                         link_.close(id, kClosePairingDeadline,
                                                                     QStringLiteral("no token came"));
                                                 });
}

void WebRemote::streamMessage(quint64 id, const QByteArray& text)
{
    const auto it = streams_.find(id);
    if (it == streams_.end())
        return;
    it->lastHeard = elapsed();
    if (!it->token.isEmpty())
        return; // a paired page only listens
    // Text that is not JSON, is not an object or has no string under "token" ends up as an empty
    // token, which refusal counts as a failure.
    const QByteArray token = QJsonDocument::fromJson(text).object().value(u"token").toString().toUtf8();
    if (const std::optional<int> status = refusal(it->peer, token)) {
        link_.close(id, *status == 429 ? kCloseTooManyFailures : kCloseNotPaired, errorFor(*status));
        return;
    }
    // Storing the token is what marks the stream as paired, and pairingChanged compares it later.
    // The state is sent at once because publishState sends only changes, and the sign may not
    // change for a long time.
    it->token = token;
    platform::invalidateAndClear(it->deadline);
    link_.send(id, RemoteRequest::encodeState(state_.currentState()));
}

void WebRemote::streamClosed(quint64 id)
{
    const auto it = streams_.find(id);
    if (it == streams_.end())
        return;
    platform::invalidateAndClear(it->deadline);
    streams_.erase(it);
}

void WebRemote::streamPong(quint64 id)
{
    const auto it = streams_.find(id);
    if (it != streams_.end())
        it->lastHeard = elapsed();
}

void WebRemote::pingStreams()
{
    const double now = elapsed();
    QList<quint64> gone;
    for (auto it = streams_.begin(); it != streams_.end(); ++it) {
        if (it->token.isEmpty())
            continue; // the pairing deadline ends those
        // The millisecond makes a silence of two whole intervals count despite rounding. A pong at
        // 0.05 s leaves 39.95 s at the 40 s tick, below the limit of 39.999, so the stream is
        // pinged once more and closed at 60 s, with the pings of 20 and 40 s unanswered.
        if (now - it->lastHeard > 2 * kPingInterval.count() - 0.001)
            gone << it.key();
        else
            link_.ping(it.key());
    }
    // Closed after the loop, because a close that comes back as streamClosed erases from streams_
    // and would break the iteration.
    for (quint64 id : gone)
        link_.close(id, kCloseGone, QStringLiteral("no answer to two pings"));
}

void WebRemote::pairingChanged()
{
    // Call this once token_ already gives the new token, as the streams are compared with that. An
    // empty one ends every paired stream. Unpaired streams stay, since their first message is
    // checked against the new token anyway.
    const QByteArray token = token_ ? token_() : QByteArray();
    QList<quint64> ended;
    for (auto it = streams_.begin(); it != streams_.end(); ++it)
        if (!it->token.isEmpty() && !sameToken(it->token, token))
            ended << it.key();
    for (quint64 id : ended)
        link_.close(id, kCloseNotPaired, QStringLiteral("the pairing ended: pair again"));
    if (!ended.isEmpty())
        log_.write(platform::lcRemote(), QStringLiteral("web: a new pairing ended %1 paired page(s)").arg(ended.size()));
}

void WebRemote::stateChanged()
{
    // A timer already running covers this change too, as publishState reads the state only when it
    // fires. Changes at 0, 0.02 and 0.04 s make one message at 0.05 s, and a steady run of changes
    // cannot put it off.
    if (stateTimer_ && stateTimer_->isValid())
        return;
    stateTimer_ = platform::Timer::scheduledTimer(runLoop_, kStateDelay, platform::Repeats::No,
                                                  [this](platform::Timer&) { publishState(); });
}

void WebRemote::publishState()
{
    platform::invalidateAndClear(stateTimer_);
    const QByteArray state = RemoteRequest::encodeState(state_.currentState());
    // A change undone within the delay encodes to the same bytes and sends nothing. lastState_ is
    // what was last published here, not what streamMessage sent to a newly paired page, so such a
    // page may get the same state twice.
    if (state == lastState_)
        return;
    lastState_ = state;
    for (auto it = streams_.cbegin(); it != streams_.cend(); ++it)
        if (!it->token.isEmpty())
            link_.send(it.key(), state);
}

} // namespace lumino::web
