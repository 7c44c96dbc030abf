// The display scroller: moves each full-screen label one fixed step per
// 10 ms tick (SignLine); what follows the end of each pass weighs both
// lines (the controller's endOfPass, by the rules of PassEnd.h).
//
// The arithmetic is kept exactly as the sign has always done it: integer
// start positions and bounds from truncated widths, the 32-bit speed widened
// to double for the step, and a step that is not scaled by elapsed time.
// Smooth motion on screen is the renderer's job (it shows each frame where
// the label is at that frame's time); the model stays tick-exact.

#include "marquee/PassEnd.h"
#include "marquee/SignLine.h"
#include "marquee/Tick.h"
#include "platform/Device.h"
#include "platform/Timer.h"
#include "platform/controls/Label.h"

namespace lumino {

namespace {

using namespace std::chrono_literals;

constexpr platform::Seconds kStartDelay = 700ms;
constexpr int kStartMargin = 20;

// Half the label's width, truncated twice as the start and the bounds use it.
int halfWidth(const platform::Label* label)
{
    return int(label->bounds().width()) / 2;
}

} // namespace

void SignLine::placeDisplayAtStart()
{
    platform::Label* label = outlets_.display;
    const int screenW = int(services_.device.signBounds().width());
    const int h = halfWidth(label);
    const int x = movingRight_ ? -kStartMargin - h : screenW + kStartMargin + h;
    label->setCenter(QPointF(double(x), label->center().y()));
}

void SignLine::startDisplayAfterDelay()
{
    stopDisplay();
    placeDisplayAtStart();
    scrollingt_ = platform::Timer::scheduledTimer(services_.runLoop, kStartDelay, platform::Repeats::No,
                                                  [this](platform::Timer&) { startDisplay(); });
}

void SignLine::startDisplay()
{
    stopDisplay();
    scrollingTimer_ = platform::Timer::scheduledTimer(services_.runLoop, kTickInterval, platform::Repeats::Yes,
                                                      [this](platform::Timer&) { displayTick(); });
    platform::invalidateAndClear(scrollingt_);
}

void SignLine::stopDisplay()
{
    platform::invalidateAndClear(scrollingTimer_);
}

void SignLine::cancelDisplayStart()
{
    platform::invalidateAndClear(scrollingt_);
}

void SignLine::displayTick()
{
    platform::Label* label = outlets_.display;
    const int screenW = int(services_.device.signBounds().width());
    const int h = halfWidth(label);
    QPointF c = label->center();
    bool ended;
    if (movingRight_) {
        c.setX(c.x() + double(speed_));
        ended = c.x() > double(screenW + h);
    } else {
        c.setX(c.x() - double(speed_));
        ended = c.x() < double(-h);
    }
    label->setCenter(c);
    if (ended && hooks_.displayPassEnded)
        hooks_.displayPassEnded();
}

double SignLine::displayPassEstimate() const
{
    return passEstimate(outlets_.display->text().length(), speed_);
}

} // namespace lumino
