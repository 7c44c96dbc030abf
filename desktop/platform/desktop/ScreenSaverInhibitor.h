#pragma once
// Holds the desktop's screen saver off while asked to, through the
// org.freedesktop.ScreenSaver service on the session bus.
//
//   ScreenSaverInhibitor inhibitor(log, QProcessEnvironment::systemEnvironment());
//   inhibitor.setInhibited(true);   // returns at once; the bus is asked on a thread
//
// The bus is reached on a thread of its own: a session bus that is slow to
// connect or a service that never answers must not hold up the window. With
// no session bus named (no DBUS_SESSION_BUS_ADDRESS, no bus socket in the
// runtime folder; see SessionBus.h) there is no screen saver to ask, and
// none is looked for.

#include <QObject>
#include <QProcessEnvironment>
#include <QThread>

#include <memory>

namespace platform {

class Log;
class ScreenSaverLink;

class ScreenSaverInhibitor final : public QObject {
    Q_OBJECT
public:
    ScreenSaverInhibitor(Log& log, const QProcessEnvironment& environment);
    // Lets the screen saver go again, waiting at most a second for the
    // thread; a call still in flight then ends with its own bound (5 s).
    ~ScreenSaverInhibitor() override;

    void setInhibited(bool inhibited);

private:
    Log& log_;
    const bool busNamed_;
    bool wanted_ = false;
    std::unique_ptr<QThread> thread_;
    ScreenSaverLink* link_ = nullptr; // lives on thread_
};

} // namespace platform
