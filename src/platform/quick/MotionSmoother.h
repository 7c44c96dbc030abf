#pragma once
// Where a moving label is shown in a frame, between the model's ticks.
//
//   MotionSmoother m;
//   m.sample(label.x, nowNs);          // at each tick
//   double x = m.shownAt(frameNs);     // at each frame
//
// The model moves in fixed steps, one per 10 ms tick. A frame shows the
// label one tick behind, interpolated between the last two samples, so the
// steps look even at any frame rate. A late tick holds the label; nothing is
// ever shown back against the motion. A move against the motion, or a long
// one, is a reset to a start position: it is shown at once, not slid.
// Plain arithmetic, no allocation.

#include <QtGlobal>

namespace platform {

class MotionSmoother {
public:
    // How far behind the model a frame shows the label.
    static constexpr qint64 kDelayNs = 10'000'000;
    // A move at least this long is a jump.
    static constexpr double kJump = 120;

    void sample(double x, qint64 nowNs);
    double shownAt(qint64 nowNs);
    // True while frames still have some way to go to the last sample.
    bool moving() const { return have_ && shown_ != last_; }
    void forget() { have_ = false; }

private:
    void jumpTo(double x, qint64 nowNs);

    bool have_ = false;
    double prev_ = 0;
    double last_ = 0;
    qint64 prevT_ = 0;
    qint64 lastT_ = 0;
    double shown_ = 0;
    int direction_ = 0; // sign of the motion, 0 until known
};

qint64 monotonicNs();

} // namespace platform
