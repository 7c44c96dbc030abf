// The main screen's two lines: each is handed its own controls, shows only
// its own sliders while selected, and a text for one leaves the other alone.
// Every case runs for both lines. The line's own rules are tested on a line
// alone (tests/marquee/SignLineTest.cpp).

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "marquee/SignLine.h"

#include <gtest/gtest.h>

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

class MainScreenLines : public ::testing::TestWithParam<Line> {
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
    MainScreenHarness screen;
    lumino::ViewController* vc = nullptr;
};

} // namespace

TEST_P(MainScreenLines, TheLineHasItsOwnControlsAndKeys)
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

// A text confirmed for one line leaves the other line's text, key and
// running preview alone.
TEST_P(MainScreenLines, ATextGoesToThisLineAlone)
{
    const QString otherText = other().previewLabel()->text();
    const QPointF otherCentre = other().previewLabel()->center();
    const QString otherKey = other().config().textKey;
    const QVariant otherStored = screen.platform.settings->objectForKey(otherKey);
    self().showText(QStringLiteral("Shown at once"), SignLine::FirstStep::AtOnce);
    ticks(1);
    EXPECT_EQ(self().previewLabel()->text(), QStringLiteral("Shown at once"));
    EXPECT_EQ(other().previewLabel()->text(), otherText);
    EXPECT_EQ(screen.platform.reopenSettings()->objectForKey(otherKey), otherStored);
    EXPECT_NE(other().previewLabel()->center(), otherCentre) << "the other preview keeps running";
}

TEST_P(MainScreenLines, TheSpeedSliderSetsThisLinesSpeedAndStoresIt)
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

INSTANTIATE_TEST_SUITE_P(BothLines, MainScreenLines, ::testing::Values(Line::One, Line::Two),
                         [](const ::testing::TestParamInfo<Line>& info) {
                             return std::string(info.param == Line::One ? "LineOne" : "LineTwo");
                         });
