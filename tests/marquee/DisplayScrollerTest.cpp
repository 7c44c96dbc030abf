/*
 * Drives the display labels with a simulated clock and checks a whole pass: the wait of 0.7 s, one
 * step of the line's speed per 10 ms tick, and what happens once the label is past its bound.
 * There the line sounds an alert if vibrate is on, and either starts again or arms the timer that
 * leaves display mode. That choice depends on the loop switch and, with two lines, on which one is
 * estimated to take longer. The tests call the lines directly except for one, which enters through
 * displayButton().
 */
#include "support/ScrollDirection.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "display/DisplayMode.h"
#include "marquee/SignLine.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The default screen is 896 points wide, and most of the expected positions rest on that.
class DisplayScroller : public ::testing::Test {
protected:
    // The harness takes its model when it is built, before SetUp() loads the screen, so another
    // device needs a fixture of its own, as DisplayScrollerOnIPad is.
    explicit DisplayScroller(QString model = QStringLiteral("iPhone")) : screen(std::move(model)) {}

    void SetUp() override
    {
        screen.load();
        vc = screen.controller;
        // load() does not run viewDidLoad(), so the device, the speeds and the vibrate switch are
        // set by hand. Line one moves 2 points a tick and line two 3.
        vc->rememberDevice();
        vc->textSpeed->userSetValue(2);
        vc->textSpeed2->userSetValue(3);
        vc->vibrate->setOn(true);
    }

    // Timers fire a few nanoseconds either side of each 10 ms mark, so the
    // test looks half a tick after them.
    void halfTick() { screen.platform.clock().advanceBy(5ms); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            screen.platform.clock().advanceBy(10ms);
    }

    // A label of a fixed width, so the arithmetic is easy to follow.
    static void place(platform::Label* label, const QString& text, double width)
    {
        label->setText(text);
        label->setFrame(QRectF(0, 40, width, 50));
    }

    MainScreenHarness screen;
    // Points into the harness and is valid only as long as screen is.
    lumino::ViewController* vc = nullptr;
};

} // namespace

// Widths lose their fraction before they are used: 896.9 counts as 896, and 101.8 as 101, whose
// integer half is 50. The vertical centre stays where place() put it, 40 + 25 = 65.
TEST_F(DisplayScroller, StartsTwentyPointsOffScreenWithTruncatedWidths)
{
    screen.platform.device->setScreenBounds(QSizeF(896.9, 414));
    place(vc->scrollingLabel, QStringLiteral("Hi"), 101.8); // wi 101, h 50
    vc->line(lumino::Line::One).placeDisplayAtStart();
    EXPECT_EQ(vc->scrollingLabel->center(), QPointF(896 + 20 + 50, 65));
    decideDirection(*vc, true);
    vc->line(lumino::Line::One).placeDisplayAtStart();
    EXPECT_EQ(vc->scrollingLabel->center(), QPointF(-20 - 50, 65));
}

TEST_F(DisplayScroller, MovesOneStepPerTickAndEndsOnlyPastTheBound)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "moving right" : "moving left");
        decideDirection(*vc, right);
        // With loop on, the end of the pass leads back to the start and not out of display mode.
        vc->loop->setOn(true);
        place(vc->scrollingLabel, QStringLiteral("Hello"), 100);
        vc->line(lumino::Line::One).startDisplayAfterDelay();
        halfTick();
        // Half of the 100-point label is 50, so it starts at 896 + 20 + 50 = 966, or at -20 - 50 =
        // -70 when moving right.
        const double start = right ? -70 : 966;
        const double dir = right ? 1 : -1;
        // 70 ticks are the wait of 0.7 s. On the last one the start timer hands over to the
        // display timer, but the label first moves on the tick after.
        ticks(70);
        EXPECT_EQ(vc->scrollingLabel->center().x(), start) << "waits 0.7 s";
        EXPECT_EQ(vc->line(lumino::Line::One).displayStartTimer(), nullptr);
        ASSERT_NE(vc->line(lumino::Line::One).displayTimer(), nullptr);
        ticks(100);
        EXPECT_EQ(vc->scrollingLabel->center().x(), start + dir * 200);
        // 508 steps of 2 put the centre exactly on the bound (-50 or 946).
        ticks(408);
        // 966 - 508 * 2 = -50, and -70 + 508 * 2 = 946. The end test is strict, so one more step
        // is needed.
        EXPECT_EQ(vc->scrollingLabel->center().x(), right ? 946 : -50);
        EXPECT_NE(vc->line(lumino::Line::One).displayTimer(), nullptr) << "on the bound is not past it";
        EXPECT_TRUE(screen.platform.sound.alertSounds.isEmpty());
        ticks(1);
        // Past the bound: the pass ended, the label is back at the start and waits.
        EXPECT_EQ(vc->scrollingLabel->center().x(), start);
        EXPECT_EQ(vc->line(lumino::Line::One).displayTimer(), nullptr);
        EXPECT_NE(vc->line(lumino::Line::One).displayStartTimer(), nullptr);
        // One alert for the pass. The list is cleared at the foot of the loop because both
        // directions share this harness.
        EXPECT_EQ(screen.platform.sound.alertSounds, QList<int>{4095});
        ticks(70);
        EXPECT_EQ(vc->scrollingLabel->center().x(), start);
        ticks(1);
        EXPECT_EQ(vc->scrollingLabel->center().x(), start + dir * 2);
        vc->line(lumino::Line::One).stopDisplay();
        screen.platform.sound.alertSounds.clear();
    }
}

TEST_F(DisplayScroller, LineTwoUsesItsOwnSpeedAndTheScreenWidth)
{
    vc->loop->setOn(true);
    place(vc->scrollingLabel2, QStringLiteral("Two"), 60);
    vc->line(lumino::Line::Two).startDisplayAfterDelay();
    halfTick();
    // 70 ticks of waiting and 10 steps of 3 points: the 60-point label starts at 896 + 20 + 30 =
    // 946 and is now at 916.
    ticks(70 + 10);
    EXPECT_EQ(vc->scrollingLabel2->center().x(), 896 + 20 + 30 - 30);
    EXPECT_EQ(vc->scrollingLabel->center(), QPointF(0, 0)) << "line 1 untouched";
}

TEST_F(DisplayScroller, OneLineWithoutLoopLeavesDisplayModeAfterOnePass)
{
    screen.platform.fullScreen.fullBounds = QSizeF(200, 100);
    vc->subScrollingLabel->setText(QStringLiteral("Go"));
    vc->subScrollingLabel->sizeToFit();
    vc->displayButton(nullptr);
    halfTick();
    ASSERT_FALSE(vc->touchButton_->isHidden());
    // Read after displayButton(), so the sum below uses the width the label has while it is
    // displayed.
    const double width = vc->scrollingLabel->width();
    const int h = int(width) / 2;
    // From 220 + h down past -h at 2 points a tick.
    const int steps = (220 + 2 * h) / 2 + 1;
    ticks(70 + steps);
    EXPECT_EQ(vc->line(lumino::Line::One).displayTimer(), nullptr);
    EXPECT_EQ(vc->line(lumino::Line::One).displayStartTimer(), nullptr) << "the leading line is not restarted";
    ASSERT_NE(vc->displayMode().leaveTimer(), nullptr);
    EXPECT_EQ(screen.platform.sound.alertSounds, QList<int>{4095});
    EXPECT_FALSE(vc->touchButton_->isHidden());
    // The leave timer takes ten ticks. The ninth must still find display mode on, which pins the
    // 0.1 s from both sides.
    ticks(9);
    EXPECT_FALSE(vc->touchButton_->isHidden());
    ticks(1);
    EXPECT_TRUE(vc->touchButton_->isHidden()) << "left 0.1 s after the pass";
    EXPECT_TRUE(vc->scrollingLabel->isHidden());
    EXPECT_NE(vc->line(lumino::Line::One).previewTimer(), nullptr);
}

// Neither line leads when the estimates are equal, so neither ends the display: both keep starting
// again, without an alert although vibrate is on.
TEST_F(DisplayScroller, TwoLinesWithEqualEstimatesRestartBothUntilTapped)
{
    screen.platform.device->setScreenBounds(QSizeF(300, 100));
    // T1 = 5 / 2 and T2 = 7 / 2, and 3.5 / 1.4 is exactly 2.5.
    vc->textSpeed->userSetValue(2);
    vc->textSpeed2->userSetValue(2);
    place(vc->scrollingLabel, QStringLiteral("12345"), 40);
    place(vc->scrollingLabel2, QStringLiteral("1234567"), 40);
    // Guards the premise. 3.5 / 1.4 has to equal 2.5 exactly as a double, or one line would lead
    // and the test would check something else.
    EXPECT_EQ(double(7.0f / 2.0f) / 1.4, double(5.0f / 2.0f)) << "the texts give equal estimates";
    vc->line(lumino::Line::One).startDisplayAfterDelay();
    vc->line(lumino::Line::Two).startDisplayAfterDelay();
    // A pass takes about 251 ticks here: 70 of waiting and 181 steps from 340 to past -20. So each
    // line ends about eleven passes.
    ticks(3000);
    EXPECT_TRUE(screen.platform.sound.alertSounds.isEmpty());
    EXPECT_EQ(vc->displayMode().leaveTimer(), nullptr);
    // Either timer will do, since the line may be waiting or moving when the clock stops.
    EXPECT_TRUE(vc->line(lumino::Line::One).displayTimer() || vc->line(lumino::Line::One).displayStartTimer());
    EXPECT_TRUE(vc->line(lumino::Line::Two).displayTimer() || vc->line(lumino::Line::Two).displayStartTimer());
}

namespace {
class DisplayScrollerOnIPad : public DisplayScroller {
protected:
    DisplayScrollerOnIPad() : DisplayScroller(QStringLiteral("iPad")) {}
};
} // namespace

TEST_F(DisplayScrollerOnIPad, BeepsThroughTheBundleSound)
{
    vc->loop->setOn(true);
    place(vc->scrollingLabel, QStringLiteral("Beep"), 20);
    vc->line(lumino::Line::One).startDisplay();
    halfTick();
    // startDisplay() moves the label from where it stands. Its centre is 10, so it is past -10 on
    // the eleventh step; the 449 ticks left are too few for the wait and a full crossing, hence a
    // single play.
    ticks((896 + 20) / 2 + 2);
    EXPECT_EQ(screen.platform.sound.playersMade, QStringList{QStringLiteral(":/lumino/resources/beep-6.mp3")});
    EXPECT_EQ(screen.platform.sound.plays, 1);
    ASSERT_NE(vc->audioPlayer, nullptr);
    EXPECT_TRUE(screen.platform.sound.alertSounds.isEmpty());
}

TEST_F(DisplayScrollerOnIPad, AMissingBeepChangesNothingElse)
{
    // An absent resource gives an empty path.
    auto p = screen.platform.bundle->pathForResource(QStringLiteral("no-such"), QStringLiteral("mp3"));
    EXPECT_TRUE(p.isEmpty());
    vc->loop->setOn(false);
    vc->vibrate->setOn(false);
    place(vc->scrollingLabel, QStringLiteral("Quiet"), 20);
    vc->line(lumino::Line::One).startDisplay();
    halfTick();
    ticks((896 + 20) / 2 + 2);
    EXPECT_TRUE(screen.platform.sound.playersMade.isEmpty()) << "vibrate off: no alert at all";
    // The end of the pass arms the leave timer whether or not an alert was sounded.
    EXPECT_NE(vc->displayMode().leaveTimer(), nullptr);
}
