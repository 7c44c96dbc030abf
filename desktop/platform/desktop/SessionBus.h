#pragma once
// Whether there is a session bus to talk to, and keeping the sign from
// waiting on one that is not there or does not answer.

#include <QProcessEnvironment>
#include <QString>

namespace platform {

// Whether `environment` names a session bus: DBUS_SESSION_BUS_ADDRESS, or
// the bus socket in XDG_RUNTIME_DIR that a user's service manager opens.
bool namesSessionBus(const QProcessEnvironment& environment);

// Whether the session bus at `address` (the first of a D-Bus address list)
// answers within `timeoutMs`: it takes the connection and answers the first
// line of authentication. Only local sockets (unix:path=, unix:abstract=)
// are asked; any other address, or a socket that refuses, counts as an
// answer, since libdbus does not wait on those.
bool sessionBusAnswers(const QString& address, int timeoutMs);

struct SessionBusCheck {
    bool answers = true; // false: the bus named does not answer
    QString address;     // the bus asked, for a message
};

// Before the first window. Qt's accessibility bridge connects to the
// session bus from the GUI thread as the window loads, and waits as long as
// the bus does; asking costs a healthy bus one round trip, and a bus that
// does not answer 10 s. With no session bus named, libdbus would start one for the
// first caller (dbus-launch on the X display), and such a start can hang;
// a bus named that takes connections and never answers holds it for good.
// In both cases the sign names an address that fails at once instead, for
// this process and what it starts: a bus started so would hold neither a
// screen saver nor a screen reader's registry, and a bus that does not
// answer holds neither either.
SessionBusCheck keepFromWaitingOnSessionBus();

} // namespace platform
