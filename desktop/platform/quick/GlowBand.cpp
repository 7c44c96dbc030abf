/*
 * Works out which scene rows a glow's tiles cover and has a grid skip them, giving the rows back
 * to the previous grid before another takes over.
 */
#include "GlowBand.h"

#include "BandComposer.h"
#include "GridImage.h"

#include <algorithm>

namespace platform {

BandRows bandRows(const QHash<int, GlowTile>& tiles, int originY, int pad)
{
    BandRows rows;
    for (const GlowTile& tile : tiles) {
        if (tile.image.isNull()) { // handed to a texture before the grid came
            rows.imagesGone = true;
            break;
        }
        // With originY 100, an image offset of 20, pad 66 and height 300, top is 54 and bottom
        // 354, the first row below the tile.
        rows.top = std::min(rows.top, originY + tile.image.offset().y() - pad);
        rows.bottom = std::max(rows.bottom, originY + tile.image.offset().y() - pad + tile.image.height());
    }
    return rows;
}

GlowBand::~GlowBand()
{
    if (grid_)
        grid_->leaveOut(owner_, 0, 0);
}

bool GlowBand::composeWith(GridImage* grid, int top, int bottom)
{
    if (!grid) {
        if (!grid_)
            return false;
        grid_->leaveOut(owner_, 0, 0);
        grid_ = nullptr;
        return true;
    }
    const QPoint gridOrigin = grid->mapToScene(QPointF(0, 0)).toPoint();
    // maskOf_ turns null when its grid is destroyed, so a new grid at the same address still gets
    // its own mask.
    if (!mask_ || maskOf_ != grid || maskOrigin_ != gridOrigin) {
        mask_ = std::make_shared<const GridMask>(GridMask::of(grid->tile(), gridOrigin));
        maskOf_ = grid;
        maskOrigin_ = gridOrigin;
    }
    if (grid_ && grid_ != grid)
        grid_->leaveOut(owner_, 0, 0);
    const bool changed = grid_ != grid || top != top_ || bottom != bottom_;
    grid_ = grid;
    top_ = top;
    bottom_ = bottom;
    grid->leaveOut(owner_, top, bottom);
    return changed;
}

} // namespace platform
