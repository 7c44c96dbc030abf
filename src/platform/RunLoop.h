#pragma once
// The run loop owns time: every timer, delay and "now" of the app goes through it.
//
//   using namespace std::chrono_literals;
//   platform::RunLoop loop(std::make_unique<platform::QtRunLoopImplementation>());
//   auto t = platform::Timer::scheduledTimer(loop, 10ms, platform::Repeats::Yes,
//                                            [](platform::Timer&) { tick(); });
//   ...
//   t->invalidate();
//
// The desktop app drives it with Qt's precise timers; tests drive it with a
// virtual implementation that advances time exactly (tests/support).

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace platform {

class Timer;

// Intervals and delays. Seconds held as a double, so 10ms is the very 0.01
// the timer arithmetic has always used; whole-unit durations (10ms, 700ms)
// convert to it implicitly.
using Seconds = std::chrono::duration<double>;

// What a run loop implementation offers: a clock and one-shot wake-ups.
class RunLoopImplementation {
public:
    virtual ~RunLoopImplementation() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual double now() const = 0;
    // Seconds since the loop began, on a steady clock. Small numbers keep
    // timer arithmetic exact where seconds since 1970 would round.
    virtual double elapsed() const = 0;
    // Calls `fire` once, `delay` from now, unless cancelled first; a negative
    // `delay` is a firing already due that long ago (a timer behind its
    // schedule), called as soon as the loop can.
    virtual quint64 schedule(Seconds delay, std::function<void()> fire) = 0;
    virtual void cancel(quint64 id) = 0;
};

class RunLoop {
public:
    explicit RunLoop(std::unique_ptr<RunLoopImplementation> implementation);
    // Invalidates every timer still scheduled: the loop's references to them
    // end with it, and a timer someone still holds no longer refers to it.
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    double now() const { return impl_->now(); }
    RunLoopImplementation& implementation() { return *impl_; }

    // Number of timers that are scheduled and valid.
    int pendingTimerCount() const { return int(timers_.size()); }

private:
    friend class Timer;

    std::unique_ptr<RunLoopImplementation> impl_;
    // The valid timers, each kept alive by its own reference until invalidated.
    std::unordered_set<Timer*> timers_;
};

} // namespace platform
