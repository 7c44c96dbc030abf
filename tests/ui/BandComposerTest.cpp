#include "BandComposer.h"

#include <QPainter>
#include <QPixmap>

#include <vector>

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

namespace {

// A glow-like tile in one colour: every intensity of `colour` on black,
// so it has 256 colours, with a gap of black in the middle of each row.
QImage singleColourTile(int w, int h, QColor colour, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 1; y < h - 2; ++y) {
        for (int x = 3 + y % 5; x < w - 2; ++x) {
            if (x > w / 2 - 3 && x < w / 2 + 3)
                continue;
            const int a = (x * 5 + y * 9 + seed) % 256;
            image.setPixel(x, y, qRgb(colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255));
        }
    }
    image.setOffset(QPoint(0, seed));
    return image;
}

} // namespace

// A tile of at most 256 colours kept a byte per pixel draws the same band,
// pixel for pixel, as the full-colour tile it came from; one of more
// colours stays as it was.
TEST(BandComposer, APalettedTileDrawsWhatItsFullColourTileDraws)
{
    struct Case {
        const char* name;
        const char* grid;
        QColor colour;
        QColor backdrop;
        bool spans;
        int width; // of the tiles, so that rows end off and on eight pixels
    };
    const Case cases[] = {
        {"red under the round grid", ":/lumino/resources/roundnet.png", QColor(255, 0, 0), Qt::black, true, 97},
        {"cyan under the square grid", ":/lumino/resources/net.png", QColor(0, 200, 255), Qt::black, true, 96},
        {"without spans, a narrow grid", ":/lumino/resources/mininet.png", QColor(250, 120, 30), Qt::black, false, 61},
        {"a coloured backdrop", ":/lumino/resources/miniroundnet.png", QColor(90, 255, 90), QColor(20, 40, 90), true, 133},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage small(QString::fromLatin1(c.grid));
        ASSERT_FALSE(small.isNull());
        const platform::GridMask mask = platform::GridMask::of(small, {1, 2});
        ASSERT_FALSE(mask.isNull());
        QList<platform::BandTile> full{
            {singleColourTile(c.width, 60, c.colour, 1), {-15, 3}},
            {singleColourTile(c.width, 45, c.colour, 7), {c.width - 15, 10}},
            {singleColourTile(c.width, 70, c.colour, 3), {2 * c.width + 4, -4}},
        };
        QList<platform::BandTile> paletted = full;
        for (platform::BandTile& t : paletted) {
            t.image = platform::paletted(t.image);
            ASSERT_EQ(t.image.format(), QImage::Format_Indexed8);
        }
        QList<platform::InkSpans> fullSpans, palettedSpans;
        for (int i = 0; i < full.size(); ++i) {
            fullSpans.append(platform::inkSpans(full[i].image, c.backdrop));
            palettedSpans.append(platform::inkSpans(paletted[i].image, c.backdrop));
            EXPECT_EQ(palettedSpans[i], fullSpans[i]);
            EXPECT_EQ(paletted[i].image.offset(), full[i].image.offset());
            for (int y = 0; y < full[i].image.height(); ++y)
                for (int x = 0; x < full[i].image.width(); ++x)
                    ASSERT_EQ(paletted[i].image.pixel(x, y), full[i].image.pixel(x, y));
        }
        if (c.spans) {
            for (int i = 0; i < full.size(); ++i) {
                full[i].spans = &fullSpans[i];
                paletted[i].spans = &palettedSpans[i];
            }
        }
        const QSize size(3 * c.width + 20, 80);
        const QRect area(0, 0, size.width() - 3, size.height());
        QImage expected(size, QImage::Format_RGB32), composed(size, QImage::Format_RGB32);
        expected.fill(QColor(1, 2, 3));
        composed.fill(QColor(1, 2, 3));
        platform::composeBand(expected, {0, 0}, area, full, mask, c.backdrop);
        platform::composeBand(composed, {0, 0}, area, paletted, mask, c.backdrop);
        int differing = 0, lit = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                differing += composed.pixel(x, y) != expected.pixel(x, y);
                lit += qGray(composed.pixel(x, y)) > 40;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, size.width() * size.height() / 10); // the tiles really are there
    }

    // 257 colours do not fit a byte.
    QImage many(300, 2, QImage::Format_RGB32);
    many.fill(Qt::black);
    for (int x = 0; x < 257; ++x)
        many.setPixel(x, 1, qRgb(x % 256, x / 256, 0));
    EXPECT_EQ(platform::paletted(many).format(), QImage::Format_RGB32);
    many.setPixel(256, 1, qRgb(0, 0, 0));
    EXPECT_EQ(platform::paletted(many).format(), QImage::Format_Indexed8);
}

// Rows of each length through the paletted path give what the full-colour
// path gives for the same colours, whether the grid repeats every eight
// pixels or not, and with runs of the black index (taken as black without
// the arithmetic) among other colours.
TEST(BandComposer, AnIndexedRowIsScaledLikeAFullColourRow)
{
    constexpr int kBlack = 9;
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(0xff000000u | quint32(i * 0x010203 * 7 + 11));
    table[kBlack] = 0xff000000u;
    const platform::Palette palette(table, 0);
    constexpr int kLength = 300;
    std::vector<uchar> indices(kLength);
    std::vector<quint32> colours(kLength), mask(kLength);
    for (int i = 0; i < kLength; ++i) {
        // Black from 16 to 40, from 67 to 99 with a lit pixel at 83, and
        // from 128 to 192 (a whole stretch of 64).
        const bool dark = (i >= 16 && i < 40) || (i >= 67 && i < 100 && i != 83) || (i >= 128 && i < 192);
        indices[size_t(i)] = dark ? uchar(kBlack) : uchar(i * 37 + 5);
        colours[size_t(i)] = table[indices[size_t(i)]];
    }
    for (bool period8 : {false, true}) {
        for (int i = 0; i < kLength; ++i)
            mask[size_t(i)] = quint32(period8 ? (i % 8) * 31 : (i * 53) % 256) * 0x01010101u;
        for (int n : {0, 1, 7, 8, 9, 16, 23, 64, 65, 70, 99, 150, 192, 255, 300}) {
            for (int black : {-1, kBlack}) {
                SCOPED_TRACE(testing::Message() << n << " pixels, black index " << black);
                std::vector<quint32> expected(kLength, 7u), got(kLength, 7u);
                platform::multiplyRow(colours.data(), mask.data(), expected.data(), n, period8);
                platform::multiplyIndexedRow(indices.data(), palette, mask.data(), got.data(), n, period8, black);
                EXPECT_EQ(got, expected);
            }
        }
    }
}

// Processors without AVX-512 or AVX2 multiply with AVX2, SSE2 or portable
// code: every kernel this processor runs gives the pixels the portable one
// gives, for full-colour and paletted rows of each length (indices above and
// below 128 among them), with and without a grid repeating every eight pixels.
TEST(BandComposer, EveryRowKernelGivesThePortablePixels)
{
    using platform::RowKernel;
    constexpr int kLength = 261;
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(0xff000000u | quint32((i * 2654435761u) & 0xffffffu));
    table[0] = 0xff000000u;
    const platform::Palette palette(table, 0);
    std::vector<uchar> indices(kLength);
    std::vector<quint32> colours(kLength), mask(kLength);
    for (int i = 0; i < kLength; ++i) {
        indices[size_t(i)] = i % 11 < 4 ? 0 : uchar((i * 97 + 3) % 256);
        colours[size_t(i)] = table[indices[size_t(i)]] ^ quint32(i * 0x00010307);
    }
    for (bool period8 : {false, true}) {
        for (int i = 0; i < kLength; ++i)
            mask[size_t(i)] = quint32(period8 ? (i % 8) * 36 + 3 : (i * 89) % 256) * 0x01010101u;
        for (int n : {0, 1, 3, 4, 5, 8, 15, 31, 64, 65, 131, 191, 261}) {
            std::vector<quint32> portable(kLength, 7u), portableIndexed(kLength, 7u);
            platform::multiplyRow(colours.data(), mask.data(), portable.data(), n, period8, RowKernel::Portable);
            platform::multiplyIndexedRow(indices.data(), palette, mask.data(), portableIndexed.data(), n, period8, 0,
                                         RowKernel::Portable);
            for (RowKernel kernel : {RowKernel::Best, RowKernel::Avx2, RowKernel::Sse2}) {
                if (!platform::runsNatively(kernel))
                    continue;
                SCOPED_TRACE(testing::Message() << n << " pixels, kernel " << int(kernel) << ", period8 " << period8);
                std::vector<quint32> got(kLength, 7u), gotIndexed(kLength, 7u);
                platform::multiplyRow(colours.data(), mask.data(), got.data(), n, period8, kernel);
                platform::multiplyIndexedRow(indices.data(), palette, mask.data(), gotIndexed.data(), n, period8, 0,
                                             kernel);
                EXPECT_EQ(got, portable);
                EXPECT_EQ(gotIndexed, portableIndexed);
            }
        }
    }
}

namespace {

// A text and its glow in one colour whose channels are not all 0 or 255 (the
// sign's default pink): the smoothed edges over the glow mix more than 256 colours.
QImage textOverGlow(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(w / 2.0, h / 2.0, w / 2.0);
    glow.setColorAt(0, colour);
    glow.setColorAt(1, Qt::black);
    p.fillRect(image.rect(), glow);
    p.setPen(colour);
    QFont font;
    font.setPixelSize(h * 2 / 3);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Sog&O"));
    p.setBrush(colour);
    p.drawEllipse(QRectF(3.3, 2.7, h * 0.6, h * 0.55)); // smoothed edges whatever the font
    return image;
}

} // namespace

// A tile of more colours than a byte holds is paletted with the pixels its
// table leaves out kept aside: it holds the same pixels, and draws the same
// band, pixel for pixel, as the full-colour tile, cut at any column; a tile
// with too many of its own colours stays full colour.
TEST(BandComposer, ATileOfManyColoursIsPalettedWithItsOtherPixelsAside)
{
    const QImage small(QStringLiteral(":/lumino/resources/miniroundnet.png"));
    ASSERT_FALSE(small.isNull());
    const platform::GridMask mask = platform::GridMask::of(small, {1, 2});
    ASSERT_FALSE(mask.isNull());
    const QColor pink = QColor::fromHsvF(325 / 359.0, 1, 1);
    QList<platform::BandTile> full{{textOverGlow(157, 70, pink), {-9, 3}}, {textOverGlow(203, 64, pink), {148, 9}}};
    full[1].image.setOffset(QPoint(0, 6));
    ASSERT_EQ(platform::paletted(full[0].image).format(), QImage::Format_RGB32) << "more than 256 colours";
    QList<platform::BandTile> paletted = full;
    for (platform::BandTile& t : paletted) {
        t.image = platform::paletted(t.image, &t.escapes);
        ASSERT_EQ(t.image.format(), QImage::Format_Indexed8);
        ASSERT_NE(t.escapes, nullptr);
        EXPECT_GT(t.escapes->x.size(), 0u);
    }
    for (int i = 0; i < full.size(); ++i) {
        EXPECT_EQ(paletted[i].image.offset(), full[i].image.offset());
        EXPECT_EQ(platform::fullColour(paletted[i].image, paletted[i].escapes.get()), full[i].image);
    }
    QList<platform::InkSpans> fullSpans, palettedSpans;
    for (int i = 0; i < full.size(); ++i) {
        fullSpans.append(platform::inkSpans(full[i].image, Qt::black));
        palettedSpans.append(platform::inkSpans(paletted[i].image, Qt::black));
        EXPECT_EQ(palettedSpans[i], fullSpans[i]);
    }
    for (const bool spans : {false, true}) {
        for (int i = 0; i < full.size(); ++i) {
            full[i].spans = spans ? &fullSpans[i] : nullptr;
            paletted[i].spans = spans ? &palettedSpans[i] : nullptr;
        }
        for (const QRect area : {QRect(0, 0, 357, 80), QRect(13, 5, 200, 60), QRect(150, 0, 37, 80)}) {
            SCOPED_TRACE(testing::Message() << "spans " << spans << ", area x " << area.x() << " w " << area.width());
            QImage expected(360, 80, QImage::Format_RGB32), composed(360, 80, QImage::Format_RGB32);
            expected.fill(QColor(1, 2, 3));
            composed.fill(QColor(1, 2, 3));
            platform::composeBand(expected, {0, 0}, area, full, mask, Qt::black);
            platform::composeBand(composed, {0, 0}, area, paletted, mask, Qt::black);
            int differing = 0, lit = 0;
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    differing += composed.pixel(x, y) != expected.pixel(x, y);
                    lit += qGray(composed.pixel(x, y)) > 40;
                }
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(lit, 200);
        }
    }

    // Noise: most pixels would be left out, so the tile is kept as it is.
    QImage noise(100, 40, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 13 + y * 71) % 256, (x * y) % 256));
    std::shared_ptr<const platform::PaletteEscapes> escapes;
    EXPECT_EQ(platform::paletted(noise, &escapes).format(), QImage::Format_RGB32);
    EXPECT_EQ(escapes, nullptr);
}
