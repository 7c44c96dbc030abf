// Each line of the sign through its own interface: what line 1 and line 2
// share is one code path, and what differs between them (keys, fonts, which
// preview keeps the colours) is each line's own data. Every case runs for
// both lines, so a difference swapped or copied to the wrong line fails here.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "marquee/SignLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace std::chrono_literals;

namespace lumino {
// Names the line in a failure message.
void PrintTo(Line line, std::ostream* os)
{
    *os << (line == Line::One ? "line 1" : "line 2");
}
} // namespace lumino

using lumino::Line;
using lumino::SignLine;

namespace {

class SignLineTest : public ::testing::TestWithParam<Line> {
protected:
    void SetUp() override
    {
        screen.start();
        vc = screen.controller;
    }
    SignLine& self() { return vc->line(GetParam()); }
    SignLine& other() { return vc->line(GetParam() == Line::One ? Line::Two : Line::One); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            screen.platform.clock().advanceBy(10ms);
    }
    // Where a preview starts moving left: its right edge on the strip's end.
    static double previewStart(const SignLine& line)
    {
        return double(int(line.previewLabel()->bounds().width()) / 2 + 190);
    }
    static double previewStep(const SignLine& line, double screenHeight)
    {
        return double(line.speed() / ((float(screenHeight) * 5.0f / 6.0f) / 190.0f));
    }

    MainScreenHarness screen;
    lumino::ViewController* vc = nullptr;
};

} // namespace

TEST_P(SignLineTest, TheLineHasItsOwnControlsAndKeys)
{
    const bool one = GetParam() == Line::One;
    EXPECT_EQ(self().previewLabel(), one ? vc->subScrollingLabel : vc->subScrollingLabel2);
    EXPECT_EQ(self().displayLabel(), one ? vc->scrollingLabel : vc->scrollingLabel2);
    EXPECT_EQ(self().colorSlider(), one ? vc->sliderColorText : vc->sliderColorText2);
    EXPECT_EQ(self().speedSlider(), one ? vc->textSpeed : vc->textSpeed2);
    EXPECT_EQ(self().config().textKey, one ? QStringLiteral("TBDisplayed") : QStringLiteral("TBDisplayed2"));
    EXPECT_EQ(self().config().colorKey, one ? QStringLiteral("sliderColorText") : QStringLiteral("sliderColorText2"));
    EXPECT_EQ(self().config().speedKey, one ? QStringLiteral("textSpeed") : QStringLiteral("textSpeed2"));
    EXPECT_EQ(self().previewLabel()->fontSize(), one ? 40 : 35);
}

TEST_P(SignLineTest, ATextGoesToThisLineAloneAndIsStoredUnderItsKey)
{
    const QString otherText = other().previewLabel()->text();
    const QPointF otherCentre = other().previewLabel()->center();
    const QString otherKey = other().config().textKey;
    const QVariant otherStored = screen.platform.settings->objectForKey(otherKey);

    // The Done key: the preview restarts and takes its first step at once.
    self().showText(QStringLiteral("Shown at once"), SignLine::FirstStep::AtOnce);
    const double H = screen.platform.device->screenBounds().height();
    EXPECT_EQ(self().previewLabel()->text(), QStringLiteral("Shown at once"));
    EXPECT_DOUBLE_EQ(self().previewLabel()->center().x(), previewStart(self()) - previewStep(self(), H));
    ASSERT_NE(self().previewTimer(), nullptr);
    EXPECT_TRUE(self().previewTimer()->isValid());
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey(self().config().textKey),
              QStringLiteral("Shown at once"));

    // A saved message: the first step waits for the timer.
    self().showText(QStringLiteral("Chosen"), SignLine::FirstStep::WithTheTimer);
    EXPECT_DOUBLE_EQ(self().previewLabel()->center().x(), previewStart(self()));
    screen.platform.clock().advanceBy(10ms);
    EXPECT_NEAR(self().previewLabel()->center().x(), previewStart(self()) - previewStep(self(), H), 1e-9);
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey(self().config().textKey), QStringLiteral("Chosen"));

    EXPECT_EQ(other().previewLabel()->text(), otherText);
    EXPECT_EQ(screen.platform.reopenSettings()->objectForKey(otherKey), otherStored);
    EXPECT_NE(other().previewLabel()->center(), otherCentre) << "the other preview keeps running";
}

TEST_P(SignLineTest, OnlyLineTwosPreviewKeepsTheColoursAtTheEndOfAPass)
{
    other().stopPreview();
    vc->sliderColorText->setValue(12);
    vc->sliderColorText2->setValue(250);
    self().showText(QStringLiteral("x"), SignLine::FirstStep::WithTheTimer);
    const double H = screen.platform.device->screenBounds().height();
    const double travel = previewStart(self()) + double(int(self().previewLabel()->bounds().width()) / 2);
    const int passTicks = int(std::floor(travel / previewStep(self(), H))) + 1;
    const bool keeps = GetParam() == Line::Two;
    EXPECT_EQ(self().config().previewPassEndStoresColors, keeps);

    ticks(passTicks - 1);
    EXPECT_NE(screen.platform.reopenSettings()->floatForKey(QStringLiteral("sliderColorText")), 12.0f);
    ticks(1);
    EXPECT_DOUBLE_EQ(self().previewLabel()->center().x(), previewStart(self())) << "the pass ended";
    auto stored = screen.platform.reopenSettings();
    EXPECT_EQ(stored->floatForKey(QStringLiteral("sliderColorText")) == 12.0f, keeps);
    EXPECT_EQ(stored->floatForKey(QStringLiteral("sliderColorText2")) == 250.0f, keeps);
}

TEST_P(SignLineTest, TheSpeedSliderSetsThisLinesSpeedAndStoresIt)
{
    // Only the selected line's sliders show, and a hidden slider takes no touch.
    vc->selectLine(GetParam());
    EXPECT_FALSE(self().speedSlider()->isHidden());
    EXPECT_TRUE(other().speedSlider()->isHidden());
    EXPECT_TRUE(other().colorSlider()->isHidden());
    const float otherSpeed = other().speed();
    self().speedSlider()->userSetValue(4.5f);
    EXPECT_EQ(self().speed(), 4.5f);
    EXPECT_EQ(other().speed(), otherSpeed);
    EXPECT_EQ(screen.platform.reopenSettings()->floatForKey(self().config().speedKey), 4.5f);
}

INSTANTIATE_TEST_SUITE_P(BothLines, SignLineTest, ::testing::Values(Line::One, Line::Two),
                         [](const ::testing::TestParamInfo<Line>& info) {
                             return std::string(info.param == Line::One ? "LineOne" : "LineTwo");
                         });
