#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include "GlowText.h"
#include "GlowTilePainter.h"
#include "GridImage.h"
#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// 300 characters: wider than a texture may be.
const QString kLongText = QStringLiteral("Lumino scrolls on ").repeated(20).left(300);

const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);
const QColor kBlue = QColor::fromHsvF(235 / 359.0, 1, 1);

// The real window on the offscreen platform, in display mode.
struct DisplayWindow {
    DisplayWindow() : window(*screen.platform.services, screen.screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn)
    {
        screen.load();
        vc = screen.controller;
        vc->textSpeed->userSetValue(4);
        vc->textSpeed2->userSetValue(4);
        loaded = window.load();
    }
    QQuickItem* item(const QString& name) const { return findItem(window.window()->contentItem(), named(name)); }
    // Shows the window at `size`, the whole screen that display mode fills.
    bool showAt(QSize size)
    {
        QQuickWindow* w = window.window();
        w->resize(size);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        screen.platform.fullScreen.fullBounds = QSizeF(size);
        shownSize = size;
        return true;
    }
    // Line 1 holds `text` in the sign's pink, under the round grid.
    void setLineOne(const QString& text)
    {
        vc->matrix->setSelectedSegmentIndex(1);
        vc->subScrollingLabel->setText(text);
        vc->subScrollingLabel->setTextColor(kPink);
        vc->subScrollingLabel->sizeToFit();
    }
    // A click on DISPLAY; then, past the start pause, until line 1 is a
    // third of the way into the window and the sign has faded wholly in,
    // and a tick at full opacity.
    void showLineOneOnTheSign()
    {
        QQuickItem* button = item(QStringLiteral("displayButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(window.window(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        ticks(70);
        for (int i = 0; i < 2000 && vc->scrollingLabel->x() > shownSize.width() / 3; ++i)
            ticks(1);
        QQuickItem* sign = item(QStringLiteral("touchButton"));
        ASSERT_NE(sign, nullptr);
        ASSERT_TRUE(sign->isVisible()) << "in display mode";
        ASSERT_TRUE(QTest::qWaitFor([&] { return sign->opacity() == 1.0; }, 5000));
        ticks(1);
    }
    // Whether `glow` comes to have every tile of its plan drawn, opaque or
    // with alpha as asked, and the text where the last tick put it.
    static bool drawsAs(platform::GlowText* glow, bool opaque)
    {
        return QTest::qWaitFor(
            [&] {
                return glow->tilesKept() > 0 && glow->drawsOpaque() == opaque && glow->tilesCurrent() && !glow->moving();
            },
            10000);
    }
    QImage grab()
    {
        QCoreApplication::processEvents();
        return window.window()->grabWindow();
    }
    // The window once `glow` has drawn each of its tiles afresh: for a
    // backdrop with alpha and back for the black one.
    QImage drawnAfresh(platform::GlowText* glow)
    {
        for (const QColor backdrop : {QColor(Qt::transparent), QColor(Qt::black)}) {
            glow->setBackdrop(backdrop);
            EXPECT_TRUE(drawsAs(glow, backdrop.alpha() == 255)) << "backdrop alpha " << backdrop.alpha();
        }
        return grab();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            screen.platform.clock().advanceBy(10ms);
    }
    MainScreenHarness screen;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    lumino::ViewController* vc = nullptr;
    bool loaded = false;
    QSize shownSize;
};

// What of a label's colour the window shows in `area`: pixels of the text
// itself, and pixels of the glow (the same hue, dimmer), with the rows
// where each begins and ends.
struct Seen {
    int text = 0, glow = 0;
    int textTop = 1 << 30, textBottom = -1, glowTop = 1 << 30, glowBottom = -1;
};

Seen look(const QImage& image, const QRect& area, const QColor& colour)
{
    Seen s;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue());
            if (d < 60) {
                ++s.text;
                s.textTop = std::min(s.textTop, y);
                s.textBottom = std::max(s.textBottom, y);
                continue;
            }
            // The glow over black: the text colour scaled down.
            const double v = c.valueF();
            if (v < 0.03 || v > 0.85 || c.hsvSaturationF() < 0.6)
                continue;
            const int hueGap = std::abs(c.hsvHue() - colour.hsvHue());
            if (std::min(hueGap, 360 - hueGap) > 12)
                continue;
            ++s.glow;
            s.glowTop = std::min(s.glowTop, y);
            s.glowBottom = std::max(s.glowBottom, y);
        }
    }
    return s;
}

} // namespace

TEST(DisplayWindow, LabelsDrawInTheirFontFrameAndGlowForShortAndLongTexts)
{
    struct Case {
        const char* name;
        QSize window;
        QString text1, text2;
        double font;
    };
    const Case cases[] = {
        {"short, one line, wide", {896, 414}, QStringLiteral("Hello"), QString(), 400},
        {"long, one line, not wide", {1024, 768}, kLongText, QString(), 350},
        {"short, two lines, wide", {896, 414}, QStringLiteral("Hello"), QStringLiteral("World"), 180},
        {"long, two lines, not wide", {1024, 768}, kLongText, kLongText, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayWindow w;
        ASSERT_TRUE(w.loaded);
        QQuickWindow* window = w.window.window();
        ASSERT_TRUE(w.showAt(c.window));
        ASSERT_EQ(w.screen.platform.device->screenBounds(), QSizeF(c.window));

        struct Line {
            platform::Label* preview;
            platform::Label* display;
            QString text;
            QColor colour;
        };
        QList<Line> lines{{w.vc->subScrollingLabel, w.vc->scrollingLabel, c.text1, kPink}};
        if (!c.text2.isEmpty())
            lines.append({w.vc->subScrollingLabel2, w.vc->scrollingLabel2, c.text2, kBlue});
        for (const Line& l : lines) {
            l.preview->setText(l.text);
            l.preview->setTextColor(l.colour);
            l.preview->sizeToFit();
        }
        w.vc->displayButton(nullptr);
        // Past the start pause, until the text is well on screen.
        w.ticks(70);
        const auto onScreen = [&] {
            for (const Line& l : lines)
                if (l.display->x() > c.window.width() - 400)
                    return false;
            return true;
        };
        for (int i = 0; i < 2000 && !onScreen(); ++i)
            w.ticks(1);
        ASSERT_TRUE(onScreen());
        // The other views fade out in real time; the tiles come from a worker.
        QQuickItem* faded = w.item(QStringLiteral("displayButton"));
        ASSERT_NE(faded, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return faded->opacity() == 0; }, 5000));

        const QImage image = [&] {
            for (const Line& l : lines) {
                auto* glow = qobject_cast<platform::GlowText*>(w.item(l.display->objectName() + QStringLiteral("Glow")));
                // Every tile of the current plan: the fade's end redraws them opaque.
                EXPECT_TRUE(glow && QTest::qWaitFor([&] { return glow->tilesKept() > 0 && glow->tilesCurrent(); }, 5000));
            }
            return window->grabWindow(); // draws a frame of the scene as it is now
        }();
        ASSERT_FALSE(image.isNull());

        for (const Line& l : lines) {
            const QString name = l.display->objectName();
            SCOPED_TRACE(name.toStdString());
            QQuickItem* item = w.item(name);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(QRectF(item->x(), item->y(), item->width(), item->height()), l.display->frame());
            auto* glow = qobject_cast<platform::GlowText*>(w.item(name + QStringLiteral("Glow")));
            ASSERT_NE(glow, nullptr);
            EXPECT_EQ(QSizeF(glow->width(), glow->height()), l.display->frame().size());
            EXPECT_EQ(glow->text(), l.text);
            EXPECT_EQ(glow->fontFamily(), QStringLiteral("Verdana"));
            EXPECT_EQ(glow->fontSize(), c.font);
            EXPECT_EQ(glow->color(), l.colour);
            EXPECT_EQ(glow->glowColor(), l.colour);
            EXPECT_EQ(glow->glowRadius(), 22);
            EXPECT_EQ(glow->glowOpacity(), 0.9);
            // Only the tiles on screen and their neighbours are kept.
            EXPECT_GT(glow->tilesRendered(), 0);
            EXPECT_LE(glow->tilesKept(), c.window.width() / 1024 + 3);
            if (l.text == kLongText)
                EXPECT_GT(glow->textWidth(), 16384) << "wider than a texture may be";

            // The pixels: the text in its colour and, around it, its glow.
            const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRect area = scene.toAlignedRect().adjusted(0, -30, 0, 30);
            const Seen seen = look(image, area, l.colour);
            EXPECT_GT(seen.text, 200);
            EXPECT_GT(seen.glow, seen.text / 4) << "text " << seen.text << ", glow " << seen.glow;
            EXPECT_LT(seen.glowTop, seen.textTop - 4) << "the glow reaches above the text";
            EXPECT_GT(seen.glowBottom, seen.textBottom + 4) << "and below it";
        }
    }
}

namespace {

// The largest difference of any colour channel between two pictures, and
// how many pixels differ at all.
std::pair<int, int> difference(const QImage& a, const QImage& b)
{
    int most = 0, pixels = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            most = std::max(most, d);
            pixels += d > 0;
        }
    }
    return {most, pixels};
}

} // namespace

// On the sign's black backdrop a glow alone in its band is drawn in tiles
// without alpha (the renderer copies them instead of clearing and blending),
// and the window shows the same pixels as with tiles that keep their alpha.
// Where two glows meet, or while the sign fades, the tiles keep their alpha.
// A single-coloured glow's tiles are paletted, whatever its colour.
TEST(DisplayWindow, ATileDrawnInStripsOfRowsIsTheTileDrawnWhole)
{
    // Strips of one row, of an odd height and of the whole tile: the seams between strips must not show.
    DisplayWindow w;
    ASSERT_TRUE(w.loaded);
    ASSERT_TRUE(w.showAt({1024, 768}));
    w.setLineOne(QStringLiteral("Sog&O gly"));
    ASSERT_NO_FATAL_FAILURE(w.showLineOneOnTheSign());
    auto* g = qobject_cast<platform::GlowText*>(w.item(QStringLiteral("scrollingLabelGlow")));
    ASSERT_NE(g, nullptr);
    // Each height drawn afresh.
    const auto drawnWith = [&](int rows) {
        platform::GlowText::setStripRows(rows);
        return w.drawnAfresh(g);
    };
    const QImage whole = drawnWith(1 << 20);
    EXPECT_GT(look(whole, whole.rect(), w.vc->scrollingLabel->textColor()).text, 100);
    for (const int rows : {1, 37, 256}) {
        SCOPED_TRACE(testing::Message() << rows << " rows at a time");
        const QImage strips = drawnWith(rows);
        ASSERT_EQ(strips.size(), whole.size());
        const auto [most, pixels] = difference(strips, whole);
        EXPECT_EQ(most, 0) << pixels << " pixels differ";
    }
    platform::GlowText::setStripRows(256);
}

// A tile draws only the rows its glyphs' boxes and their glow can reach; the
// window shows what the whole padded tile drawn shows, for text with and
// without descenders, emoji, and a glow whose reach is wider than the blank rows.
TEST(DisplayWindow, ATileDrawnOnlyWhereItsGlyphsReachIsTheTileDrawnWhole)
{
    struct Case {
        const char* name;
        QString text;
        double glowRadius; // the sign's own unless given
    };
    const Case cases[] = {
        {"descenders and capitals", QStringLiteral("Sog&O gly"), 0},
        {"capitals only, the glow's reach past the descent", QStringLiteral("HELLO LUMINO"), 0},
        {"a glow as wide as the line is high", QStringLiteral("Sog&O gly"), 60},
        {"no glow", QStringLiteral("Sog&O gly"), -1},
        {"emoji", QString::fromUtf8("Hi \U0001F600\U0001F389 there"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayWindow w;
        ASSERT_TRUE(w.loaded);
        ASSERT_TRUE(w.showAt({1024, 768}));
        w.setLineOne(c.text);
        ASSERT_NO_FATAL_FAILURE(w.showLineOneOnTheSign());
        auto* g = qobject_cast<platform::GlowText*>(w.item(QStringLiteral("scrollingLabelGlow")));
        ASSERT_NE(g, nullptr);
        if (c.glowRadius > 0)
            g->setGlowRadius(c.glowRadius);
        else if (c.glowRadius < 0)
            g->setGlowOpacity(0);
        // Each way drawn afresh.
        const auto drawn = [&](bool narrowed) {
            platform::setGlowRowsNarrowed(narrowed);
            return w.drawnAfresh(g);
        };
        const QImage whole = drawn(false);
        const Seen seen = look(whole, whole.rect(), w.vc->scrollingLabel->textColor());
        EXPECT_GT(seen.text, 100);
        if (c.glowRadius >= 0)
            EXPECT_GT(seen.glow, 100);
        const QImage narrowed = drawn(true);
        ASSERT_EQ(narrowed.size(), whole.size());
        const auto [most, pixels] = difference(narrowed, whole);
        EXPECT_EQ(most, 0) << pixels << " pixels differ";
    }
    platform::setGlowRowsNarrowed(true);
}

TEST(DisplayWindow, AGlowAloneOnTheBackdropDrawsOpaqueTilesWithTheSamePixels)
{
    struct Case {
        const char* name;
        QSize window;
        QString text1, text2;
        bool opaque; // the lines' glows do not meet
        int grid;    // none, round, square
        QColor colour = {}; // line 1's, when given
    };
    const Case cases[] = {
        {"one line, wide, round grid", {896, 414}, QStringLiteral("Hello"), QString(), true, 1},
        {"one line in the default pink, round grid", {1024, 768}, QStringLiteral("Sog&O"), QString(), true, 1,
         QColor::fromHsvF(325 / 359.0, 1, 1)},
        {"long line, not wide, no grid", {1024, 768}, kLongText, QString(), true, 0},
        {"emoji line, square grid", {1024, 768}, QString::fromUtf8("Hi 😀🎉 there"), QString(), true, 2},
        {"two lines far apart", {1024, 768}, QStringLiteral("Hello"), QStringLiteral("World"), true, 1},
        {"two lines whose glows meet", {896, 414}, QStringLiteral("Hello"), QStringLiteral("World"), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayWindow w;
        ASSERT_TRUE(w.loaded);
        ASSERT_TRUE(w.showAt(c.window));
        w.vc->matrix->setSelectedSegmentIndex(c.grid);
        QList<platform::Label*> previews{w.vc->subScrollingLabel};
        w.vc->subScrollingLabel->setText(c.text1);
        w.vc->subScrollingLabel2->setText(c.text2);
        if (c.colour.isValid())
            w.vc->subScrollingLabel->setTextColor(c.colour);
        if (!c.text2.isEmpty())
            previews.append(w.vc->subScrollingLabel2);
        for (platform::Label* p : previews)
            p->sizeToFit();
        ASSERT_NO_FATAL_FAILURE(w.showLineOneOnTheSign());
        QQuickItem* sign = w.item(QStringLiteral("touchButton"));
        ASSERT_NE(sign, nullptr);

        QList<platform::GlowText*> glows;
        for (const char* name : {"scrollingLabelGlow", "scrollingLabel2Glow"}) {
            auto* g = qobject_cast<platform::GlowText*>(w.item(QString::fromLatin1(name)));
            ASSERT_NE(g, nullptr);
            if (!g->text().isEmpty())
                glows.append(g);
        }
        ASSERT_EQ(glows.size(), c.text2.isEmpty() ? 1 : 2);
        const auto drawn = [&](bool opaque) {
            for (platform::GlowText* g : glows) {
                // Each tile redrawn the new way before the picture is taken,
                // and the text where the last tick put it, so both pictures show it at one place.
                EXPECT_TRUE(DisplayWindow::drawsAs(g, opaque))
                    << g->objectName().toStdString() << " draws opaque: " << g->drawsOpaque();
            }
            return w.grab();
        };
        const QImage shown = drawn(c.opaque);
        for (platform::GlowText* g : glows) {
            EXPECT_EQ(g->backdrop(), QColor(Qt::black));
            // Opaque under a grid, the band is drawn in one pass with the grid over it.
            EXPECT_EQ(g->composesGrid(), c.opaque && c.grid != 0) << g->objectName().toStdString();
            // A text and its glow in one colour (even one whose smoothed edges
            // mix more than 256, as the default pink's do) are a byte per pixel
            // for the band to read.
            if (g->composesGrid() && !g->text().contains(QString::fromUtf8("😀"))) {
                EXPECT_EQ(g->tilesPaletted(), g->tilesKept()) << g->objectName().toStdString();
            }
        }

        // The same scene with tiles that keep their alpha everywhere.
        for (platform::GlowText* g : glows)
            g->setBackdrop(Qt::transparent);
        const QImage blended = drawn(false);
        for (platform::GlowText* g : glows)
            EXPECT_FALSE(g->composesGrid()) << "tiles with alpha are drawn by the renderer";
        ASSERT_EQ(shown.size(), blended.size());
        const auto [most, pixels] = difference(shown, blended);
        EXPECT_LE(most, 1) << pixels << " pixels differ";
        // And the glow really is on the screen in both.
        EXPECT_GT(look(blended, blended.rect(), w.vc->scrollingLabel->textColor()).text, 100);

        if (c.opaque) {
            // While the sign fades, what shows through is not the black alone.
            for (platform::GlowText* g : glows)
                g->setBackdrop(Qt::black);
            drawn(true);
            sign->setOpacity(0.5);
            for (platform::GlowText* g : glows)
                EXPECT_FALSE(g->drawsOpaque());
            sign->setOpacity(1);
            for (platform::GlowText* g : glows)
                EXPECT_TRUE(g->drawsOpaque());
        }
    }
}

// The sign has a round and a square grid, one shown: only the shown one
// makes its screen-sized picture (the other would hold megabytes for
// nothing).
TEST(DisplayWindow, OnlyTheShownGridMakesItsScreenSizedPicture)
{
    for (const int grid : {1, 2}) {
        SCOPED_TRACE(grid);
        DisplayWindow w;
        ASSERT_TRUE(w.loaded);
        QQuickWindow* window = w.window.window();
        const QSize size(1024, 768);
        ASSERT_TRUE(w.showAt(size));
        w.vc->matrix->setSelectedSegmentIndex(grid);
        w.vc->subScrollingLabel->setText(QStringLiteral("Hello"));
        w.vc->subScrollingLabel->sizeToFit();
        w.vc->displayButton(nullptr);
        const auto gridIn = [&](const char* name) {
            return qobject_cast<platform::GridImage*>(findItem(
                w.item(QString::fromLatin1(name)), [](QQuickItem* i) { return qobject_cast<platform::GridImage*>(i); }));
        };
        platform::GridImage* round = gridIn("roundnet");
        platform::GridImage* square = gridIn("net");
        ASSERT_NE(round, nullptr);
        ASSERT_NE(square, nullptr);
        platform::GridImage* shown = grid == 1 ? round : square;
        platform::GridImage* hidden = grid == 1 ? square : round;
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(shown->imageSize(), size);
        EXPECT_TRUE(hidden->imageSize().isEmpty()) << "a hidden grid keeps no picture";
    }
}
