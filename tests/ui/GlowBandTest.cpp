/*
 * Checks which window rows a glow band covers and how the band shares them with the grid drawn
 * over it. One test works out the rows from tile pictures alone. The other takes a single band
 * through a sequence of grids and rows, where the result of a step depends on the steps before it,
 * so their order matters.
 */
#include "GlowBand.h"

#include "BandComposer.h"
#include "GridImage.h"

#include <gtest/gtest.h>

using platform::BandRows;
using platform::GlowBand;
using platform::GlowTile;
using platform::GridImage;

namespace {

// A tile picture `height` rows high whose first row is row `top` of the tile.
GlowTile tile(int top, int height)
{
    QImage image(8, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The offset carries the tile row at which the picture starts; the expected band rows depend
    // on it.
    image.setOffset(QPoint(0, top));
    return {image, nullptr};
}

using Rows = QList<std::pair<int, int>>;

} // namespace

TEST(GlowBand, TheBandSpansTheRowsOfEveryTileInTheScene)
{
    struct Case {
        const char* name;
        QHash<int, GlowTile> tiles;
        int originY, pad;
        int top, bottom;
        bool gone;
    };
    // Top is originY plus the smallest first row less the pad, and bottom is originY plus the
    // largest end row less the pad, exclusive. For the two tiles that is 100 + 0 - 12 = 88 and 100
    // + 60 - 12 = 148.
    const Case cases[] = {
        {"one tile", {{0, tile(5, 40)}}, 100, 12, 93, 133, false},
        {"two tiles of other rows", {{0, tile(5, 40)}, {1, tile(0, 60)}}, 100, 12, 88, 148, false},
        {"above the window's top", {{3, tile(0, 30)}}, -50, 0, -50, -20, false},
        {"a picture already in its texture", {{0, tile(5, 40)}, {1, GlowTile()}}, 100, 12, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BandRows rows = platform::bandRows(c.tiles, c.originY, c.pad);
        EXPECT_EQ(rows.imagesGone, c.gone);
        // Once a picture has gone its rows can't be known, so only the flag is checked.
        if (!c.gone) {
            EXPECT_EQ(rows.top, c.top);
            EXPECT_EQ(rows.bottom, c.bottom);
        }
    }
}

TEST(GlowBand, TheGridLeavesOutTheBandsRowsWhileItIsDrawnIntoTheBand)
{
    // The grids and the owner are declared outside the block so that they outlive the band, and
    // its destructor's effect on a grid can be seen.
    GridImage a, b;
    QObject owner;
    {
        GlowBand band(&owner);
        EXPECT_EQ(band.grid(), nullptr);
        EXPECT_FALSE(band.composeWith(nullptr, 0, 0)) << "no grid, as before";

        EXPECT_TRUE(band.composeWith(&a, 100, 300));
        EXPECT_EQ(band.grid(), &a);
        EXPECT_EQ(a.rowsLeftOut(), Rows({{100, 300}}));
        EXPECT_EQ(band.top(), 100);
        EXPECT_EQ(band.bottom(), 300);
        ASSERT_NE(band.mask(), nullptr);
        const auto* mask = band.mask().get();

        EXPECT_FALSE(band.composeWith(&a, 100, 300)) << "nothing changed";
        EXPECT_EQ(band.mask().get(), mask) << "the same grid in the same place keeps its mask";

        EXPECT_TRUE(band.composeWith(&a, 90, 300));
        EXPECT_EQ(a.rowsLeftOut(), Rows({{90, 300}}));

        // Moving the grid changes its mask but not the rows it leaves out, and the return value
        // reports only a change of grid or rows.
        a.setY(4);
        EXPECT_FALSE(band.composeWith(&a, 90, 300)) << "the band's rows are the same";
        EXPECT_NE(band.mask().get(), mask) << "a grid moved is a new mask";

        EXPECT_TRUE(band.composeWith(&b, 90, 300));
        EXPECT_EQ(band.grid(), &b);
        EXPECT_TRUE(a.rowsLeftOut().isEmpty()) << "the first grid has its rows back";
        EXPECT_EQ(b.rowsLeftOut(), Rows({{90, 300}}));

        EXPECT_TRUE(band.composeWith(nullptr, 0, 0));
        EXPECT_EQ(band.grid(), nullptr);
        EXPECT_TRUE(b.rowsLeftOut().isEmpty());
        EXPECT_FALSE(band.composeWith(nullptr, 0, 0));

        EXPECT_TRUE(band.composeWith(&a, 10, 20));
        EXPECT_EQ(a.rowsLeftOut(), Rows({{10, 20}}));
    }
    EXPECT_TRUE(a.rowsLeftOut().isEmpty()) << "a band that goes gives its rows back";
}
