// The main screen as a person sees it around display mode: the sign's grid
// never stays over the controls, the fade shows on the way in, and the grid
// control lights its choice. Start-up's frames after every relayout are
// WindowLayoutTest's.

#include "LiveWindow.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A plain strip of the display button, clear of its title.
QRect buttonGround(const LiveWindow& lw)
{
    // Insets of 6 keep the strip off the button's edges, and 15% of the width ends it well before
    // the middle. A button 200 by 44 at (10, 300) gives a strip 30 by 32 at (16, 306).
    // toAlignedRect rounds outwards to whole pixels.
    const QRectF r = lw.sceneRect(QStringLiteral("displayButton"));
    return QRectF(r.left() + 6, r.top() + 6, r.width() * 0.15, r.height() - 12).toAlignedRect();
}

} // namespace

TEST(MainScreenLook, TheSquareGridLeavesWithTheSignAndNeverCoversTheControls)
{
    LiveWindow lw;
    // Must come before lw.fades is used: when the window fails to load, the constructor returns
    // early and leaves that optional empty.
    ASSERT_TRUE(lw.loaded);
    const QColor plain = meanColour(lw.w()->grabWindow(), buttonGround(lw));

    // Segment 2 of 3 is clicked at (2 + 0.5) / 3, about 0.83 of the control's width, which is the
    // segment's centre.
    lw.clickSegment(QStringLiteral("matrix"), 2, 3);
    ASSERT_EQ(lw.vc->matrix->selectedSegmentIndex(), 2);
    lw.click(QStringLiteral("displayButton"));
    // An ASSERT inside click() ends only click(), so the test has to check for itself that the
    // click took effect.
    ASSERT_FALSE(lw.vc->touchButton_->isHidden()) << "display mode was entered";
    // Two clocks move separately: this one carries the fades 0.6 s on, and ticks(80) moves the
    // platform's clock by 80 x 10 ms = 0.8 s.
    lw.fades->advanceBy(0.6);
    lw.ticks(80);
    QQuickItem* net = lw.item(QStringLiteral("net"));
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->isVisible()) << "the square grid is on the sign";
    EXPECT_EQ(net->parentItem()->parentItem(), lw.item(QStringLiteral("touchButton")))
        << "and drawn on its backdrop, above the labels";

    lw.click(QStringLiteral("touchButton"));
    ASSERT_TRUE(lw.vc->touchButton_->isHidden()) << "display mode was left";
    lw.fades->advanceBy(0.6);
    EXPECT_FALSE(lw.vc->net->isHidden()) << "the grid keeps its state for the next entry";
    // QQuickItem's isVisible() also counts the ancestors, so the grid can be off the screen while
    // its own model object still says it is not hidden.
    EXPECT_FALSE(net->isVisible()) << "but is not drawn over the main screen";
    const auto looksPlain = [&] {
        const QColor now = meanColour(lw.w()->grabWindow(), buttonGround(lw));
        // The differences of the three channels are added up: 3 off in each gives 9 and passes, 4
        // off in each gives 12 and fails.
        return std::abs(now.red() - plain.red()) + std::abs(now.green() - plain.green())
                   + std::abs(now.blue() - plain.blue())
               < 12;
    };
    EXPECT_TRUE(looksPlain()) << "the display button shows without a grid over it";

    // Choosing "No grid" leaves the main screen as clear.
    lw.clickSegment(QStringLiteral("matrix"), 0, 3);
    EXPECT_EQ(lw.vc->matrix->selectedSegmentIndex(), 0);
    EXPECT_TRUE(looksPlain());
    int taps = 0;
    QObject::connect(lw.vc->rateButton, &platform::Control::actionSent, [&] { ++taps; });
    lw.click(QStringLiteral("rateButton"));
    // Exactly one: a click that is swallowed gives 0, and an action sent twice gives 2.
    EXPECT_EQ(taps, 1) << "the controls still take clicks";
}

TEST(MainScreenLook, EnteringDisplayModeFadesTheMainScreenOutAsLeavingFadesItIn)
{
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    const QColor start = meanColour(lw.w()->grabWindow(), buttonGround(lw));
    // The checks in mid-fade need this headroom: from a start of 255, the blue has to lie between
    // 41 and 214.
    ASSERT_GT(start.blue(), 200) << "the display button is lit";
    QQuickItem* backdrop = lw.item(QStringLiteral("touchButton"));
    QQuickItem* button = lw.item(QStringLiteral("displayButton"));
    QQuickItem* ground = lw.item(QStringLiteral("windowGround"));
    ASSERT_TRUE(backdrop && button && ground);
    EXPECT_TRUE(ground->isVisible());

    lw.click(QStringLiteral("displayButton"));
    ASSERT_FALSE(lw.vc->touchButton_->isHidden());
    lw.fades->advanceBy(0.2);
    const QColor entering = meanColour(lw.w()->grabWindow(), buttonGround(lw));
    EXPECT_GT(entering.blue(), 40) << "0.2 s in, the main screen is still to be seen";
    EXPECT_LT(entering.blue(), start.blue() - 40) << "and is on its way out";
    EXPECT_GT(backdrop->opacity(), 0.05);
    EXPECT_LT(backdrop->opacity(), 0.95) << "the backdrop comes up with the fade, not at once";
    EXPECT_TRUE(button->isVisible()) << "fading";
    EXPECT_TRUE(ground->isVisible()) << "the window's ground shows through the fading backdrop";

    // 0.2 + 0.4 = 0.6 s in all, past the end of the half-second fade.
    lw.fades->advanceBy(0.4);
    EXPECT_DOUBLE_EQ(backdrop->opacity(), 1);
    EXPECT_DOUBLE_EQ(button->opacity(), 0);
    // Opacity 0 alone does not make isVisible() false in Qt Quick, so this asks for more than the
    // line before it.
    EXPECT_FALSE(button->isVisible()) << "faded out, the main screen's views leave the scene under the sign";
    EXPECT_FALSE(ground->isVisible()) << "and so does the window's ground: nothing is drawn under the opaque sign";
    EXPECT_LT(meanColour(lw.w()->grabWindow(), buttonGround(lw)).blue(), 20) << "the screen is dark";

    lw.ticks(80);
    lw.click(QStringLiteral("touchButton"));
    ASSERT_TRUE(lw.vc->touchButton_->isHidden());
    lw.fades->advanceBy(0.2);
    EXPECT_GT(button->opacity(), 0.05);
    EXPECT_LT(button->opacity(), 0.95) << "leaving fades the main screen back in";
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(ground->isVisible());
    lw.fades->advanceBy(0.4);
    EXPECT_DOUBLE_EQ(button->opacity(), 1);
    EXPECT_GT(meanColour(lw.w()->grabWindow(), buttonGround(lw)).blue(), 200) << "the display button is lit again";
}

// The frame before a fade's last can come within a hundred-thousandth of
// full opacity; the last frame must still show the main screen whole, not
// at 254 of 255 for good.
TEST(MainScreenLook, AFadeBackInEndsAtFullColourWhateverFrameCameBeforeTheEnd)
{
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    QQuickItem* button = lw.item(QStringLiteral("displayButton"));
    ASSERT_NE(button, nullptr);
    // One pixel, chosen before display mode and read again at the end. An average with a tolerance
    // would let a difference of one step through.
    const QPoint probe = buttonGround(lw).center();
    const QRgb lit = lw.w()->grabWindow().pixel(probe);
    ASSERT_EQ(qBlue(lit), 255) << "the display button's ground is the accent at full colour";

    lw.click(QStringLiteral("displayButton"));
    lw.fades->advanceBy(0.6);
    lw.ticks(20);
    lw.click(QStringLiteral("touchButton"));
    ASSERT_TRUE(lw.vc->touchButton_->isHidden());
    // The half-second fade back, drawn at every millisecond of its end.
    lw.fades->advanceBy(0.47);
    // 0.47 s and 40 steps of 1 ms reach 0.51 s, so the steps run over the fade's end at 0.5 s and
    // a little past it.
    for (int ms = 0; ms < 40; ++ms) {
        lw.fades->advanceBy(0.001);
        // The image is dropped; the call is there to make the scene render at this opacity.
        // Without it the frames just before the end would never be drawn.
        lw.w()->grabWindow();
    }
    EXPECT_EQ(button->opacity(), 1);
    const QColor after = lw.w()->grabWindow().pixelColor(probe);
    // name() gives #rrggbb, so the comparison is exact in each colour channel, leaves alpha out
    // and prints readably on failure.
    EXPECT_EQ(after.name().toStdString(), QColor(lit).name().toStdString()) << "the display button shows at full colour";
}

TEST(MainScreenLook, TheGridControlLightsTheSelectedSegment)
{
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    const QColor accent = QColor::fromRgbF(0, 122 / 255.0, 1);
    const QRectF matrix = lw.sceneRect(QStringLiteral("matrix"));
    // A patch near the top-left corner of each segment, clear of its title.
    const auto segment = [&](int i) {
        // With a control 300 wide at x = 0, the patches start at 4, 104 and 204, each 10 wide.
        return QRectF(matrix.left() + matrix.width() * i / 3 + 4, matrix.top() + 3, 10, 5).toAlignedRect();
    };
    const auto lit = [&](const QImage& image, int i) {
        const QColor c = meanColour(image, segment(i));
        // The summed distance separates the accent clearly from neutral colours: white is 255 +
        // 133 + 0 = 388 away.
        return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                   + std::abs(c.blue() - accent.blue())
               < 40;
    };
    // Each pass after the first moves the choice to another segment, so it also shows that the one
    // lit before goes out.
    for (int chosen : {2, 1, 0}) {
        SCOPED_TRACE(chosen);
        lw.clickSegment(QStringLiteral("matrix"), chosen, 3);
        ASSERT_EQ(lw.vc->matrix->selectedSegmentIndex(), chosen);
        const QImage image = lw.w()->grabWindow();
        // All three segments are read from the same image, and exactly the chosen one may be lit.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lit(image, i), i == chosen) << "segment " << i;
    }
}
