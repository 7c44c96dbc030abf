#pragma once
// The id of a request that cannot be decoded (longer than the limit, not
// valid UTF-8, JSON that breaks off), so that its sender still hears why it
// was refused. Read from the top level of the object as far as it goes: the
// first "id" key, whose value must be a string of 1 to 128 characters (as a
// request's id must), well formed itself.
//
//   if (const auto id = RequestId::recover(payload)) answer(*id, refusal);

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumino::mqtt {

class RequestId {
public:
    // Nothing when the payload does not begin as a JSON object, has no "id"
    // before it breaks off, gives "id" a value that is not such a string, or
    // gives it two different ones.
    static std::optional<QString> recover(const QByteArray& payload);
};

} // namespace lumino::mqtt
