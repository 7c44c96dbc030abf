#include "MotionSmoother.h"

#include <algorithm>
#include <cmath>

namespace platform {

void MotionSmoother::jumpTo(double x, qint64 nowNs)
{
    first_ = 0;
    count_ = 1;
    kept_[0] = {x, nowNs};
    shown_ = x;
    direction_ = 0;
}

void MotionSmoother::sample(double x, qint64 nowNs)
{
    if (count_ == 0) {
        jumpTo(x, nowNs);
        return;
    }
    const double step = x - last().x;
    if (step == 0)
        return;
    const int sign = step > 0 ? 1 : -1;
    if (std::abs(step) >= kJump || (direction_ != 0 && sign != direction_)) {
        jumpTo(x, nowNs);
        return;
    }
    direction_ = sign;
    if (nowNs - last().t > kRestNs)
        keep({last().x, nowNs - kTickNs});
    // Times only go forward, even if a stamp came out earlier than the last.
    keep({x, std::max(nowNs, last().t + 1)});
}

void MotionSmoother::keep(Sample s)
{
    if (count_ < kKept) {
        kept_[(first_ + count_) % kKept] = s;
        ++count_;
    } else {
        kept_[first_] = s;
        first_ = (first_ + 1) % kKept;
    }
}

double MotionSmoother::shownAt(qint64 nowNs)
{
    if (count_ == 0)
        return 0;
    const qint64 t = nowNs - kDelayNs;
    double x = last().x;
    if (t <= at(0).t) {
        x = at(0).x;
    } else {
        for (int i = count_ - 1; i > 0; --i) {
            const Sample& a = at(i - 1);
            const Sample& b = at(i);
            if (t >= b.t)
                break; // past the newest sample: hold it
            if (t >= a.t) {
                x = a.x + (b.x - a.x) * double(t - a.t) / double(b.t - a.t);
                break;
            }
        }
    }
    // Never back against the motion, even when a frame's time is older than the last one's.
    if (direction_ * (x - shown_) < 0)
        x = shown_;
    shown_ = x;
    return x;
}

} // namespace platform
