#pragma once
// Covering the whole screen with the app's window, for display mode.
//
//   fullScreen.enterFullScreen(*touchButton_, [this] { touchButton_->tap(); });
//   QSizeF b = device.screenBounds();   // already the sign's screen, in its points
//   ...
//   fullScreen.leaveFullScreen();       // bounds back to the window's size

#include <functional>

namespace platform {

class View;

class FullScreenService {
public:
    virtual ~FullScreenService() = default;
    // Covers the screen with `sign` on a black ground. When this returns,
    // the device's screen bounds already report the sign's screen in the
    // points the sign is laid out in (see SignGeometry), and `sign`'s content
    // scale draws those points in the screen's pixels, so the caller can lay
    // out at once. While covering, the Escape key calls `onEscape`. Entering
    // again while covering only replaces `onEscape`.
    virtual void enterFullScreen(View& sign, std::function<void()> onEscape) = 0;
    // Gives the window back its size and the sign one point per pixel; the
    // bounds report the window when this returns. Does nothing when not
    // covering.
    virtual void leaveFullScreen() = 0;
};

} // namespace platform
