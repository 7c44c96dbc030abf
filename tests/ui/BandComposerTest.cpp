#include "BandComposer.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// An opaque tile with a glow-like ramp, black margins and a few bright
// pixels, so every factor of the grid meets many channel values.
QImage tile(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 2; y < h - 3; ++y)
        for (int x = 5 + y % 3; x < w - 4; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3 + seed) % 256, (x * 13 + seed * 5) % 256, (y * 11 + x) % 256));
    return image;
}

// The grid as the window draws it: the small picture repeated over an
// image from its origin.
QImage tiledGrid(const QImage& small, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawTiledPixmap(QRect(QPoint(0, 0), size), QPixmap::fromImage(small));
    return image;
}

} // namespace

// The band composed in one pass has exactly the pixels the renderer draws
// for the backdrop, the opaque tiles over it and the grid over them, and
// leaves everything outside the area as it was.
TEST(BandComposer, DrawsWhatTheRendererDrawsForTilesUnderABlackGrid)
{
    struct Case {
        const char* name;
        const char* grid;
        QSize target;
        QPoint targetAt;   // scene pixel of the target's top-left
        QRect area;        // in the scene
        QPoint gridOrigin; // in the scene
        QColor backdrop;
        bool spans;
    };
    const Case cases[] = {
        {"round grid, whole target", ":/lumino/resources/roundnet.png", {301, 90}, {0, 0}, {0, 0, 301, 90}, {0, 0}, Qt::black, true},
        {"square grid, part of the target", ":/lumino/resources/net.png", {256, 120}, {0, 0}, {13, 7, 199, 101}, {0, 0}, Qt::black, true},
        {"grid off the origin, target in the scene", ":/lumino/resources/roundnet.png", {250, 80}, {40, -30}, {40, -30, 250, 80}, {-3, 5}, Qt::black, true},
        {"without spans", ":/lumino/resources/roundnet.png", {301, 90}, {0, 0}, {1, 1, 299, 88}, {2, 1}, Qt::black, false},
        {"a grid three pixels wide", ":/lumino/resources/mininet.png", {203, 64}, {0, 0}, {0, 0, 203, 64}, {1, 0}, Qt::black, true},
        {"a grid four pixels wide", ":/lumino/resources/miniroundnet.png", {203, 64}, {5, 2}, {5, 2, 203, 64}, {0, 0}, Qt::black, true},
        {"a coloured backdrop", ":/lumino/resources/roundnet.png", {129, 70}, {0, 0}, {0, 0, 129, 70}, {0, 0}, QColor(20, 40, 90), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage small(QString::fromLatin1(c.grid));
        ASSERT_FALSE(small.isNull());
        ASSERT_TRUE(platform::GridMask::onlyDarkens(small));
        const platform::GridMask mask = platform::GridMask::of(small, c.gridOrigin);
        ASSERT_FALSE(mask.isNull());

        // Tiles side by side, cut to different rows, one reaching past each side, one gap.
        QList<platform::BandTile> tiles{
            {tile(70, 60, 1), c.targetAt + QPoint(-20, 4)},
            {tile(90, 50, 2), c.targetAt + QPoint(50, 12)},
            {tile(97, 75, 3), c.targetAt + QPoint(160, -6)},
        };
        QList<platform::InkSpans> spans;
        for (const platform::BandTile& t : tiles)
            spans.append(platform::inkSpans(t.image, c.backdrop));
        if (c.spans) {
            for (int i = 0; i < tiles.size(); ++i)
                tiles[i].spans = &spans[i];
        }

        const QColor untouched(1, 2, 3);
        QImage composed(c.target, QImage::Format_RGB32);
        composed.fill(untouched);
        platform::composeBand(composed, c.targetAt, c.area, tiles, mask, c.backdrop);

        QImage expected(c.target, QImage::Format_RGB32);
        expected.fill(untouched);
        {
            QPainter p(&expected);
            p.translate(-c.targetAt);
            p.setClipRect(c.area);
            p.fillRect(c.area, c.backdrop);
            for (const platform::BandTile& t : tiles)
                p.drawImage(t.at, t.image);
        }
        const QImage ungridded = expected.copy();
        {
            QPainter p(&expected);
            p.translate(-c.targetAt);
            p.setClipRect(c.area);
            const QRect gridArea = c.area.adjusted(-16, -16, 16, 16);
            const QPoint gridStart = gridArea.topLeft() - QPoint(
                ((gridArea.left() - c.gridOrigin.x()) % small.width() + small.width()) % small.width(),
                ((gridArea.top() - c.gridOrigin.y()) % small.height() + small.height()) % small.height());
            p.drawImage(gridStart, tiledGrid(small, gridArea.size() + QSize(16, 16)));
        }
        int differing = 0, lit = 0, darkened = 0;
        for (int y = 0; y < c.target.height(); ++y) {
            for (int x = 0; x < c.target.width(); ++x) {
                differing += composed.pixel(x, y) != expected.pixel(x, y);
                lit += qGray(composed.pixel(x, y)) > 40;
                darkened += composed.pixel(x, y) != ungridded.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
        // The tiles really are there, and the grid really darkened them.
        EXPECT_GT(lit, c.area.width() * c.area.height() / 10);
        EXPECT_GT(darkened, c.area.width() * c.area.height() / 20);
    }
}

// A grid with colour in it is not a plain darkening: it is not composed.
TEST(BandComposer, AColouredGridIsNotTakenForADarkening)
{
    QImage small(4, 4, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    EXPECT_TRUE(platform::GridMask::onlyDarkens(small));
    small.setPixel(1, 2, qRgba(0, 0, 0, 200));
    EXPECT_TRUE(platform::GridMask::onlyDarkens(small));
    small.setPixel(3, 0, qRgba(40, 0, 0, 200));
    EXPECT_FALSE(platform::GridMask::onlyDarkens(small));
    EXPECT_TRUE(platform::GridMask::of(small, {0, 0}).isNull());
}
