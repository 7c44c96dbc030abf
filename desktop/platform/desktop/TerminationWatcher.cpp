/*
 * Turns termination signals into an ordinary quit of Qt's event loop and announces that quit once.
 * The signal number travels as one byte through a socket pair to a notifier, which logs it and
 * calls quit; aboutToQuit then leads to willTerminate. The application object must exist before
 * the watcher, which connects to it.
 */
#include "TerminationWatcher.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a descriptor (async-signal-safe); the event
// loop reads the other end. [0] is written, [1] read.
int wakeUp[2] = {-1, -1};

void onSignal(int number)
{
    // The write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationWatcher::TerminationWatcher(Log& log, QObject* parent) : QObject(parent), log_(log)
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TerminationWatcher::loopEnding);
    // Non-blocking at both ends: a full buffer cannot stall the handler, and the read loop in
    // signalArrived ends once the bytes are drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0) {
        log_.warn(lcApp(), QStringLiteral("termination: cannot watch for SIGTERM (%1); it ends the app without saving")
                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
        wakeUp[0] = wakeUp[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::signalArrived);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A second signal finds the default disposition again and ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!notifier_)
        return;
    // Restored before the descriptors close, so that a late signal cannot make onSignal write to a
    // closed or reused one.
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    delete notifier_;
    ::close(wakeUp[0]);
    ::close(wakeUp[1]);
    wakeUp[0] = wakeUp[1] = -1;
}

void TerminationWatcher::signalArrived()
{
    char byte = 0;
    while (::read(wakeUp[1], &byte, 1) == 1)
        log_.write(lcApp(), QStringLiteral("termination: SIG%1 received, quitting").arg(QString::fromLatin1(sigabbrev_np(byte))));
    QCoreApplication::quit();
}

void TerminationWatcher::loopEnding()
{
    // aboutToQuit is emitted again if the event loop is run and left a second time.
    if (sent_)
        return;
    sent_ = true;
    emit willTerminate();
}

} // namespace platform
