#pragma once
// The request a second start of Lumino sends to the running sign, and the
// answer it gets back: one line of compact JSON each.
//
//   {"version":1,"display":"Open","loop":false,"grid":2,"speed":3.5,"hue":120}
//   {"version":1,"ok":true}          {"version":1,"ok":false,"error":"..."}
//   {"version":1,"ok":false,"shown":true,"error":"line 1's text was not saved: ..."}
//
// An answer with "ok" true: applied and saved. "ok" false with "shown" true:
// the sign shows the message, but a text of it could not be saved. "ok"
// false alone: refused, the sign untouched.
// A request carries "version" 1 and any of "display", "display2" (strings of
// at most MessageRequest::kMaximumTextLength code units), "loop" (true or
// false), "grid" (a whole number), "speed", "speed2", "hue", "hue2" (finite
// numbers); numbers are brought into their control's range. Anything else
// (bad JSON, another version, an unknown key, a wrong type) is refused.

#include "MessageRequest.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumino {

class RemoteRequest {
public:
    static constexpr int kVersion = 1;

    static QByteArray encode(const MessageRequest& message);
    // The message, or nothing with `error` saying why it was refused.
    static std::optional<MessageRequest> decode(const QByteArray& request, QString* error);

    enum class Outcome { Applied, ShownNotSaved, Refused };

    // Applied without `error`, refused with it.
    static QByteArray encodeAnswer(const QString& error = QString());
    static QByteArray encodeShownNotSaved(const QString& error);
    // True when the answer says the request was applied and saved; otherwise
    // `error` holds the running sign's reason (or says the answer was
    // unreadable) and `outcome`, when given, whether the sign shows it.
    static bool decodeAnswer(const QByteArray& answer, QString* error, Outcome* outcome = nullptr);
};

} // namespace lumino
