#pragma once
// Covering the whole screen with the app's window, for display mode.
//
//   fullScreen.enterFullScreen([this] { touchButton_->tap(); });
//   QSizeF b = device.screenBounds();   // already the whole screen's size
//   ...
//   fullScreen.leaveFullScreen();       // bounds back to the window's size

#include <functional>

namespace platform {

class FullScreenService {
public:
    virtual ~FullScreenService() = default;
    // Covers the screen on a black ground. When this returns, the device's
    // screen bounds already report the full screen's size, so the caller can
    // lay out at once. While covering, the Escape key calls `onEscape`.
    // Entering again while covering only replaces `onEscape`.
    virtual void enterFullScreen(std::function<void()> onEscape) = 0;
    // Gives the window back its size; the bounds report it when this
    // returns. Does nothing when not covering.
    virtual void leaveFullScreen() = 0;
};

} // namespace platform
