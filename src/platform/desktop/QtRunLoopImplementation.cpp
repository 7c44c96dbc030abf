#include "QtRunLoopImplementation.h"

#include <QTimerEvent>

#include <chrono>
#include <cmath>

namespace platform {

QtRunLoopImplementation::QtRunLoopImplementation()
{
    steady_.start();
}

QtRunLoopImplementation::~QtRunLoopImplementation() = default;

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
    const int ms = int(std::lround(delay.count() * 1000.0));
    const int id = startTimer(ms, Qt::PreciseTimer);
    wakeUps_.insert(id, std::move(fire));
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
    std::function<void()> fire = std::move(it.value());
    wakeUps_.erase(it);
    fire();
}

} // namespace platform
