#pragma once
// A run loop implementation whose time only moves when a test says so.
//
//   auto impl = std::make_unique<VirtualRunLoopImplementation>(1700000000.0);
//   auto* clock = impl.get();
//   platform::RunLoop loop(std::move(impl));
//   clock->advanceBy(10ms);   // fires each due wake-up in time order
//
// Times are kept in whole nanoseconds, so 100 steps of 0.01 s are exactly 1 s.

#include "platform/RunLoop.h"

#include <map>

class VirtualRunLoopImplementation final : public platform::RunLoopImplementation {
public:
    explicit VirtualRunLoopImplementation(double startSeconds = 1700000000.0);

    double now() const override;
    double elapsed() const override;
    quint64 schedule(platform::Seconds delay, std::function<void()> fire) override;
    void cancel(quint64 id) override;

    // Moves time forward by `by`, firing every wake-up due by then, in
    // order of due time (and of scheduling for equal times).
    void advanceBy(platform::Seconds by);
    // Moves the clock without firing anything; wake-ups it passes fire late,
    // at the next advanceBy.
    void advanceClock(platform::Seconds by);
    // The time until the next wake-up, or a negative one when none is due.
    platform::Seconds nextDelay() const;
    int pendingWakeUps() const { return int(queue_.size()); }

private:
    static qint64 toNanos(platform::Seconds time);

    qint64 nowNs_;
    qint64 startNs_;
    quint64 nextId_ = 1;
    // (due time, id) -> action; ids grow, so equal times keep scheduling order.
    std::map<std::pair<qint64, quint64>, std::function<void()>> queue_;
    std::map<quint64, qint64> dueOf_;
};
