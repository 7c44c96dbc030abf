/*
 * Turns timed position samples into the place to show at a given frame time. sample() keeps the
 * last two as a segment, and shownAt() walks along it and remembers its result in shown_, so each
 * call depends on the one before.
 */
#include "MotionSmoother.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MotionSmoother::jumpTo(double x, qint64 nowNs)
{
    have_ = true;
    // With all three equal, shownAt() returns x at any time and moving() is false.
    prev_ = last_ = shown_ = x;
    prevT_ = nowNs - kDelayNs;
    lastT_ = nowNs;
    direction_ = 0;
}

void MotionSmoother::sample(double x, qint64 nowNs)
{
    if (!have_) {
        jumpTo(x, nowNs);
        return;
    }
    const double step = x - last_;
    if (step == 0)
        return;
    const int sign = step > 0 ? 1 : -1;
    if (std::abs(step) >= kJump || (direction_ != 0 && sign != direction_)) {
        jumpTo(x, nowNs);
        return;
    }
    direction_ = sign;
    prev_ = last_;
    prevT_ = lastT_;
    last_ = x;
    lastT_ = nowNs;
}

double MotionSmoother::shownAt(qint64 nowNs)
{
    if (!have_)
        return 0;
    const qint64 t = nowNs - kDelayNs;
    // At least 1 ms, so samples with equal times cannot divide by zero. From 100 at 0 ms to 104 at
    // 10 ms, a frame at 14 ms looks at 4 ms: f is 0.4 and x is 101.6.
    const double interval = double(std::max<qint64>(1'000'000, lastT_ - prevT_));
    const double f = std::clamp(double(t - prevT_) / interval, 0.0, 1.0);
    double x = prev_ + (last_ - prev_) * f;
    // Never back against the motion, even when a tick came early after a late one.
    if (direction_ * (x - shown_) < 0)
        x = shown_;
    shown_ = x;
    return x;
}

} // namespace platform
