/*
 * Schedules one wake-up at a time on the run loop and derives each due time from the start and the
 * firing count. scheduledTimer registers the timer and arms it, each wake-up enters fire, and
 * invalidate undoes the registration. While valid, a timer owns itself through self_.
 */
#include "Timer.h"

#include "EventLateness.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Timer> Timer::scheduledTimer(RunLoop& loop, Seconds interval, Repeats repeats,
                                             Action action)
{
    std::shared_ptr<Timer> timer(new Timer(loop, interval, repeats, std::move(action)));
    timer->self_ = timer;
    timer->start_ = loop.implementation().elapsed();
    loop.timers_.insert(timer.get());
    timer->arm();
    return timer;
}

Timer::Timer(RunLoop& loop, Seconds interval, Repeats repeats, Action action)
    : loop_(loop), interval_(std::max(interval.count(), 0.0001)), repeats_(repeats), action_(std::move(action))
{
}

Timer::~Timer()
{
    if (valid_)
        loop_.implementation().cancel(wakeId_);
}

void Timer::arm()
{
    const double now = loop_.implementation().elapsed();
    double due = start_ + interval_ * double(firings_ + 1);
    // With a start of 0, an interval of 1 s and 2 firings done, due is 3. At 6.5 the timer is 3.5
    // behind and keeps that due time; at 8.5 it is 5.5 behind, so the count jumps to 8 and due to
    // 9.
    if (now - due > interval_ * kCatchUpFirings) {
        // After a long stall the missed firings are skipped, not delivered in a burst.
        firings_ = quint64((now - start_) / interval_);
        due = start_ + interval_ * double(firings_ + 1);
    }
    // Negative when already due (behind its schedule): the loop then knows since when.
    wakeId_ = loop_.implementation().schedule(Seconds(due - now), [this] { fire(); });
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    loop_.timers_.erase(this);
    loop_.implementation().cancel(wakeId_);
    action_ = nullptr;
    // Release the run loop's reference last: this may destroy the timer.
    std::shared_ptr<Timer> keep = std::move(self_);
}

void Timer::fire()
{
    if (!valid_)
        return;
    std::shared_ptr<Timer> keep = shared_from_this();
    ++firings_;
    const double due = start_ + interval_ * double(firings_);
    const EventLateness late(std::llround((loop_.implementation().elapsed() - due) * 1e9));
    if (repeats_ == Repeats::Yes) {
        // Arming first lets the action invalidate the timer and cancel the new wake-up; it runs as
        // a copy because invalidate clears action_.
        arm();
        Action action = action_;
        action(*this);
    } else {
        Action action = std::move(action_);
        // The action was moved out beforehand, since invalidate clears it. During the call isValid
        // is already false, and keep holds the timer alive.
        invalidate();
        action(*this);
    }
}

void invalidateAndClear(std::shared_ptr<Timer>& timer)
{
    if (!timer)
        return;
    timer->invalidate();
    timer.reset();
}

} // namespace platform
