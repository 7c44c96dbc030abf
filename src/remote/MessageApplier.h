#pragma once
// Puts a requested message on the sign as a user would: leave the sign if it
// shows, set the switches and sliders that the request names, confirm each
// given text on its line, and show the sign again (unless the message asks
// to stay on the main screen).
//
//   ViewControllerGestures gestures(controller);
//   MessageApplier::apply(message, gestures);

#include "MessageRequest.h"
#include "SignGestures.h"

namespace lumino {

class MessageApplier {
public:
    // An empty message changes nothing. Returns what the sign shows but
    // could not keep: for each given text that could not be saved, which line
    // and why; empty when everything given was saved.
    static QString apply(const MessageRequest& message, SignGestures& gestures);
};

} // namespace lumino
