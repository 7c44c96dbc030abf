/*
 * Keeps pending wake-ups in a map sorted by due time and id, and a second map from id to due time
 * lets cancel find the sorted entry. Both hold the same ids, so schedule, cancel and advanceBy
 * change them together.
 */
#include "VirtualRunLoop.h"

#include <algorithm>
#include <cmath>

VirtualRunLoopImplementation::VirtualRunLoopImplementation(double startSeconds)
    : nowNs_(toNanos(platform::Seconds(startSeconds))), startNs_(nowNs_)
{
}

qint64 VirtualRunLoopImplementation::toNanos(platform::Seconds time)
{
    return qint64(std::llround(time.count() * 1e9));
}

double VirtualRunLoopImplementation::now() const
{
    return double(nowNs_) / 1e9;
}

// Subtracting whole nanoseconds before the conversion keeps short spans precise despite the large
// start time.
double VirtualRunLoopImplementation::elapsed() const
{
    return double(nowNs_ - startNs_) / 1e9;
}

quint64 VirtualRunLoopImplementation::schedule(platform::Seconds delay, std::function<void()> fire)
{
    const quint64 id = nextId_++;
    const qint64 due = nowNs_ + std::max<qint64>(0, toNanos(delay));
    queue_.emplace(std::make_pair(due, id), std::move(fire));
    dueOf_.emplace(id, due);
    return id;
}

void VirtualRunLoopImplementation::cancel(quint64 id)
{
    auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return;
    queue_.erase({it->second, id});
    dueOf_.erase(it);
}

void VirtualRunLoopImplementation::advanceBy(platform::Seconds by)
{
    const qint64 target = nowNs_ + toNanos(by);
    // Each entry leaves both maps before its action runs, so the action may schedule or cancel.
    // New wake-ups due by the target fire in this same call: a 10 ms timer re-arming itself fires
    // five times in 50 ms.
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        auto node = queue_.extract(queue_.begin());
        dueOf_.erase(node.key().second);
        // A wake-up already overdue (the clock was moved past it) fires late, as on a busy loop.
        nowNs_ = std::max(nowNs_, node.key().first);
        node.mapped()();
    }
    nowNs_ = target;
}

void VirtualRunLoopImplementation::advanceClock(platform::Seconds by)
{
    nowNs_ += toNanos(by);
}

platform::Seconds VirtualRunLoopImplementation::nextDelay() const
{
    if (queue_.empty())
        return platform::Seconds(-1);
    return platform::Seconds(double(queue_.begin()->first.first - nowNs_) / 1e9);
}
