#pragma once
// Covering the whole screen with the app's window, for display mode.
//
//   fullScreen.enterFullScreen(*touchButton_, [this] { touchButton_->tap(); });
//   QSizeF b = device.signBounds();     // already the sign's screen, in its points
//   ...
//   fullScreen.leaveFullScreen();       // bounds back to the window's size

#include <QStringList>

#include <functional>

namespace platform {

class View;

class FullScreenService {
public:
    virtual ~FullScreenService() = default;
    // Covers the screen with `sign` on a black ground. When this returns,
    // the device's sign bounds already report the sign's screen in the
    // points the sign is laid out in (see SignGeometry), and `sign`'s content
    // scale draws those points in the screen's pixels, so the caller can lay
    // out at once. While covering, the Escape key calls `onEscape`. Entering
    // again while covering only replaces `onEscape`.
    virtual void enterFullScreen(View& sign, std::function<void()> onEscape) = 0;
    // Gives the window back its size and the sign one point per pixel; the
    // bounds report the window when this returns. Does nothing when not
    // covering.
    virtual void leaveFullScreen() = 0;
    // Whether the sign covers the main screen while shown: false when it is
    // on a screen of its own, and the main screen stays as it is and usable.
    virtual bool coversMainScreen() const { return true; }

    // The screens the sign can be shown on, by name; none where the platform
    // has one screen only.
    virtual QStringList screenNames() const { return {}; }
    // The screen for the sign from the next entry on; empty, or a name no
    // screen has now, for the main window's own.
    virtual void setSignScreen(const QString& name) { Q_UNUSED(name); }
    // `changed` runs after a screen is connected or unplugged.
    virtual void watchScreens(std::function<void()> changed) { Q_UNUSED(changed); }
};

} // namespace platform
