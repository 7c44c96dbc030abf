#pragma once
// The request a second start of Lumino sends to the running sign, and the
// answer it gets back: one line of compact JSON each.
//
//   {"version":1,"display":"Open","loop":false,"grid":2,"speed":3.5,"hue":120}
//   {"version":1,"ok":true}          {"version":1,"ok":false,"error":"..."}
//   {"version":1,"ok":false,"shown":true,"error":"line 1's text was not saved: ..."}
//   {"version":1,"ok":false,"shown":false,"error":"there is no text to show: both lines are empty"}
//
// An answer with "ok" true: applied and saved. "ok" false with "shown" true:
// the sign shows the message, but a text of it could not be saved. "ok"
// false with "shown" false: applied, but the sign does not show although
// the request asked it to (both lines are empty). "ok" false alone:
// refused, the sign untouched.
// A request carries "version" 1 and any of "display", "display2" (strings of
// at most MessageRequest::kMaximumTextLength code units), "loop" and "beep" (true
// or false: the loop and beep switches), "grid" (a whole number), "speed", "speed2", "hue", "hue2" (finite
// numbers), "show" (true or false: whether the sign shows afterwards) and
// "id" (a string of at most kMaximumIdLength code units that the answer
// repeats, so a caller on a message broker can match answers to requests);
// numbers are brought into their control's range. Anything else (bad JSON,
// bytes that are not UTF-8, another version, an unknown key, a wrong type)
// is refused.
//
// A sign's state is a request that describes it whole, its keys always in
// this order; "beepLabel" is the beep switch's caption at the window, which a
// request may carry back (a string) without it changing anything:
//   {"version":1,"display":"Open","display2":"","hue":120,"hue2":0,"speed":3.5,
//    "speed2":3,"grid":0,"loop":false,"beep":true,"beepLabel":"Beep","show":true}

#include "MessageApplier.h"
#include "MessageRequest.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumino {

class RemoteRequest {
public:
    static constexpr int kVersion = 1;
    static constexpr int kMaximumIdLength = 128;

    static QByteArray encode(const MessageRequest& message, const QString& id = QString());
    // The message, or nothing with `error` saying why it was refused. `id`,
    // when given, gets the request's id whenever one could be read, from a
    // refused request too; empty otherwise.
    static std::optional<MessageRequest> decode(const QByteArray& request, QString* error, QString* id = nullptr);

    // The state of a sign from a message with every part given (a part not
    // given is written as the control's lowest value). Numbers are rounded
    // to thousandths, so a dragged slider does not print float noise.
    static QByteArray encodeState(const MessageRequest& state);

    enum class Outcome { Applied, ShownNotSaved, NotShown, Refused };

    // Applied without `error`, refused with it; with the request's `id`, if any.
    static QByteArray encodeAnswer(const QString& error = QString(), const QString& id = QString());
    static QByteArray encodeShownNotSaved(const QString& error, const QString& id = QString());
    static QByteArray encodeNotShown(const QString& error, const QString& id = QString());
    // The answer to a request that was applied with `result`: applied,
    // shown but not saved, or not shown (which wins over not saved).
    static QByteArray encodeApplied(const MessageApplier::Result& result, const QString& id = QString());
    static Outcome outcomeOf(const MessageApplier::Result& result);
    // True when the answer says the request was applied and saved; otherwise
    // `error` holds the running sign's reason (or says the answer was
    // unreadable) and `outcome`, when given, whether the sign shows it.
    static bool decodeAnswer(const QByteArray& answer, QString* error, Outcome* outcome = nullptr);
};

} // namespace lumino
