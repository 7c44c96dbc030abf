/*
 * Holds what entering and leaving display mode share: the list of views to fade, the wide-screen
 * test, the grid switch and the one-shot timer that ends the mode. The views arrive through attach
 * after construction, so fadedViews gives null pointers until then.
 */
#include "DisplayMode.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Switch.h"
#include "platform/controls/TableView.h"
#include "platform/controls/TextField.h"

namespace lumino {

namespace {

using namespace std::chrono_literals;

constexpr platform::Seconds kLeaveDelay = 100ms;

} // namespace

DisplayMode::DisplayMode(Services services, SignLine& one, SignLine& two, Hooks hooks)
    : services_(services), one_(one), two_(two), hooks_(std::move(hooks))
{
}

DisplayMode::~DisplayMode()
{
    // The timer's callback holds a bare this, so a pending one must end here or leave() would run
    // on a destroyed object.
    platform::invalidateAndClear(delayt_);
}

void DisplayMode::leaveAfterDelay()
{
    // Never cancelled: it is one-shot, and a second run of the leave steps
    // after a tap is harmless.
    delayt_ = platform::Timer::scheduledTimer(services_.runLoop, kLeaveDelay, platform::Repeats::No,
                                              [this](platform::Timer&) { leave(); });
}

bool DisplayMode::isWideScreen() const
{
    const QSizeF b = services_.device.signBounds();
    // A sign of 800 by 400 gives 2.0 and counts as wide; 800 by 450 gives about 1.78 and does not.
    return b.width() / b.height() >= 2.0 && deviceKind_ != platform::DeviceKind::Pad;
}

QList<platform::View*> DisplayMode::fadedViews() const
{
    const Outlets& o = outlets_;
    return {o.vibratelabel, o.looplabel, o.l1Button, o.l2Button,    o.logolabel, o.logorlabel, o.groupView, o.loop,
            o.vibrate,      o.TBDisplayed, o.displayButton, o.gbi, o.buttonSMS, o.tableView,  o.infoButton};
}

void DisplayMode::showGrid(int segment, platform::View* square, platform::View* round)
{
    // Any other segment leaves both as they are.
    if (segment < 0 || segment > 2)
        return;
    // Segment 0 hides both, 1 shows round and 2 shows square.
    square->setHidden(segment != 2);
    round->setHidden(segment != 1);
}

} // namespace lumino
