#include "QtRunLoopImplementation.h"

#include "platform/EventLateness.h"

#include <QTimerEvent>

#include <chrono>
#include <cmath>

namespace platform {

QtRunLoopImplementation::QtRunLoopImplementation(FrameWakeups& frames) : frames_(frames)
{
    steady_.start();
    frames_.addRunner(this, [this] { runDue(); });
}

QtRunLoopImplementation::~QtRunLoopImplementation()
{
    frames_.removeRunner(this);
}

double QtRunLoopImplementation::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double QtRunLoopImplementation::elapsed() const
{
    return double(steady_.nsecsElapsed()) / 1e9;
}

quint64 QtRunLoopImplementation::schedule(Seconds delay, std::function<void()> fire)
{
    // A firing due while frames are drawn waits for one (which runs it) rather
    // than waking the program by itself; its own timer stays as the fallback.
    const double wait = double(frames_.allowedWaitNs(monotonicNs(), qint64(delay.count() * 1e9))) / 1e9;
    const int ms = int(std::lround((delay.count() + wait) * 1000.0));
    const int id = startTimer(ms, Qt::PreciseTimer);
    wakeUps_.insert(id, {std::move(fire), elapsed() + delay.count(), ++scheduled_});
    return quint64(id);
}

void QtRunLoopImplementation::cancel(quint64 id)
{
    if (wakeUps_.remove(int(id)))
        killTimer(int(id));
}

void QtRunLoopImplementation::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    killTimer(id);
    auto it = wakeUps_.find(id);
    if (it == wakeUps_.end())
        return;
    std::function<void()> fire = std::move(it->fire);
    wakeUps_.erase(it);
    fire();
}

void QtRunLoopImplementation::runDue()
{
    // A firing may schedule or cancel others (a repeating timer arms its next
    // one), so the earliest due is looked for afresh after each.
    for (;;) {
        const double now = elapsed();
        auto earliest = wakeUps_.end();
        for (auto it = wakeUps_.begin(); it != wakeUps_.end(); ++it) {
            if (it->due > now)
                continue;
            if (earliest == wakeUps_.end() || it->due < earliest->due
                || (it->due == earliest->due && it->order < earliest->order))
                earliest = it;
        }
        if (earliest == wakeUps_.end())
            return;
        killTimer(earliest.key());
        std::function<void()> fire = std::move(earliest->fire);
        wakeUps_.erase(earliest);
        fire();
    }
}

} // namespace platform
