#include "QtRunLoopImplementation.h"

#include "platform/EventLateness.h"

#include <QTimerEvent>

#include <algorithm>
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
    const int ms = int(std::lround(std::max(0.0, delay.count() + wait) * 1000.0));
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
    // What was due when the frame began: a firing may schedule or cancel
    // others, so the earliest is looked for afresh after each. A timer behind
    // its schedule arms its next firing already due, which runs too; one that
    // becomes due only now waits, so a firing that keeps scheduling another at
    // once cannot hold the frame.
    const double until = elapsed();
    for (;;) {
        auto earliest = wakeUps_.end();
        for (auto it = wakeUps_.begin(); it != wakeUps_.end(); ++it) {
            if (it->due > until)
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
