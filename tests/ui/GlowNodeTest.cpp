#include "GlowNode.h"

#include "GlowBand.h"
#include "GridImage.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::GlowBand;
using platform::GlowNode;
using platform::GlowTile;

namespace {

constexpr int kPad = 12;

// An item that draws `tiles` through a GlowNode, as a glow does.
class TilesItem : public QQuickItem {
public:
    TilesItem() { setFlag(ItemHasContents); }
    QHash<int, GlowTile> tiles;
    double shift = 0;
    bool dirty = true;
    bool keepImages = false;
    const GlowBand* band = nullptr; // drawn as a band with its grid, when set
    double offset = 0;             // of the text, in the band
    int nodes = -1;
    bool showsBand = false;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = old ? static_cast<GlowNode*>(old) : new GlowNode;
        if (band) {
            node->showBand(window(), mapToScene(QPointF(0, 0)), offset, tiles, kPad, *band, Qt::black);
        } else {
            node->showTiles(shift);
            if (dirty)
                node->updateTiles(window(), tiles, kPad, mapToScene(QPointF(0, 0)).y(), keepImages);
            dirty = false;
        }
        nodes = node->tileNodes();
        showsBand = node->showsBand();
        return node;
    }
};

// A tile's picture: 1024 columns of `colour`, 40 rows from row 10 of the tile.
GlowTile tile(QColor colour)
{
    QImage image(1024, 40, QImage::Format_RGB32);
    image.fill(colour);
    image.setOffset(QPoint(0, 10));
    return {image, nullptr};
}

struct Window {
    QQuickWindow window;
    TilesItem item;
    Window()
    {
        window.setColor(Qt::black);
        window.resize(1400, 120);
        item.setParentItem(window.contentItem());
        item.setPosition(QPointF(0, 20));
        item.setSize(QSizeF(1400, 60));
        item.tiles = {{0, tile(Qt::red)}, {1, tile(Qt::green)}};
        window.show();
    }
    QImage grab()
    {
        item.update();
        return window.grabWindow().convertToFormat(QImage::Format_RGB32);
    }
};

struct Pixel {
    int x, y;
    QRgb colour;
};
void expectPixels(const QImage& shown, std::initializer_list<Pixel> pixels)
{
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(shown.pixel(p.x, p.y), p.colour);
    }
}

constexpr QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlack = 0xff000000;

} // namespace

// Tile i starts at i * 1024 less the pad, its first row at the item's top
// plus the tile's own offset less the pad; the whole row of tiles is moved
// by the shift.
TEST(GlowNode, EachTileIsANodeWhereItsIndexAndPadPutIt)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QImage shown = w.grab();
    EXPECT_EQ(w.item.nodes, 2);
    expectPixels(shown, {{0, 18, kRed}, {1011, 57, kRed}, {1012, 18, kGreen}, {1399, 57, kGreen},
                         {500, 17, kBlack}, {500, 58, kBlack}});
    EXPECT_TRUE(w.item.tiles[0].image.isNull()) << "the texture holds it now";
    EXPECT_TRUE(w.item.tiles[1].image.isNull());

    w.item.shift = 20;
    shown = w.grab();
    expectPixels(shown, {{7, 30, kBlack}, {8, 30, kRed}, {1031, 30, kRed}, {1032, 30, kGreen}});

    w.item.tiles.remove(0);
    w.item.dirty = true;
    shown = w.grab();
    EXPECT_EQ(w.item.nodes, 1);
    expectPixels(shown, {{500, 30, kBlack}, {1031, 30, kBlack}, {1032, 30, kGreen}});
}

TEST(GlowNode, PicturesStayWithTheTilesWhenAskedTo)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Window w;
    w.item.keepImages = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const QImage shown = w.grab();
    expectPixels(shown, {{0, 18, kRed}, {1012, 18, kGreen}});
    EXPECT_FALSE(w.item.tiles[0].image.isNull());
    EXPECT_FALSE(w.item.tiles[1].image.isNull());
}

// With a grid of one black and one clear column, the band shows every other
// column of the tiles, only in the band's rows, in place of the tiles' nodes.
TEST(GlowNode, TheBandIsTheTilesWithTheGridOverThemInItsRows)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage stripes(2, 1, QImage::Format_ARGB32);
    stripes.setPixel(0, 0, qRgba(0, 0, 0, 255));
    stripes.setPixel(1, 0, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(stripes.save(dir.filePath(QStringLiteral("grid.png"))));
    platform::GridImage grid;
    grid.setSource(dir.filePath(QStringLiteral("grid.png")));
    ASSERT_FALSE(grid.tile().isNull());

    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    w.grab();
    ASSERT_EQ(w.item.nodes, 2);
    w.item.tiles = {{0, tile(Qt::red)}, {1, tile(Qt::green)}}; // the pictures again, kept for the band
    QObject owner;
    GlowBand band(&owner);
    ASSERT_TRUE(band.composeWith(&grid, 18, 48)); // the tiles' first 30 rows
    w.item.band = &band;
    w.item.offset = 3.4; // to the nearest whole pixel: 3
    const QImage shown = w.grab();
    EXPECT_EQ(w.item.nodes, 0);
    EXPECT_TRUE(w.item.showsBand);
    expectPixels(shown, {{2, 30, kBlack}, {3, 30, kRed}, {1013, 30, kRed}, {1014, 30, kBlack},
                         {1015, 30, kGreen}, {1016, 30, kBlack}, {1015, 18, kGreen}, {1015, 47, kGreen},
                         {1015, 48, kBlack}, {1015, 17, kBlack}});
}
