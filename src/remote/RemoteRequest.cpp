/*
 * Turns messages, sign states and answers into compact JSON and reads requests and answers back.
 * decode checks in a fixed order (bytes, JSON, id, version, key names, then values) and stops at
 * the first fault, so a message it returns has passed every check. Answers to applied requests are
 * chosen by outcomeOf from a MessageApplier result, and decodeAnswer maps an answer back to an
 * outcome on the asking side. The functions work on their arguments alone and keep no state
 * between calls.
 */
#include "RemoteRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumino {

namespace {

const QString kVersionKey = QStringLiteral("version");

// A request taken but not done in full: whether the sign shows it, and why not all.
QByteArray encodeNotDone(bool shown, const QString& error, const QString& id)
{
    // The "shown" key is what lets decodeAnswer tell this answer from a refusal, which
    // encodeAnswer writes without it.
    QJsonObject o{{kVersionKey, RemoteRequest::kVersion},
                  {QStringLiteral("ok"), false},
                  {QStringLiteral("shown"), shown},
                  {QStringLiteral("error"), error}};
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// JSON's escapes can spell half of a surrogate pair ("\ud800") that valid
// UTF-8 never holds; such a text could be neither saved nor compared as it
// was sent, so it is refused like invalid UTF-8.
bool isWellFormedUnicode(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bounds test comes before at(i + 1), so a high half at the very end is not read past;
        // it falls through to the next test and is refused. A proper pair is skipped whole, or its
        // low half would be judged alone in the next round.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

// An absent key succeeds and leaves the field unset, which means "no change". An empty string is
// different: it passes and is stored as a given text. The field is written only after every check
// has passed.
bool takeText(const QJsonObject& o, const QString& key, std::optional<QString>* text, QString* error)
{
    if (!o.contains(key))
        return true;
    const QJsonValue v = o.value(key);
    if (!v.isString()) {
        *error = QStringLiteral("\"%1\" is not a string").arg(key);
        return false;
    }
    // size() counts UTF-16 code units, so a character beyond U+FFFF, such as U+1F600, counts as
    // two.
    if (v.toString().size() > MessageRequest::kMaximumTextLength) {
        *error = QStringLiteral("\"%1\" is longer than %2 characters").arg(key).arg(MessageRequest::kMaximumTextLength);
        return false;
    }
    if (!isWellFormedUnicode(v.toString())) {
        *error = QStringLiteral("\"%1\" holds an unpaired surrogate, which is no text").arg(key);
        return false;
    }
    *text = v.toString();
    return true;
}

// The clamp is passed in so that speed and hue share one check. A number out of range is accepted
// and limited, while a string such as "5" is refused, not converted.
bool takeNumber(const QJsonObject& o, const QString& key, float (*clamp)(double), std::optional<float>* number,
                QString* error)
{
    if (!o.contains(key))
        return true;
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        *error = QStringLiteral("\"%1\" is not a number").arg(key);
        return false;
    }
    *number = clamp(v.toDouble());
    return true;
}

// One JSON value in compact form, as QJsonDocument writes it inside an array.
QByteArray jsonValue(const QJsonValue& v)
{
    // The array gives QJsonDocument a top level to write, and mid cuts its two brackets off again:
    // ["Open"] yields "Open", with quotes and escapes kept.
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

double thousandths(float v)
{
    // Rounding is done in double, because a float cannot hold most decimals closely enough: 3.3f
    // widens to about 3.29999995, becomes 3300 after scaling and rounding, and 3300 / 1000 is
    // written as 3.3.
    return std::round(double(v) * 1000.0) / 1000.0;
}

} // namespace

QByteArray RemoteRequest::encode(const MessageRequest& m, const QString& id)
{
    // Only given parts are written, so decode finds the others absent and leaves them unset.
    // beepLabel is not written here, only in encodeState.
    QJsonObject o{{kVersionKey, kVersion}};
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    if (m.show)
        o.insert(QStringLiteral("show"), *m.show);
    if (m.text)
        o.insert(QStringLiteral("display"), *m.text);
    if (m.text2)
        o.insert(QStringLiteral("display2"), *m.text2);
    if (m.loop)
        o.insert(QStringLiteral("loop"), *m.loop);
    if (m.beep)
        o.insert(QStringLiteral("beep"), *m.beep);
    if (m.grid)
        o.insert(QStringLiteral("grid"), *m.grid);
    if (m.speed)
        o.insert(QStringLiteral("speed"), double(*m.speed));
    if (m.speed2)
        o.insert(QStringLiteral("speed2"), double(*m.speed2));
    if (m.hue)
        o.insert(QStringLiteral("hue"), double(*m.hue));
    if (m.hue2)
        o.insert(QStringLiteral("hue2"), double(*m.hue2));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray RemoteRequest::encodeState(const MessageRequest& m)
{
    // Joined by hand because QJsonObject sorts its keys, while a state promises a fixed order. The
    // order of the add calls below is therefore part of the format.
    QByteArray out = "{\"version\":" + QByteArray::number(kVersion);
    // Each key brings its own leading comma, which works because "version" is already in place.
    // Keys are not escaped, so they must be plain literals; values are escaped by jsonValue.
    const auto add = [&out](const char* key, const QJsonValue& v) {
        out += ",\"";
        out += key;
        out += "\":";
        out += jsonValue(v);
    };
    add("display", m.text.value_or(QString()));
    add("display2", m.text2.value_or(QString()));
    add("hue", thousandths(m.hue.value_or(MessageRequest::kMinimumHue)));
    add("hue2", thousandths(m.hue2.value_or(MessageRequest::kMinimumHue)));
    add("speed", thousandths(m.speed.value_or(MessageRequest::kMinimumSpeed)));
    add("speed2", thousandths(m.speed2.value_or(MessageRequest::kMinimumSpeed)));
    add("grid", m.grid.value_or(MessageRequest::kMinimumGrid));
    add("loop", m.loop.value_or(false));
    add("beep", m.beep.value_or(false));
    // The caption has no default: when it is absent, its key is left out too.
    if (m.beepLabel)
        add("beepLabel", *m.beepLabel);
    add("show", m.show.value_or(false));
    out += '}';
    return out;
}

std::optional<MessageRequest> RemoteRequest::decode(const QByteArray& request, QString* error, QString* id)
{
    // Cleared first, so that a failure before the id is read cannot leave the caller with an older
    // one.
    if (id)
        id->clear();
    // The parser would let some malformed sequences through as replacement
    // characters; a request is refused instead of shown altered.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is not used; decoding is what sets hasError. Stateless makes a sequence cut off at
    // the end an error instead of leaving it pending for a further call.
    const QString decoded = utf8.decode(request);
    Q_UNUSED(decoded);
    if (utf8.hasError()) {
        *error = QStringLiteral("not valid UTF-8");
        return std::nullopt;
    }
    // Qt's parser drops U+FEFF written as itself inside a string; written as
    // an escape, it keeps it. The bytes are valid UTF-8 here, so EF BB BF is
    // that character wherever it stands (at the very start, a byte order
    // mark before the document, it is left to the parser).
    QByteArray json = request;
    // Three bytes grow into the six of the escape, so the search resumes 6 further on, just behind
    // it. Starting at 1 spares a leading byte order mark.
    for (qsizetype at = json.indexOf("\xEF\xBB\xBF", 1); at >= 0; at = json.indexOf("\xEF\xBB\xBF", at + 6))
        json.replace(at, 3, "\\ufeff");
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not JSON (%1)").arg(parse.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    const QJsonValue idValue = o.value(QStringLiteral("id"));
    // Only a missing id is undefined; "id":null is present, is not a string, and is refused.
    if (!idValue.isUndefined()) {
        if (!idValue.isString() || idValue.toString().isEmpty()
            || idValue.toString().size() > kMaximumIdLength || !isWellFormedUnicode(idValue.toString())) {
            *error = QStringLiteral("\"id\" is not a string of 1 to %1 characters").arg(kMaximumIdLength);
            return std::nullopt;
        }
        // Handed over before the version, keys and values are checked, so a refusal for one of
        // those can still be matched to its request. An id that fails its own check is not handed
        // over.
        if (id)
            *id = idValue.toString();
    }
    const QJsonValue version = o.value(kVersionKey);
    // Compared as a double, so 1.0 passes and 1.5 does not, where a conversion to int could hide
    // the fraction. A missing version is not a double and fails here too.
    if (!version.isDouble() || version.toDouble() != kVersion) {
        *error = QStringLiteral("not a version %1 request").arg(kVersion);
        return std::nullopt;
    }
    static const QStringList known = {kVersionKey,          QStringLiteral("display"), QStringLiteral("display2"),
                                      QStringLiteral("loop"), QStringLiteral("grid"),    QStringLiteral("speed"),
                                      QStringLiteral("speed2"), QStringLiteral("hue"),   QStringLiteral("hue2"),
                                      QStringLiteral("show"), QStringLiteral("id"),      QStringLiteral("beep"),
                                      QStringLiteral("beepLabel")};
    // One misspelt key refuses the whole request, so a sender learns of it instead of seeing a
    // part silently ignored. A new key must be added to the list above as well as read below.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!known.contains(it.key())) {
            // Written as JSON writes it, so a key holding a line break or
            // another control character cannot start a line of its own in
            // the log.
            *error = QStringLiteral("unknown key %1").arg(QString::fromUtf8(jsonValue(it.key())));
            return std::nullopt;
        }
    }

    MessageRequest m;
    // The chain stops at the first failure, so error keeps that reason. Parts already taken are
    // dropped with the local m.
    if (!takeText(o, QStringLiteral("display"), &m.text, error)
        || !takeText(o, QStringLiteral("display2"), &m.text2, error)
        || !takeNumber(o, QStringLiteral("speed"), &MessageRequest::clampSpeed, &m.speed, error)
        || !takeNumber(o, QStringLiteral("speed2"), &MessageRequest::clampSpeed, &m.speed2, error)
        || !takeNumber(o, QStringLiteral("hue"), &MessageRequest::clampHue, &m.hue, error)
        || !takeNumber(o, QStringLiteral("hue2"), &MessageRequest::clampHue, &m.hue2, error))
        return std::nullopt;
    for (const auto& [key, flag] : {std::pair{QStringLiteral("loop"), &m.loop},
                                    std::pair{QStringLiteral("beep"), &m.beep},
                                    std::pair{QStringLiteral("show"), &m.show}}) {
        if (!o.contains(key))
            continue;
        const QJsonValue v = o.value(key);
        // No conversion is made: 0, 1 and "true" are refused.
        if (!v.isBool()) {
            *error = QStringLiteral("\"%1\" is not true or false").arg(key);
            return std::nullopt;
        }
        *flag = v.toBool();
    }
    // The state carries the beep switch's caption, so that a state sent back
    // as a request is still one; it is read, never applied.
    if (o.contains(QStringLiteral("beepLabel")) && !o.value(QStringLiteral("beepLabel")).isString()) {
        *error = QStringLiteral("\"beepLabel\" is not a string");
        return std::nullopt;
    }
    if (o.contains(QStringLiteral("grid"))) {
        const QJsonValue v = o.value(QStringLiteral("grid"));
        const double n = v.toDouble();
        if (!v.isDouble() || !std::isfinite(n) || n != std::floor(n)) {
            *error = QStringLiteral("\"grid\" is not a whole number");
            return std::nullopt;
        }
        // Limited as a double first, because casting one beyond the range of long long is
        // undefined. 1e300 becomes 1000000000, which clampGrid brings down to 2; -5 becomes 0.
        m.grid = MessageRequest::clampGrid((long long)std::clamp(n, -1e9, 1e9));
    }
    error->clear();
    return m;
}

QByteArray RemoteRequest::encodeAnswer(const QString& error, const QString& id)
{
    // "ok" follows from error alone, so a refusal must come with a non-empty reason or it reads as
    // applied.
    QJsonObject o{{kVersionKey, kVersion}, {QStringLiteral("ok"), error.isEmpty()}};
    if (!error.isEmpty())
        o.insert(QStringLiteral("error"), error);
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray RemoteRequest::encodeShownNotSaved(const QString& error, const QString& id)
{
    return encodeNotDone(true, error, id);
}

QByteArray RemoteRequest::encodeNotShown(const QString& error, const QString& id)
{
    return encodeNotDone(false, error, id);
}

RemoteRequest::Outcome RemoteRequest::outcomeOf(const MessageApplier::Result& result)
{
    if (!result.notShown.isEmpty())
        return Outcome::NotShown;
    return result.unsaved.isEmpty() ? Outcome::Applied : Outcome::ShownNotSaved;
}

QByteArray RemoteRequest::encodeApplied(const MessageApplier::Result& result, const QString& id)
{
    switch (outcomeOf(result)) {
    case Outcome::NotShown:
        // reason() also tells of a text that was not saved, which notShown alone would lose. In
        // the next case notShown is empty, so unsaved says it all.
        return encodeNotShown(result.reason(), id);
    case Outcome::ShownNotSaved:
        return encodeShownNotSaved(result.unsaved, id);
    case Outcome::Applied:
    // outcomeOf does not return Refused; it is listed so that the switch covers the whole enum.
    case Outcome::Refused:
        break;
    }
    return encodeAnswer(QString(), id);
}

bool RemoteRequest::decodeAnswer(const QByteArray& answer, QString* error, Outcome* outcome)
{
    Outcome dummy;
    Outcome& result = outcome ? *outcome : dummy;
    // The starting value stands for an unreadable answer and for a refusal without "shown"; the
    // branches below replace it only when the answer says more.
    result = Outcome::Refused;
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value(QStringLiteral("ok")).isBool()) {
        *error = QStringLiteral("the running Lumino gave an answer that cannot be read");
        return false;
    }
    if (o.value(QStringLiteral("ok")).toBool()) {
        result = Outcome::Applied;
        error->clear();
        return true;
    }
    // A missing or non-boolean "shown" leaves the outcome at Refused. A missing "error" gives an
    // empty string, so callers must go by the return value, not by whether error is empty.
    const QJsonValue shown = o.value(QStringLiteral("shown"));
    if (shown.isBool())
        result = shown.toBool() ? Outcome::ShownNotSaved : Outcome::NotShown;
    *error = o.value(QStringLiteral("error")).toString();
    return false;
}

} // namespace lumino
