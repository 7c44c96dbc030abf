#include "PassEnd.h"

namespace lumino {

double passEstimate(qsizetype length, float speed)
{
    const float estimate = float(length) / speed;
    return double(estimate);
}

PassEndDecision decidePassEnd(const PassEndInput& in)
{
    const bool lineOne = in.line == ScrollLine::One;
    const bool leads = lineOne ? in.t1 > in.t2 / 1.4 : in.t2 / 1.4 > in.t1;

    // Which device kind gives which alert; any other model name gives none.
    const bool beeps = in.deviceName == u"iPod touch" || in.deviceName == u"iPad";
    const bool vibrates = !beeps && in.deviceName == u"iPhone";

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

    const PassFollow follow = in.loop == Loop::Off && leads ? PassFollow::LeaveDisplayMode
                                                            : PassFollow::RestartAfterDelay;
    return {alert, follow};
}

} // namespace lumino
