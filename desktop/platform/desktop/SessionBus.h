#pragma once
// Whether there is a session bus to talk to, and keeping libdbus from
// starting one of its own when there is none.

#include <QProcessEnvironment>

namespace platform {

// Whether `environment` names a session bus: DBUS_SESSION_BUS_ADDRESS, or
// the bus socket in XDG_RUNTIME_DIR that a user's service manager opens.
bool namesSessionBus(const QProcessEnvironment& environment);

// With no session bus named, libdbus starts one for the first caller
// (dbus-launch on the X display), from the caller's thread: Qt's
// accessibility bridge asks from the GUI thread as the window loads, and
// such a start can hang it. A bus started so would hold neither a screen
// saver nor a screen reader's registry. Before the application object:
// names an address that fails at once instead, for this process and what
// it starts. Returns whether it did.
bool keepFromStartingSessionBus();

} // namespace platform
