/*
 * Weighs the two lines' pass estimates to choose the alert and what follows a pass. Both choices
 * start from the same lead test, but one case swaps in other factors for the alert alone.
 */
#include "PassEnd.h"

namespace lumino {

double passEstimate(qsizetype length, float speed)
{
    // A nonzero length at speed zero gives infinity, and two infinite estimates lead neither line.
    const float estimate = float(length) / speed;
    return double(estimate);
}

PassEndDecision decidePassEnd(const PassEndInput& in)
{
    const bool lineOne = in.line == ScrollLine::One;
    const bool leads = lineOne ? in.t1 > in.t2 / 1.4 : in.t2 / 1.4 > in.t1;

    // Which device kind gives which alert; a device of another kind gives none.
    const bool beeps = in.device == platform::DeviceKind::PodTouch || in.device == platform::DeviceKind::Pad;
    const bool vibrates = in.device == platform::DeviceKind::Phone;

    PassAlert alert = PassAlert::None;
    if (in.alerts == Alerts::On) {
        bool beepDue = leads;
        bool vibrationDue = leads;
        if (lineOne && in.loop == Loop::Off && in.movement == Movement::Right) {
            beepDue = in.t1 > in.t2 / 1.2;
            vibrationDue = in.t1 > in.t2 / 1.5;
        }
        if (beeps && beepDue)
            alert = PassAlert::Beep;
        else if (vibrates && vibrationDue)
            alert = PassAlert::Vibration;
    }

    // A line that does not lead restarts even with loop off.
    const PassFollow follow = in.loop == Loop::Off && leads ? PassFollow::LeaveDisplayMode
                                                            : PassFollow::RestartAfterDelay;
    return {alert, follow};
}

} // namespace lumino
