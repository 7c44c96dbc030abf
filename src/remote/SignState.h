#pragma once
// What the sign shows, read as a whole, and word of each change, whoever
// made it: a person at the window or a request. ViewControllerSignState
// reads the real main screen.
//
//   state.setChangeHandler([&] { schedulePublish(); });
//   QByteArray json = RemoteRequest::encodeState(state.currentState());

#include "MessageRequest.h"

#include <functional>

namespace lumino {

class SignState {
public:
    virtual ~SignState() = default;
    // Every part given: both texts, hues and speeds, the grid, loop, beep
    // and its caption, and `show` for whether the sign is in display mode.
    virtual MessageRequest currentState() const = 0;
    // Called after each change to any part, possibly several times for one
    // gesture; the caller coalesces.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace lumino
