// The display scroller: moves the two full-screen labels one fixed step per
// 10 ms tick and decides what follows the end of each pass (PassEnd.h).
//
// The arithmetic is kept exactly as the sign has always done it: integer
// start positions and bounds from truncated widths, the 32-bit speed widened
// to double for the step, and a step that is not scaled by elapsed time.
// Smooth motion on screen is the renderer's job (it shows each frame where
// the label is at that frame's time); the model stays tick-exact.

#include "mainscreen/ViewController.h"
#include "marquee/PassEnd.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Sound.h"

namespace lumino {

namespace {

constexpr double kTickInterval = 0.01;
constexpr double kStartDelay = 0.7;
constexpr double kLeaveDelay = 0.1;
constexpr int kStartMargin = 20;

int screenWidth(platform::Platform& p)
{
    return int(p.device.screenBounds().width());
}

// Half the label's width, truncated twice as the start and the bounds use it.
int halfWidth(const platform::Label* label)
{
    return int(label->bounds().width()) / 2;
}

void placeAtStart(platform::Label* label, int screenW, bool movingRight)
{
    const int h = halfWidth(label);
    const int x = movingRight ? -kStartMargin - h : screenW + kStartMargin + h;
    label->setCenter(QPointF(double(x), label->center().y()));
}

// Moves `label` one step; true when it has wholly left the screen.
bool step(platform::Label* label, float speed, int screenW, bool movingRight)
{
    const int h = halfWidth(label);
    QPointF c = label->center();
    bool ended;
    if (movingRight) {
        c.setX(c.x() + double(speed));
        ended = c.x() > double(screenW + h);
    } else {
        c.setX(c.x() - double(speed));
        ended = c.x() < double(-h);
    }
    label->setCenter(c);
    return ended;
}

} // namespace

void ViewController::resetScrollPosition()
{
    placeAtStart(scrollingLabel, screenWidth(platform_), leftToRightLanguage);
}

void ViewController::resetScrollPosition2()
{
    placeAtStart(scrollingLabel2, screenWidth(platform_), leftToRightLanguage);
}

void ViewController::startScrollingAfterDelay()
{
    stopScrolling();
    resetScrollPosition();
    scrollingt = platform::Timer::scheduledTimer(platform_.runLoop, kStartDelay, platform::Repeats::No,
                                                 [this](platform::Timer&) { startScrolling(); });
}

void ViewController::startScrolling2AfterDelay()
{
    stopScrolling2();
    resetScrollPosition2();
    scrollingt2 = platform::Timer::scheduledTimer(platform_.runLoop, kStartDelay, platform::Repeats::No,
                                                  [this](platform::Timer&) { startScrolling2(); });
}

void ViewController::startScrolling()
{
    stopScrolling();
    scrollingTimer = platform::Timer::scheduledTimer(platform_.runLoop, kTickInterval, platform::Repeats::Yes,
                                                     [this](platform::Timer& t) { time(&t); });
    platform::invalidateAndClear(scrollingt);
}

void ViewController::startScrolling2()
{
    stopScrolling2();
    scrollingTimer2 = platform::Timer::scheduledTimer(platform_.runLoop, kTickInterval, platform::Repeats::Yes,
                                                      [this](platform::Timer& t) { time2(&t); });
    platform::invalidateAndClear(scrollingt2);
}

void ViewController::stopScrolling()
{
    platform::invalidateAndClear(scrollingTimer);
}

void ViewController::stopScrolling2()
{
    platform::invalidateAndClear(scrollingTimer2);
}

void ViewController::time(platform::Timer*)
{
    if (step(scrollingLabel, speed, screenWidth(platform_), leftToRightLanguage))
        endOfPass(1);
}

void ViewController::time2(platform::Timer*)
{
    if (step(scrollingLabel2, speed2, screenWidth(platform_), leftToRightLanguage))
        endOfPass(2);
}

void ViewController::endOfPass(int line)
{
    const bool lineOne = line == 1;
    if (lineOne)
        stopScrolling();
    else
        stopScrolling2();

    const PassEndInput input{
        lineOne ? ScrollLine::One : ScrollLine::Two,
        loop->isOn() ? Loop::On : Loop::Off,
        leftToRightLanguage ? Movement::Right : Movement::Left,
        vibrate->isOn() ? Alerts::On : Alerts::Off,
        deviceKind,
        passEstimate(scrollingLabel->text().length(), speed),
        passEstimate(scrollingLabel2->text().length(), speed2),
    };
    const PassEndDecision decision = decidePassEnd(input);

    switch (decision.alert) {
    case PassAlert::Beep:
        audioPlayer = platform_.sound.makePlayer(
            platform_.bundle.pathForResource(QStringLiteral("beep-6"), QStringLiteral("mp3")));
        audioPlayer->play();
        break;
    case PassAlert::Vibration:
        platform_.sound.playAlertSound(platform::kSystemSoundVibrate);
        break;
    case PassAlert::None:
        break;
    }

    if (decision.follow == PassFollow::LeaveDisplayMode) {
        // Never cancelled: it is one-shot, and a second run of the leave
        // steps after a tap is harmless.
        delayt = platform::Timer::scheduledTimer(platform_.runLoop, kLeaveDelay, platform::Repeats::No,
                                                 [this](platform::Timer&) { touchButton(nullptr); });
    } else if (lineOne) {
        startScrollingAfterDelay();
    } else {
        startScrolling2AfterDelay();
    }
}

} // namespace lumino
