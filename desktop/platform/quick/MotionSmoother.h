#pragma once
// Where a moving label is shown in a frame, between the model's ticks.
//
//   MotionSmoother m;
//   m.sample(label.x, dueNs);          // at each tick, timed when it was due
//   double x = m.shownAt(frameNs);     // at each frame
//
// The model moves in fixed steps, one per 10 ms tick. A frame shows the
// label one tick behind its time, interpolated between the samples around
// that moment, so the steps look even at any frame rate, and a frame drawn
// a little after its time still shows its own moment. A late tick holds the
// label; nothing is ever shown back against the motion. A move against the
// motion, or a long one, is a reset to a start position: it is shown at
// once, not slid. Plain arithmetic on a few kept samples, no allocation.

#include "platform/EventLateness.h"

#include <QtGlobal>

#include <array>

namespace platform {

class MotionSmoother {
public:
    // The model's tick.
    static constexpr qint64 kTickNs = 10'000'000;
    // How far behind the model a frame shows the label.
    static constexpr qint64 kDelayNs = kTickNs;
    // A label that stood still longer than this starts its next step from
    // rest, one tick before the sample, instead of creeping since the last.
    static constexpr qint64 kRestNs = 3 * kTickNs;
    // A move at least this long is a jump.
    static constexpr double kJump = 120;

    void sample(double x, qint64 nowNs);
    double shownAt(qint64 nowNs);
    // True while frames still have some way to go to the last sample.
    bool moving() const { return count_ > 0 && shown_ != last().x; }
    void forget() { count_ = 0; }

private:
    struct Sample {
        double x;
        qint64 t;
    };
    // Enough for the frame time to lag the newest tick by several ticks.
    static constexpr int kKept = 8;

    void jumpTo(double x, qint64 nowNs);
    void keep(Sample s);
    const Sample& at(int i) const { return kept_[(first_ + i) % kKept]; }
    const Sample& last() const { return at(count_ - 1); }

    std::array<Sample, kKept> kept_{};
    int first_ = 0;
    int count_ = 0;
    double shown_ = 0;
    int direction_ = 0; // sign of the motion, 0 until known
};

} // namespace platform
