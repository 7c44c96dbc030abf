/*
 * Checks the small preview labels, which run across a strip 190 points wide without the gap and
 * the wait that the display has. A simulated clock fires the line's preview timer every 10 ms, and
 * each tick moves the label by a step that depends on the speed and the screen's height. Past its
 * bound the label goes straight back to the start; line two also stores both colours there.
 * placePreviewAtStart() sets the position and startPreview() only the timer, so the tests call
 * them in that order.
 */
#include "support/ScrollDirection.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "marquee/SignLine.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class PreviewScroller : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.load();
        vc = screen.controller;
        // The speeds are the other way round from the display tests: 3 for line one and 2 for line
        // two.
        vc->textSpeed->userSetValue(3);
        vc->textSpeed2->userSetValue(2);
    }
    // Timers fire a few nanoseconds either side of each 10 ms mark, so the
    // test looks half a tick after them.
    void halfTick() { screen.platform.clock().advanceBy(5ms); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            screen.platform.clock().advanceBy(10ms);
    }
    static void place(platform::Label* label, double width, double height = 40)
    {
        label->setText(QStringLiteral("x"));
        // Set away from the origin, so a test can tell that placePreviewAtStart() moved the label
        // up to 0.
        label->setFrame(QRectF(5, 17, width, height));
    }
    // The preview step: speed / ((H * 5 / 6) / 190), in floats.
    static double stepFor(float speed, double H)
    {
        // Worked out in float and only then widened, so that the rounding matches the label's own
        // steps closely enough for the 1e-9 comparisons. On paper it is speed * 228 / H.
        return double(speed / ((float(H) * 5.0f / 6.0f) / 190.0f));
    }

    MainScreenHarness screen;
    lumino::ViewController* vc = nullptr;
};

} // namespace

// 101.5 counts as 101 and its half as 50, so the label starts just outside the strip at 190 + 50 =
// 240, or at -50 when moving right. The vertical centre is half of the height of 40.
TEST_F(PreviewScroller, StartsAtTheEdgeOfTheStripWithItsTopAtZero)
{
    place(vc->subScrollingLabel, 101.5); // wi 101, h 50
    vc->line(lumino::Line::One).placePreviewAtStart();
    EXPECT_EQ(vc->subScrollingLabel->center(), QPointF(240, 20));
    decideDirection(*vc, true);
    vc->line(lumino::Line::One).placePreviewAtStart();
    EXPECT_EQ(vc->subScrollingLabel->center(), QPointF(-50, 20));
}

TEST_F(PreviewScroller, StepIsScaledByTheScreenHeight)
{
    EXPECT_NEAR(stepFor(1, 375), 0.608, 1e-6);
    EXPECT_NEAR(stepFor(1, 768), 0.296875, 1e-6);
    for (const double H : {375.0, 414.0, 768.0}) {
        SCOPED_TRACE(H);
        // The new height has to be in place before the preview starts. At 375 and speed 3 a step
        // is 1.824, so 50 ticks take the label from 240 to 148.8.
        screen.platform.device->setScreenBounds(QSizeF(1000, H));
        decideDirection(*vc, false);
        place(vc->subScrollingLabel, 100);
        vc->line(lumino::Line::One).placePreviewAtStart();
        vc->line(lumino::Line::One).startPreview();
        halfTick();
        ticks(50);
        EXPECT_NEAR(vc->subScrollingLabel->center().x(), 240 - 50 * stepFor(3, H), 1e-9);
        // The same distance by the plain formula, with a wider tolerance because the steps are
        // rounded to float.
        EXPECT_NEAR(vc->subScrollingLabel->center().x(), 240 - 50 * 3 * 228 / H, 1e-3);
        vc->line(lumino::Line::One).stopPreview();
    }
}

TEST_F(PreviewScroller, LoopsWithoutPauseInBothDirections)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "moving right" : "moving left");
        decideDirection(*vc, right);
        place(vc->subScrollingLabel, 60); // h 30
        vc->line(lumino::Line::One).placePreviewAtStart();
        vc->line(lumino::Line::One).startPreview();
        halfTick();
        const double step = stepFor(3, 414);
        // A step is 3 * 228 / 414, about 1.652, and 250 / 1.652 is about 151.3. So 151 ticks stay
        // inside the bound, at about -29.5 when moving left, and the 152nd goes past it.
        const int passTicks = int(std::floor(250 / step)) + 1; // 220 -> past -30, or -30 -> past 220
        ticks(passTicks - 1);
        const double x = vc->subScrollingLabel->center().x();
        EXPECT_TRUE(right ? x <= 220 : x >= -30) << x;
        ticks(1);
        EXPECT_EQ(vc->subScrollingLabel->center().x(), right ? -30 : 220) << "reset at once";
        ticks(1);
        EXPECT_NEAR(vc->subScrollingLabel->center().x(), right ? -30 + step : 220 - step, 1e-9) << "no pause";
        vc->line(lumino::Line::One).stopPreview();
    }
}

// The start for one direction is the bound for the other. At 230 a step to the right is already
// past 190 + 40, so the label goes to -40, and from there a step to the left sends it back to 230.
// previewTick() is called directly, without a timer.
TEST_F(PreviewScroller, ChangeOfDirectionCorrectsItselfInOneTick)
{
    place(vc->subScrollingLabel, 80); // h 40
    vc->line(lumino::Line::One).placePreviewAtStart();
    EXPECT_EQ(vc->subScrollingLabel->center().x(), 230);
    decideDirection(*vc, true);
    vc->line(lumino::Line::One).previewTick();
    EXPECT_EQ(vc->subScrollingLabel->center().x(), -40);
    decideDirection(*vc, false);
    vc->line(lumino::Line::One).previewTick();
    EXPECT_EQ(vc->subScrollingLabel->center().x(), 230);
}

TEST_F(PreviewScroller, LineTwoStoresTheColoursAtEveryPassEndEvenWhenEmpty)
{
    vc->subScrollingLabel2->setText(QString());
    // An empty text gives a width of 0, so the start is the strip's edge itself, 190, and the
    // bound is 0.
    vc->subScrollingLabel2->sizeToFit();
    vc->sliderColorText->setValue(12);
    vc->sliderColorText2->setValue(250);
    vc->line(lumino::Line::Two).placePreviewAtStart();
    EXPECT_EQ(vc->subScrollingLabel2->center().x(), 190);
    vc->line(lumino::Line::Two).startPreview();
    halfTick();
    // A step is 2 * 228 / 414, about 1.101, and 190 / 1.101 is about 172.5, so the pass ends on
    // tick 173. The colours must not be stored a tick earlier.
    const int passTicks = int(std::floor(190 / stepFor(2, 414))) + 1;
    ticks(passTicks - 1);
    EXPECT_FALSE(screen.platform.settings->hasObjectForKey(QStringLiteral("sliderColorText")));
    ticks(1);
    EXPECT_EQ(screen.platform.reopenSettings()->floatForKey(QStringLiteral("sliderColorText")), 12.0f);
    EXPECT_EQ(screen.platform.reopenSettings()->floatForKey(QStringLiteral("sliderColorText2")), 250.0f);
    EXPECT_EQ(vc->subScrollingLabel2->center().x(), 190);
}

TEST_F(PreviewScroller, StartStopsTheRunningTimerAndKeepsThePosition)
{
    place(vc->subScrollingLabel, 20);
    vc->line(lumino::Line::One).placePreviewAtStart();
    vc->line(lumino::Line::One).startPreview();
    ticks(5);
    const double x = vc->subScrollingLabel->center().x();
    vc->line(lumino::Line::One).startPreview();
    // A second start replaces the timer. If both ran, the label would move twice per tick. SetUp()
    // leaves no timers pending, so the count is this line's alone.
    EXPECT_EQ(screen.platform.runLoop->pendingTimerCount(), 1);
    EXPECT_EQ(vc->subScrollingLabel->center().x(), x);
    vc->line(lumino::Line::One).stopPreview();
    // Stopping a preview that is already stopped has no effect.
    vc->line(lumino::Line::One).stopPreview();
    EXPECT_EQ(vc->line(lumino::Line::One).previewTimer(), nullptr);
    EXPECT_EQ(screen.platform.runLoop->pendingTimerCount(), 0);
}
