// The preview scroller: the two small labels that run through the 190-point
// strips of the main screen all the time, with a step scaled to the screen
// height, no pause and no end.

#include "mainscreen/ViewController.h"
#include "platform/Device.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"

namespace lumino {

namespace {

constexpr double kTickInterval = 0.01;
constexpr int kStripWidth = 190;

void placeAtStart(platform::Label* label, bool movingRight)
{
    const int h = int(label->bounds().width()) / 2;
    const int x = movingRight ? -h : h + kStripWidth;
    label->setCenter(QPointF(double(x), label->bounds().height() * 0.5));
}

// Moves `label` one step; true when it has wholly left the strip.
bool step(platform::Label* label, float speed, double screenHeight, bool movingRight)
{
    const int h = int(label->bounds().width()) / 2;
    // Kept in 32-bit floats, operation by operation.
    const float scale = (float(screenHeight) * 5.0f / 6.0f) / 190.0f;
    const double delta = double(speed / scale);
    const double y = label->bounds().height() * 0.5;
    const double x = label->center().x();
    bool ended;
    QPointF c;
    if (movingRight) {
        c = QPointF(x + delta, y);
        ended = c.x() > double(h + kStripWidth);
    } else {
        c = QPointF(x - delta, y);
        ended = c.x() < double(-h);
    }
    label->setCenter(c);
    return ended;
}

} // namespace

void ViewController::resetSubscrollPosition()
{
    placeAtStart(subScrollingLabel, leftToRightLanguage);
}

void ViewController::resetSubscrollPosition2()
{
    placeAtStart(subScrollingLabel2, leftToRightLanguage);
}

void ViewController::startSubscrolling()
{
    stopSubscrolling();
    subscrollingTimer = platform::Timer::scheduledTimer(platform_.runLoop, kTickInterval, platform::Repeats::Yes,
                                                        [this](platform::Timer& t) { timesmall(&t); });
}

void ViewController::startSubscrolling2()
{
    stopSubscrolling2();
    subscrollingTimer2 = platform::Timer::scheduledTimer(platform_.runLoop, kTickInterval, platform::Repeats::Yes,
                                                         [this](platform::Timer& t) { timesmall2(&t); });
}

void ViewController::stopSubscrolling()
{
    platform::invalidateAndClear(subscrollingTimer);
}

void ViewController::stopSubscrolling2()
{
    platform::invalidateAndClear(subscrollingTimer2);
}

void ViewController::timesmall(platform::Timer*)
{
    if (step(subScrollingLabel, speed, platform_.device.screenBounds().height(), leftToRightLanguage))
        resetSubscrollPosition();
}

void ViewController::timesmall2(platform::Timer*)
{
    if (!step(subScrollingLabel2, speed2, platform_.device.screenBounds().height(), leftToRightLanguage))
        return;
    // The colour choice is kept at the end of each pass of line 2.
    storeColors();
    resetSubscrollPosition2();
}

} // namespace lumino
