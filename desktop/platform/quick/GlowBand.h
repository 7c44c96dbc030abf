#pragma once
// The band of the sign that a glow draws itself with the LED grid over it
// (under the software renderer, see ComposedBandNode): which grid, that
// grid's mask, and the scene rows the grid leaves out for it.
//
//   GlowBand band(glow);
//   const BandRows rows = bandRows(tiles, originY, pad);
//   if (band.composeWith(grid, rows.top, rows.bottom))  // or nullptr: no grid
//       ... the band's rows or its grid changed: draw again
//
// The rows are given back to the grid when the band leaves it, and when the
// band goes.

#include "GlowTilePainter.h"
#include "GridImage.h"

#include <QHash>
#include <QPoint>
#include <QPointer>

#include <climits>
#include <memory>

namespace platform {

class GridMask;

// The scene rows [top, bottom) that a glow's tiles cover, whose item's top is
// at scene row `originY` and whose tiles are padded by `pad`; `imagesGone`
// when a tile's picture was already handed to a texture (the rows are then
// not known).
struct BandRows {
    int top = INT_MAX;
    int bottom = INT_MIN;
    bool imagesGone = false;
};
BandRows bandRows(const QHash<int, GlowTile>& tiles, int originY, int pad);

class GlowBand {
public:
    // `owner`: whom the grid leaves the rows out for.
    explicit GlowBand(const QObject* owner) : owner_(owner) {}
    ~GlowBand();
    GlowBand(const GlowBand&) = delete;
    GlowBand& operator=(const GlowBand&) = delete;

    // Draws the grid `grid` into scene rows [top, bottom), which it leaves
    // out; or, with a null grid, none (the rows given back). True when the
    // grid or the rows changed.
    bool composeWith(GridImage* grid, int top, int bottom);
    // The grid drawn into the band now, if any.
    GridImage* grid() const { return grid_; }
    // That grid's factors over the scene; made again only when the grid or its place changes.
    const std::shared_ptr<const GridMask>& mask() const { return mask_; }
    int top() const { return top_; }
    int bottom() const { return bottom_; }

private:
    const QObject* owner_;
    QPointer<GridImage> grid_;
    std::shared_ptr<const GridMask> mask_;
    QPointer<GridImage> maskOf_;
    QPoint maskOrigin_;
    int top_ = 0, bottom_ = 0;
};

} // namespace platform
