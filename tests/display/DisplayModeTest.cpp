/*
 * Drives the main screen's controller through display mode on a test platform, where the clock,
 * screen, alerts and full-screen state are all in the test's hands. Each test builds a fresh
 * Screen, fills the preview labels, calls displayButton() and then reads labels, layers, timers
 * and counters directly. Leaving is tried by a tap on touchButton_, by Escape and by the delayed
 * leave timer. No real time passes: pauses and scrolling move on only when a test advances the
 * clock, so the checks made straight after displayButton() see the state before the first step.
 */
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "display/DisplayMode.h"
#include "marquee/SignLine.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A loaded main screen for one test, by default a phone of 896x414, which counts as wide (896 /
// 414 is about 2.16). The controller pointer comes from the harness and is set only after load(),
// so it must not outlive this object.
struct Screen {
    explicit Screen(QString model = QStringLiteral("iPhone"), QSizeF bounds = QSizeF(896, 414)) : h(model, bounds)
    {
        h.load();
        vc = h.controller;
        vc->rememberDevice();
        // The two lines get different speeds, so a test can tell from speed() alone whose speed a
        // label is running at.
        vc->textSpeed->userSetValue(2);
        vc->textSpeed2->userSetValue(4);
    }
    // Fills a preview label directly, without going through the text field. The size is fitted
    // last, since it depends on the text just set.
    void preview(platform::Label* label, const QString& text, QColor color)
    {
        label->setText(text);
        label->setTextColor(color);
        label->sizeToFit();
    }
    // Moves the clock in steps of 10 ms, so ticks(50) is half a second of test time.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            h.platform.clock().advanceBy(10ms);
    }
    MainScreenHarness h;
    lumino::ViewController* vc = nullptr;
};

// The fifteen views that entering fades out and leaving fades back in, in
// their order, as the main screen names them; the share button is made by
// start-up, so it is none before.
QList<platform::View*> fadedViews(const lumino::ViewController& vc)
{
    // An entry may be null, so a loop over this list has to test each pointer before using it.
    return {vc.vibratelabel, vc.looplabel, vc.l1Button, vc.l2Button, vc.logolabel,
            vc.logorlabel,   vc.groupView, vc.loop,     vc.vibrate,  vc.TBDisplayed,
            vc.displayButton_, vc.gbi,     vc.buttonSMS, vc.tableView, vc.infoButton};
}

// Views of the main screen that display mode leaves as they are.
QList<platform::View*> untouchedViews(const lumino::ViewController& vc)
{
    // Each of these must exist once the screen is loaded: the caller uses them without a null
    // test.
    return {vc.settingsView, vc.sliderColorText, vc.textSpeed, vc.matrix, vc.rateButton};
}

// QColor's equality also compares the colour spec, so the checks against these two hold only if
// the colour is passed on as HSV, not converted to RGB on the way.
const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);
const QColor kBlue = QColor::fromHsvF(235 / 359.0, 1, 1);

} // namespace

// The preview labels are left unfilled and only the text field has text, which is not enough to
// start: displayButton() shows the alert and neither enters full screen nor starts a timer. The
// direction is the exception, as it still reads left to right afterwards with Hebrew in the field.
TEST(DisplayMode, EmptyMessageShowsTheAlertAndChangesNothing)
{
    Screen s;
    s.vc->TBDisplayed->setText(QStringLiteral("אב"));
    s.vc->displayButton(nullptr);
    ASSERT_EQ(s.h.platform.alerts.shown.size(), 1);
    const auto& a = s.h.platform.alerts.shown.first();
    EXPECT_TRUE(a.hasTitle);
    EXPECT_EQ(a.title, QString());
    EXPECT_EQ(a.message, QStringLiteral("Please type some text or select in the list to display"));
    EXPECT_EQ(a.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(s.vc->leftToRightLanguage()) << "the direction stays decided";
    EXPECT_TRUE(s.vc->touchButton_->isHidden());
    EXPECT_EQ(s.h.platform.fullScreen.entered, 0);
    EXPECT_EQ(s.h.platform.runLoop->pendingTimerCount(), 0);
    for (platform::View* v : fadedViews(*s.vc))
        if (v) // the share button is made by start-up, not by the description
            EXPECT_EQ(v->alpha(), 1.0) << v->objectName().toStdString();
}

TEST(DisplayMode, LaysOutByMessageAndScreen)
{
    struct Case {
        const char* name;
        const char* model;
        QSizeF bounds;
        bool line1, line2;
        double font;
        double top1, top2; // NaN-free: top2 only for two lines
        bool wide;
    };
    const Case cases[] = {
        {"one line, wide phone", "iPhone", {896, 414}, true, false, 400, -60, 0, true},
        {"one line, exactly 2.0", "iPhone", {900, 450}, true, false, 400, -60, 0, true},
        {"one line, not wide", "iPhone", {800, 450}, true, false, 350, -50, 0, false},
        {"one line, wide iPad", "iPad", {1366, 600}, true, false, 350, -50, 0, false},
        {"only line 2, wide", "iPod touch", {896, 414}, false, true, 400, -60, 0, true},
        {"two lines, wide", "iPhone", {896, 414}, true, true, 180, 414 * 0.5 - 15, -10, true},
        {"two lines, not wide", "iPod touch", {1024, 768}, true, true, 170, 768 * 0.5 - 20, -20, false},
        {"two lines, iPad", "iPad", {1366, 600}, true, true, 170, 600 * 0.5 - 20, -20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(QString::fromUtf8(c.model), c.bounds);
        if (c.line1)
            s.preview(s.vc->subScrollingLabel, QStringLiteral("Hello"), kPink);
        if (c.line2)
            s.preview(s.vc->subScrollingLabel2, QStringLiteral("World 2"), kBlue);
        s.vc->displayButton(nullptr);
        EXPECT_EQ(s.vc->displayMode().isWideScreen(), c.wide);
        auto* l1 = s.vc->scrollingLabel;
        auto* l2 = s.vc->scrollingLabel2;
        EXPECT_EQ(l1->fontFamily(), QStringLiteral("Verdana"));
        EXPECT_EQ(l1->fontSize(), c.font);
        EXPECT_EQ(l1->y(), c.top1);
        EXPECT_FALSE(l1->isHidden());
        const int W = int(c.bounds.width());
        // The label starts wholly off the right edge with a gap of about 20. The width is cut to
        // an int before it is halved, so a label 101.6 wide on an 896 screen is centred at 896 +
        // 20 + 50 = 966.
        EXPECT_EQ(l1->center().x(), W + 20 + int(l1->width()) / 2);
        EXPECT_GT(l1->width(), 0);
        if (c.line1 && c.line2) {
            EXPECT_FALSE(l2->isHidden());
            EXPECT_EQ(l2->fontSize(), c.font);
            EXPECT_EQ(l2->y(), c.top2);
            EXPECT_EQ(l1->text(), QStringLiteral("Hello"));
            EXPECT_EQ(l2->text(), QStringLiteral("World 2"));
            EXPECT_EQ(l2->textColor(), kBlue);
            EXPECT_EQ(l2->layer()->shadowColor(), kBlue);
            EXPECT_NE(s.vc->line(lumino::Line::Two).displayStartTimer(), nullptr);
        } else {
            EXPECT_TRUE(l2->isHidden());
            EXPECT_EQ(s.vc->line(lumino::Line::Two).displayStartTimer(), nullptr) << "line 2 stays idle";
            EXPECT_EQ(l1->text(), c.line1 ? QStringLiteral("Hello") : QStringLiteral("World 2"));
            EXPECT_EQ(s.vc->line(lumino::Line::One).speed(), c.line1 ? 2.0f : 4.0f);
        }
        const QColor colour = c.line1 ? kPink : kBlue;
        EXPECT_EQ(l1->textColor(), colour);
        EXPECT_EQ(l1->layer()->shadowColor(), colour);
        EXPECT_EQ(l1->layer()->shadowOffset(), QPointF(0, 0));
        EXPECT_EQ(l1->layer()->shadowRadius(), 22);
        EXPECT_EQ(l1->layer()->shadowOpacity(), 0.9);
        EXPECT_FALSE(l1->layer()->masksToBounds());
        // Only the start timer is pending at this point, and the preview of the line has stopped,
        // so the preview and the sign do not run together.
        EXPECT_NE(s.vc->line(lumino::Line::One).displayStartTimer(), nullptr);
        EXPECT_EQ(s.vc->line(lumino::Line::One).previewTimer(), nullptr);
        EXPECT_TRUE(s.vc->subScrollingLabel->isHidden());
        EXPECT_TRUE(s.vc->mininet->isHidden());
        EXPECT_FALSE(s.vc->touchButton_->isHidden());
        for (platform::View* v : fadedViews(*s.vc)) {
            if (!v)
                continue;
            // alpha() already gives the end value although the clock has not moved; the length of
            // the fade is read separately from alphaDuration().
            EXPECT_EQ(v->alpha(), 0.0) << v->objectName().toStdString();
            EXPECT_EQ(v->alphaDuration(), 0.5);
        }
        for (platform::View* v : untouchedViews(*s.vc))
            EXPECT_EQ(v->alpha(), 1.0) << v->objectName().toStdString() << " is not faded";
        // The lists are compared as pointers in order, so a view not made yet must be a null entry
        // at the same place in both.
        EXPECT_EQ(s.vc->displayMode().fadedViews(), fadedViews(*s.vc)) << "the fifteen, in their order";
    }
}

TEST(DisplayMode, LaysOutForTheFullScreenSize)
{
    Screen s(QStringLiteral("iPhone"), QSizeF(896, 414));
    s.h.platform.fullScreen.fullBounds = QSizeF(1920, 1080);
    s.preview(s.vc->subScrollingLabel, QStringLiteral("A"), kPink);
    s.preview(s.vc->subScrollingLabel2, QStringLiteral("B"), kBlue);
    s.vc->displayButton(nullptr);
    EXPECT_TRUE(s.h.platform.fullScreen.covering);
    EXPECT_EQ(s.vc->scrollingLabel->y(), 1080 * 0.5 - 20) << "1920 / 1080 is not wide";
    EXPECT_EQ(s.vc->scrollingLabel->center().x(), 1920 + 20 + int(s.vc->scrollingLabel->width()) / 2);
    s.h.platform.fullScreen.pressEscape();
    EXPECT_FALSE(s.h.platform.fullScreen.covering);
    EXPECT_TRUE(s.vc->touchButton_->isHidden()) << "Escape leaves like a tap";
    EXPECT_EQ(s.h.platform.device->screenBounds(), QSizeF(896, 414));
}

// Segment 0 shows no grid, 1 the round one and 2 the plain one; after leaving, the matching small
// grid is shown on the main screen.
TEST(DisplayMode, GridAndColoursByTheControls)
{
    struct Case {
        int segment;
        bool net, roundnet, mininet, miniroundnet;
    };
    for (const Case c : {Case{0, false, false, false, false}, Case{1, false, true, false, true},
                         Case{2, true, false, true, false}}) {
        SCOPED_TRACE(c.segment);
        Screen s;
        s.vc->matrix->setSelectedSegmentIndex(c.segment);
        s.vc->sliderColorText->setValue(100);
        s.vc->sliderColorText2->setValue(200);
        s.preview(s.vc->subScrollingLabel, QStringLiteral("Grid"), kPink);
        s.vc->displayButton(nullptr);
        EXPECT_EQ(!s.vc->net->isHidden(), c.net);
        EXPECT_EQ(!s.vc->roundnet->isHidden(), c.roundnet);
        // Read through a reopened store and before the tap, so both slider values must have been
        // saved on entering, not on leaving.
        auto stored = s.h.platform.reopenSettings();
        EXPECT_EQ(stored->floatForKey(QStringLiteral("sliderColorText")), 100.0f);
        EXPECT_EQ(stored->floatForKey(QStringLiteral("sliderColorText2")), 200.0f);
        s.vc->touchButton_->tap();
        EXPECT_EQ(!s.vc->mininet->isHidden(), c.mininet);
        EXPECT_EQ(!s.vc->miniroundnet->isHidden(), c.miniroundnet);
        // The two large grids differ on leaving: roundnet is hidden again, while net stays visible
        // if segment 2 had shown it.
        EXPECT_TRUE(s.vc->roundnet->isHidden());
        EXPECT_EQ(!s.vc->net->isHidden(), c.net) << "net keeps its state";
    }
}

// A tap half a second in, while both start timers are still pending, must cancel both, or the
// labels would begin to scroll behind the main screen.
TEST(DisplayMode, TapDuringThePauseCancelsTheStart)
{
    Screen s;
    s.preview(s.vc->subScrollingLabel, QStringLiteral("One"), kPink);
    s.preview(s.vc->subScrollingLabel2, QStringLiteral("Two"), kBlue);
    s.vc->displayButton(nullptr);
    s.ticks(50);
    s.vc->touchButton_->tap();
    EXPECT_EQ(s.vc->line(lumino::Line::One).displayStartTimer(), nullptr);
    EXPECT_EQ(s.vc->line(lumino::Line::Two).displayStartTimer(), nullptr);
    const QPointF c1 = s.vc->scrollingLabel->center();
    const QPointF c2 = s.vc->scrollingLabel2->center();
    // Three more seconds, in which a start timer left over from before the tap would show itself
    // by moving a label or creating a display timer.
    s.ticks(300);
    EXPECT_EQ(s.vc->scrollingLabel->center(), c1);
    EXPECT_EQ(s.vc->scrollingLabel2->center(), c2);
    EXPECT_EQ(s.vc->line(lumino::Line::One).displayTimer(), nullptr);
    EXPECT_EQ(s.vc->line(lumino::Line::Two).displayTimer(), nullptr);
    // Back on the main screen: previews shown and running, views opaque.
    EXPECT_FALSE(s.vc->subScrollingLabel->isHidden());
    EXPECT_NE(s.vc->line(lumino::Line::One).previewTimer(), nullptr);
    EXPECT_NE(s.vc->line(lumino::Line::Two).previewTimer(), nullptr);
    EXPECT_TRUE(s.vc->scrollingLabel->isHidden());
    EXPECT_TRUE(s.vc->scrollingLabel2->isHidden());
    EXPECT_EQ(s.vc->scrollingLabel->text(), QString());
    for (platform::View* v : fadedViews(*s.vc))
        if (v) // the share button is made by start-up, not by the description
            EXPECT_EQ(v->alpha(), 1.0) << v->objectName().toStdString();
    EXPECT_EQ(s.h.platform.fullScreen.left, 1);
    // A second tap reaches nothing: the button is hidden.
    s.vc->touchButton_->tap();
    EXPECT_EQ(s.h.platform.fullScreen.left, 1);
}

// A tap does not stop a leave that is already scheduled, so the leave steps run twice. The second
// run may restart the previews but must not leave full screen again or add timers.
TEST(DisplayMode, DelayedLeaveAfterATapRepeatsTheStepsHarmlessly)
{
    // A narrow screen puts the label's start near 300 + 20 instead of 896 + 20, so it has less far
    // to scroll before the leave timer is made.
    Screen s(QStringLiteral("iPhone"), QSizeF(300, 100));
    s.vc->textSpeed->userSetValue(3);
    s.preview(s.vc->subScrollingLabel2, QStringLiteral("Only two"), kBlue);
    s.vc->subScrollingLabel->setText(QString());
    s.vc->displayButton(nullptr);
    EXPECT_EQ(s.vc->line(lumino::Line::One).speed(), 4.0f) << "line 2's speed in the line 1 label";
    // Shifts the clock by half a tick, so later stops fall at 15, 25, 35 ms and so on, between the
    // multiples of 10 ms. The position checks below then do not coincide with a timer due on such
    // a multiple.
    s.h.platform.clock().advanceBy(5ms);
    while (!s.vc->displayMode().leaveTimer())
        s.ticks(1);
    s.vc->touchButton_->tap();
    EXPECT_EQ(s.vc->line(lumino::Line::One).speed(), 3.0f) << "speed back from its slider";
    s.ticks(5);
    // The timer outlives the tap by at least 50 ms; the next 50 ms take the clock past its firing.
    ASSERT_TRUE(s.vc->displayMode().leaveTimer()->isValid());
    const double start2 = int(s.vc->subScrollingLabel2->width()) / 2 + 190;
    EXPECT_LT(s.vc->subScrollingLabel2->center().x(), start2) << "the preview moved";
    s.ticks(5); // delayt fires: the leave steps run again
    EXPECT_FALSE(s.vc->displayMode().leaveTimer()->isValid());
    EXPECT_EQ(s.vc->subScrollingLabel2->center().x(), start2) << "the preview began again";
    EXPECT_TRUE(s.vc->touchButton_->isHidden());
    EXPECT_TRUE(s.vc->scrollingLabel->isHidden());
    EXPECT_EQ(s.vc->line(lumino::Line::One).speed(), 3.0f);
    // Had the second run added preview timers without replacing the first ones, or had a display
    // timer survived, the count would be above two.
    EXPECT_EQ(s.h.platform.runLoop->pendingTimerCount(), 2) << "only the two previews";
    EXPECT_EQ(s.h.platform.fullScreen.left, 1);
}
