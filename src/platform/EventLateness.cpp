/*
 * Keeps the current lateness per thread; scoped objects set it and put the previous value back, so
 * a nested firing does not disturb the outer one.
 */
#include "EventLateness.h"

#include <chrono>

namespace platform {

namespace {
thread_local qint64 lateness = 0;
} // namespace

qint64 eventLatenessNs()
{
    return lateness;
}

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

EventLateness::EventLateness(qint64 latenessNs) : previous_(lateness)
{
    // A negative lateness counts as on time: -5 is stored as 0.
    lateness = latenessNs > 0 ? latenessNs : 0;
}

EventLateness::~EventLateness()
{
    lateness = previous_;
}

} // namespace platform
