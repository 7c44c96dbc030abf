#pragma once
// Brings a window to the front and gives it the keyboard, as a second start
// of the app asks: shown if hidden, restored if minimised, raised, activated.
//
//   platform::bringToFront(window.window());
//
// On X11 an activation carries a time, and the server (or the window manager,
// to prevent focus stealing) ignores one older than the last focus change.
// The last event this app saw may be that old, so the activation is given a
// fresh server time first. On Wayland the compositor decides; Qt asks it.

class QWindow;

namespace platform {

void bringToFront(QWindow* window);

} // namespace platform
