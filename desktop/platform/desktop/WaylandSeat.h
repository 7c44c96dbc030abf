#pragma once
// Whether the Wayland compositor the app is about to use offers a seat (a
// keyboard or a pointer). Qt 6.4's Wayland text input dereferences the
// seat's text input whenever a text field changes, and crashes where the
// compositor has no seat (a headless or kiosk compositor). Asked before the
// application object exists, over the compositor's own socket.
//
//   platform::avoidSeatlessTextInput(qtArguments);   // before QGuiApplication

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Whether the application will run on Wayland, from Qt's -platform option
// among `qtArguments`, QT_QPA_PLATFORM and the session.
bool runsOnWayland(const QStringList& qtArguments);

// The interfaces of the globals the compositor at `socketPath` announces
// ("wl_seat", "xdg_activation_v1", ...); nullopt when it cannot be asked (no
// socket, no answer within `timeoutMs`).
std::optional<QStringList> waylandGlobals(const QString& socketPath, int timeoutMs = 2000);
// Whether those globals include a seat.
std::optional<bool> waylandHasSeat(const QString& socketPath, int timeoutMs = 2000);
// The socket of the session's compositor: WAYLAND_DISPLAY, in
// XDG_RUNTIME_DIR unless it is a path.
QString waylandSocketPath();

// What bringing a window to the front can do here: on X11, bring it; on
// Wayland only ask, where the compositor offers activation, and otherwise
// nothing.
enum class FrontRequest { Brought, Asked, NotOffered };
FrontRequest frontRequestHere();

// On Wayland, with no input method chosen (QT_IM_MODULE unset) and a
// compositor without a seat, chooses none: nothing can be typed there
// anyway. Returns whether it did.
bool avoidSeatlessTextInput(const QStringList& qtArguments);

} // namespace platform
