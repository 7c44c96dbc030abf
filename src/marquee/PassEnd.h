#pragma once
// The end-of-pass rules of the display scroller, as a plain function of the
// two lines' pass estimates, so the whole table can be checked directly.
//
//   PassEndDecision d = decidePassEnd({ScrollLine::One, Loop::Off, Movement::Left,
//                                      Alerts::On, deviceKind, t1, t2});
//   if (d.alert == PassAlert::Beep) ...
//   if (d.follow == PassFollow::LeaveDisplayMode) ...

#include "marquee/Line.h"
#include "platform/Device.h"

#include <QtGlobal>

namespace lumino {

// The line whose pass ended.
using ScrollLine = Line;
enum class Loop { Off, On };
// How the labels move on the screen: `Right` when `leftToRightLanguage` is set.
enum class Movement { Left, Right };
// The `vibrate` switch: whether end-of-pass alerts are given at all.
enum class Alerts { Off, On };

enum class PassAlert { None, Beep, Vibration };
enum class PassFollow { RestartAfterDelay, LeaveDisplayMode };

struct PassEndInput {
    ScrollLine line;
    Loop loop;
    Movement movement;
    Alerts alerts;
    platform::DeviceKind device;
    // Pass estimates: text length (UTF-16 code units) divided by speed.
    double t1;
    double t2;
};

struct PassEndDecision {
    PassAlert alert;
    PassFollow follow;
    bool operator==(const PassEndDecision&) const = default;
};

// A line's pass estimate: the length as a 32-bit float divided by the 32-bit
// speed, in 32-bit arithmetic, widened to double. Zero over zero is NaN,
// which then compares false with everything.
double passEstimate(qsizetype length, float speed);

// What follows the end of a pass. Line 1 leads when T1 > T2 / 1.4, line 2
// when T2 / 1.4 > T1 (strict, so equal estimates lead neither). The alert of
// line 1 moving right without loop uses the factors 1.2 (beep) and 1.5
// (vibration); every other decision uses 1.4.
PassEndDecision decidePassEnd(const PassEndInput& input);

} // namespace lumino
