#pragma once
// A timer on the run loop, with the semantics the app relies on:
// the first firing comes one interval after scheduling, a repeating timer
// fires every interval until invalidated, and `invalidate` stops any further
// firing. While valid, the run loop keeps the timer alive, so a caller may
// drop its reference to a one-shot timer it does not need to cancel. A
// firing the busy loop delivers late runs its action knowing how late
// (eventLatenessNs()). Firings missed in a short stall (a slow frame) follow
// at once, each knowing its own lateness, so a 10 ms tick keeps 100 firings
// a second; after a longer stall the missed ones are skipped, not bunched.
//
//   std::shared_ptr<Timer> t = Timer::scheduledTimer(loop, 700ms, Repeats::No,
//                                                    [this](Timer& t) { start(); });
//   if (t->isValid()) t->invalidate();

#include "RunLoop.h"

#include <functional>
#include <memory>

namespace platform {

enum class Repeats { No, Yes };

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Action = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(RunLoop& loop, Seconds interval, Repeats repeats,
                                                 Action action);
    ~Timer();

    void invalidate();
    bool isValid() const { return valid_; }
    Seconds timeInterval() const { return Seconds(interval_); }
    bool repeats() const { return repeats_ == Repeats::Yes; }

private:
    // How many intervals behind a repeating timer may be and still deliver
    // every firing it missed.
    static constexpr int kCatchUpFirings = 4;

    Timer(RunLoop& loop, Seconds interval, Repeats repeats, Action action);
    void arm();
    void fire();

    RunLoop& loop_;
    // In seconds: the firing arithmetic works on plain numbers.
    double interval_;
    Repeats repeats_;
    Action action_;
    bool valid_ = true;
    quint64 wakeId_ = 0;
    // Kept while valid, as the run loop retains a scheduled timer.
    std::shared_ptr<Timer> self_;
    // Firings counted from scheduling, so repeats do not drift.
    double start_ = 0;
    quint64 firings_ = 0;
};

// Invalidates the timer `timer` holds, if any, and empties it.
void invalidateAndClear(std::shared_ptr<Timer>& timer);

} // namespace platform
