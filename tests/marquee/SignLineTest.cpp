// One line of the sign on its own, without the main screen: made with the
// test platform's services, a model and its own four controls. Every number
// expected here is written out: a preview's start is h + 190 moving left and
// -h moving right (h the truncated width halved); its step is speed x 228 / H
// (0.608 x speed on a screen 375 high, 0.296875 x speed on one 768 high); a
// display label starts 20 points beyond the screen's edge and steps by its
// speed. Every case runs for both lines, so a difference swapped or copied
// to the wrong line fails here.

#include "support/TestPlatform.h"

#include "marquee/SignLine.h"
#include "marquee/SignModel.h"
#include "platform/SettingsStore.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"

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
using lumino::SignModel;

namespace {

// A line and its controls on a screen of `bounds`.
struct LoneLine {
    explicit LoneLine(Line which, QSizeF bounds = QSizeF(812, 375))
        : platform(QStringLiteral("iPhone"), bounds),
          line(lumino::signLineConfig(which), {*platform.runLoop, *platform.settings, *platform.device, model},
               {[this] { ++passesEnded; }, [this] { ++colourStores; }})
    {
        color.setRange(0, 359);
        speed.setRange(1.5f, 6.0f);
        line.attach({&preview, &display, &color, &speed});
    }
    // A label `width` wide and 40 high, with a text.
    static void place(platform::Label& label, double width)
    {
        label.setText(QStringLiteral("x"));
        label.setFrame(QRectF(0, 0, width, 40));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            platform.clock().advanceBy(10ms);
    }

    TestPlatform platform;
    SignModel model;
    platform::Label preview;
    platform::Label display;
    platform::Slider color;
    platform::Slider speed;
    int passesEnded = 0;
    int colourStores = 0;
    SignLine line;
};

class SignLineTest : public ::testing::TestWithParam<Line> {};

} // namespace

TEST_P(SignLineTest, KeepsItsTextColourAndSpeedUnderItsOwnKeys)
{
    const bool one = GetParam() == Line::One;
    LoneLine l(GetParam());
    EXPECT_EQ(l.line.config().textKey, one ? QStringLiteral("TBDisplayed") : QStringLiteral("TBDisplayed2"));
    EXPECT_EQ(l.line.config().colorKey, one ? QStringLiteral("sliderColorText") : QStringLiteral("sliderColorText2"));
    EXPECT_EQ(l.line.config().speedKey, one ? QStringLiteral("textSpeed") : QStringLiteral("textSpeed2"));
    l.line.setUpLabels();
    EXPECT_EQ(l.preview.fontSize(), one ? 40 : 35);
    EXPECT_EQ(l.line.config().snapshotFontSize, one ? 80 : 65);

    l.speed.setValue(4.5f);
    l.line.applySpeed();
    EXPECT_EQ(l.line.speed(), 4.5f);
    EXPECT_EQ(l.model.line(GetParam()).speed, 4.5f);
    l.color.setValue(120);
    l.line.applyColor();
    l.line.storeColor();
    l.platform.settings->synchronize();
    auto stored = l.platform.reopenSettings();
    EXPECT_EQ(stored->floatForKey(one ? QStringLiteral("textSpeed") : QStringLiteral("textSpeed2")), 4.5f);
    EXPECT_EQ(stored->floatForKey(one ? QStringLiteral("sliderColorText") : QStringLiteral("sliderColorText2")), 120.0f);
    EXPECT_FALSE(stored->hasObjectForKey(one ? QStringLiteral("textSpeed2") : QStringLiteral("textSpeed")));
    EXPECT_EQ(l.model.line(GetParam()).hue, 120.0f);

    l.line.setSelected(false);
    EXPECT_TRUE(l.color.isHidden());
    EXPECT_TRUE(l.speed.isHidden());
    l.line.setSelected(true);
    EXPECT_FALSE(l.color.isHidden());
    EXPECT_FALSE(l.speed.isHidden());
}

// The colour slider's value v is the hue v / 359 at full saturation and
// brightness; 359 is the red of 0 again.
TEST_P(SignLineTest, TheColourSliderColoursThePreviewAndTheThumb)
{
    struct Case {
        float value;
        QRgb rgb;
    };
    for (const Case& c : {Case{0, 0xffff0000}, Case{179.5f, 0xff00ffff}, Case{359, 0xffff0000}}) {
        SCOPED_TRACE(c.value);
        LoneLine l(GetParam());
        l.color.setValue(c.value);
        l.line.applyColor();
        EXPECT_EQ(l.preview.textColor().rgba(), c.rgb);
        EXPECT_EQ(l.color.thumbTintColor().rgba(), c.rgb);
    }
}

TEST_P(SignLineTest, ThePreviewStartsAtTheStripsEdgeAndStepsByTheScreenHeight)
{
    struct Case {
        double H;
        float speed;
        double width;
        bool right;
        double start;
        double afterOneTick;
    };
    const QList<Case> cases = {
        {375, 2, 101.8, false, 240, 240 - 1.216},    // h 50; step 0.608 x 2
        {375, 6, 101.8, true, -50, -50 + 3.648},     // step 0.608 x 6
        {768, 4, 60, false, 220, 220 - 1.1875},      // h 30; step 0.296875 x 4
        {768, 1.5f, 61, true, -30, -30 + 0.4453125}, // wi 61, h 30
        {414, 3, 80, false, 230, 230 - 1.652174},    // h 40; step 3 x 228 / 414
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "H " << c.H << ", speed " << c.speed << ", width " << c.width
                                        << (c.right ? ", moving right" : ", moving left"));
        LoneLine l(GetParam(), QSizeF(1000, c.H));
        l.line.setSpeed(c.speed);
        l.line.setMovingRight(c.right);
        LoneLine::place(l.preview, c.width);
        l.line.placePreviewAtStart();
        EXPECT_EQ(l.preview.center(), QPointF(c.start, 20));
        l.line.previewTick();
        EXPECT_NEAR(l.preview.center().x(), c.afterOneTick, 1e-5);
        EXPECT_EQ(l.preview.center().y(), 20);
    }
}

// A new text: the preview shows it, starts again from the strip's edge and
// is stored under the line's key. The Done key takes the first step at once;
// a saved message waits for the timer's first firing, 10 ms later.
TEST_P(SignLineTest, ANewTextRestartsThePreviewAndIsStored)
{
    const QString key = GetParam() == Line::One ? QStringLiteral("TBDisplayed") : QStringLiteral("TBDisplayed2");
    LoneLine l(GetParam());
    l.line.setSpeed(2);
    l.preview.setFrame(QRectF(0, 0, 101.8, 40));

    l.line.showText(QStringLiteral("Shown at once"), SignLine::FirstStep::AtOnce);
    const double start = int(l.preview.bounds().width()) / 2 + 190;
    EXPECT_NEAR(l.preview.center().x(), start - 1.216, 1e-5);
    ASSERT_NE(l.line.previewTimer(), nullptr);
    EXPECT_TRUE(l.line.previewTimer()->isValid());
    EXPECT_EQ(l.platform.reopenSettings()->stringForKey(key), QStringLiteral("Shown at once"));
    EXPECT_EQ(l.model.line(GetParam()).text, QStringLiteral("Shown at once"));

    l.line.showText(QStringLiteral("Chosen"), SignLine::FirstStep::WithTheTimer);
    const double start2 = int(l.preview.bounds().width()) / 2 + 190;
    EXPECT_EQ(l.preview.center().x(), start2);
    l.ticks(1);
    EXPECT_NEAR(l.preview.center().x(), start2 - 1.216, 1e-5);
    EXPECT_EQ(l.platform.reopenSettings()->stringForKey(key), QStringLiteral("Chosen"));
    EXPECT_EQ(l.model.line(GetParam()).text, QStringLiteral("Chosen"));
}

// Moving left from 240 by 1.216 a tick, the preview passes -50 on the 239th
// tick and is back at 240 at once; only line 2 keeps the colours then.
TEST_P(SignLineTest, APreviewPassEndsOnItsTickAndOnlyLineTwoKeepsTheColours)
{
    LoneLine l(GetParam());
    l.line.setSpeed(2);
    LoneLine::place(l.preview, 101.8);
    l.line.placePreviewAtStart();
    l.line.startPreview();
    l.platform.clock().advanceBy(5ms);
    l.ticks(238);
    EXPECT_NEAR(l.preview.center().x(), 240 - 238 * 1.216, 1e-3);
    EXPECT_EQ(l.colourStores, 0);
    l.ticks(1);
    EXPECT_EQ(l.preview.center().x(), 240) << "the pass ended";
    EXPECT_EQ(l.colourStores, GetParam() == Line::Two ? 1 : 0);
    l.ticks(1);
    EXPECT_NEAR(l.preview.center().x(), 240 - 1.216, 1e-5) << "no pause";
    EXPECT_EQ(l.passesEnded, 0) << "a preview pass is not a display pass";
}

// The display label starts 20 points beyond the edge it enters from and
// steps by the line's speed; its pass ends once wholly past the other edge.
TEST_P(SignLineTest, TheDisplayLabelEntersFromBeyondTheEdgeAndTellsThePassEnd)
{
    struct Case {
        bool right;
        double start;
        double afterOneTick;
        int ticksToEnd;
    };
    // W 812, wi 101, h 50, speed 2.5.
    for (const Case& c : {Case{false, 812 + 20 + 50, 879.5, 373}, Case{true, -20 - 50, -67.5, 373}}) {
        SCOPED_TRACE(c.right ? "moving right" : "moving left");
        LoneLine l(GetParam());
        l.line.setSpeed(2.5f);
        l.line.setMovingRight(c.right);
        LoneLine::place(l.display, 101.8);
        l.line.placeDisplayAtStart();
        EXPECT_EQ(l.display.center().x(), c.start);
        l.line.displayTick();
        EXPECT_EQ(l.display.center().x(), c.afterOneTick);
        for (int i = 1; i < c.ticksToEnd - 1; ++i)
            l.line.displayTick();
        EXPECT_EQ(l.passesEnded, 0);
        l.line.displayTick();
        EXPECT_EQ(l.passesEnded, 1) << "past " << (c.right ? "812 + 50" : "-50") << " at "
                                    << l.display.center().x();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLines, SignLineTest, ::testing::Values(Line::One, Line::Two),
                         [](const ::testing::TestParamInfo<Line>& info) {
                             return std::string(info.param == Line::One ? "LineOne" : "LineTwo");
                         });
