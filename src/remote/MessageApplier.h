#pragma once
// Puts a requested message on the sign as a user would: leave the sign if it
// shows, set the switches and sliders that the request names, confirm each
// given text on its line, and show the sign again (unless the message asks
// to stay on the main screen).
//
//   ViewControllerGestures gestures(controller);
//   const MessageApplier::Result result = MessageApplier::apply(message, gestures);
//   if (!result.notShown.isEmpty()) ...   // asked to show, but it does not

#include "MessageRequest.h"
#include "SignGestures.h"

namespace lumino {

class MessageApplier {
public:
    // What became of an applied message, beyond the gestures themselves.
    struct Result {
        // Why the sign does not show although the message asked it to (its
        // "show", or a change that shows by default); empty when it shows,
        // or when the message did not ask.
        QString notShown;
        // For each given text that could not be saved, which line and why;
        // empty when everything given was saved.
        QString unsaved;

        // Shown as asked (or not asked to show) and saved.
        bool isComplete() const { return notShown.isEmpty() && unsaved.isEmpty(); }
        // Everything that went wrong, in one sentence; empty when complete.
        QString reason() const;
    };

    // Why a message that asks to show is not shown when both lines are
    // empty: display mode then has nothing to show and opens its alert.
    static QString nothingToShow();

    // An empty message changes nothing.
    static Result apply(const MessageRequest& message, SignGestures& gestures);
};

} // namespace lumino
