#pragma once
// Where a moving item is drawn in a frame: its model x, set at each tick,
// and how far from it the frame at a given time shows the item, smoothed
// between the ticks (MotionSmoother).
//
//   SmoothedPosition p;
//   p.setModelX(label.x, dueNs);        // at each tick, timed when it was due
//   double dx = p.offsetAt(frameNs);     // at each frame: drawn at modelX() + dx
//
// The same x twice is no new sample: a tick that leaves the item where it
// was neither moves it nor restarts its smoothing.

#include "MotionSmoother.h"

#include <QtGlobal>

namespace platform {

class SmoothedPosition {
public:
    // Records the model's x at a tick due at `dueNs`; false (and nothing
    // recorded) when it is the x recorded last.
    bool setModelX(double x, qint64 dueNs);
    double modelX() const { return modelX_; }
    // How far from the model's x a frame at `frameNs` shows the item; 0
    // before the first x.
    double offsetAt(qint64 frameNs);
    // Whether frames still have some way to go to the last x.
    bool moving() const { return motion_.moving(); }

private:
    double modelX_ = 0;
    bool haveModelX_ = false;
    MotionSmoother motion_;
};

} // namespace platform
