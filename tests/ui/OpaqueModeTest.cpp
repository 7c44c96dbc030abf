/*
 * Checks, with tables of made-up scenes, the decisions that let a glow and the grid over it be
 * drawn the cheaper, opaque way. One function turns an item and its radius into a band of rows,
 * the next compares such bands to decide whether tiles may be opaque, and the last picks the grid
 * to compose with them. Each is called by itself on plain values, so no window is opened and no
 * test depends on another. The rows that expect a refusal differ from an accepted one in a single
 * respect, so a failure points at one condition.
 */
#include "OpaqueMode.h"

#include <gtest/gtest.h>

#include <QRectF>

using platform::ComposeScene;
using platform::GridOverGlow;
using platform::OpaqueScene;
using platform::RowBand;

TEST(OpaqueMode, AGlowsBandReachesThreeRadiiRoundedUpAboveAndBelowItsItem)
{
    struct Case {
        QRectF item;
        double radius;
        double top, bottom;
    };
    // Three radii of 22 are 66, so rows 100 to 200 become 34 to 266. Three of 7.2 are 21.6,
    // rounded up to 22, which gives 378 to 622. With radius 0 the edges stay at 10.5 and 30.5: the
    // reach is rounded, the edges are not.
    for (const Case c : {Case{QRectF(0, 100, 800, 100), 22, 34, 266}, Case{QRectF(50, 10.5, 10, 20), 0, 10.5, 30.5},
                         Case{QRectF(0, 400, 1280, 200), 7.2, 378, 622}}) {
        SCOPED_TRACE(c.radius);
        const RowBand band = platform::glowBand(c.item, c.radius);
        EXPECT_EQ(band.top, c.top);
        EXPECT_EQ(band.bottom, c.bottom);
    }
}

TEST(OpaqueMode, TilesAreDrawnOntoTheBackdropOnlyWhereNothingElseShowsThrough)
{
    // Bands that share only an edge do not meet: one starting at 300 or ending at 100 leaves this
    // one opaque, while one starting at 299 or ending at 101 takes a row of it and rules that out.
    const RowBand mine{100, 300};
    struct Case {
        const char* name;
        bool backdropOpaque, shown, faded;
        QList<RowBand> others;
        bool opaque;
    };
    const Case cases[] = {
        {"alone over an opaque backdrop", true, true, false, {}, true},
        {"over an unknown backdrop", false, true, false, {}, false},
        {"outside a window or hidden", true, false, false, {}, false},
        {"fading", true, true, true, {}, false},
        {"another glow's band far below", true, true, false, {{400, 600}}, true},
        {"another glow's band just touching from below", true, true, false, {{300, 500}}, true},
        {"another glow's band just touching from above", true, true, false, {{0, 100}}, true},
        {"another glow's band one row into it", true, true, false, {{299, 500}}, false},
        {"another glow's band inside it", true, true, false, {{150, 160}}, false},
        {"one of two bands meets it", true, true, false, {{400, 600}, {50, 101}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpaqueScene scene;
        scene.backdropOpaque = c.backdropOpaque;
        scene.shown = c.shown;
        scene.faded = c.faded;
        scene.band = mine;
        scene.otherBands = c.others;
        EXPECT_EQ(platform::drawsOpaque(scene), c.opaque);
    }
}

TEST(OpaqueMode, TheBandIsComposedWithOnePlainGridOverTheWholeWindowUnderTheSoftwareRenderer)
{
    // Fits on every count: shown, not faded, covering the window, on whole pixels and only
    // darkening. Each copy below spoils one of these.
    const GridOverGlow plain{true, false, true, true, true};
    GridOverGlow hidden = plain;
    hidden.shown = false;
    GridOverGlow faded = plain;
    faded.faded = true;
    GridOverGlow small = plain;
    small.coversScreen = false;
    GridOverGlow offPixels = plain;
    offPixels.onWholePixels = false;
    GridOverGlow coloured = plain;
    coloured.onlyDarkens = false;
    struct Case {
        const char* name;
        bool opaque;
        double dpr;
        bool shown, software;
        // May be negative but has to be whole: -40 still composes, 120.5 does not.
        double originY;
        QList<GridOverGlow> grids;
        // Index into grids, hidden ones counted, or -1 when the band is not composed with a grid.
        // For {hidden, plain} it is 1, not 0.
        int grid;
    };
    const Case cases[] = {
        {"one plain grid", true, 1, true, true, 120, {plain}, 0},
        {"no grid", true, 1, true, true, 120, {}, -1},
        {"the first of two hidden", true, 1, true, true, 120, {hidden, plain}, 1},
        {"two shown grids", true, 1, true, true, 120, {plain, plain}, -1},
        {"a shown grid and a hidden one", true, 1, true, true, 120, {plain, hidden}, 0},
        {"tiles with alpha", false, 1, true, true, 120, {plain}, -1},
        {"tiles at two pixels a unit", true, 2, true, true, 120, {plain}, -1},
        {"the glow hidden", true, 1, false, true, 120, {plain}, -1},
        {"through OpenGL", true, 1, true, false, 120, {plain}, -1},
        {"the glow half a row down", true, 1, true, true, 120.5, {plain}, -1},
        {"the glow above the window's top", true, 1, true, true, -40, {plain}, 0},
        {"a fading grid", true, 1, true, true, 120, {faded}, -1},
        {"a grid short of the window", true, 1, true, true, 120, {small}, -1},
        {"a grid off whole pixels", true, 1, true, true, 120, {offPixels}, -1},
        {"a grid that colours", true, 1, true, true, 120, {coloured}, -1},
        {"a faded grid hidden before a plain one", true, 1, true, true, 120, {[&] {
             // Being hidden outweighs being faded: this grid is passed over instead of ruling out
             // the plain one after it.
             GridOverGlow g = faded;
             g.shown = false;
             return g;
         }(), plain}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeScene scene;
        scene.opaque = c.opaque;
        scene.dpr = c.dpr;
        scene.shown = c.shown;
        scene.software = c.software;
        scene.originY = c.originY;
        scene.grids = c.grids;
        EXPECT_EQ(platform::gridToCompose(scene), c.grid);
    }
}
