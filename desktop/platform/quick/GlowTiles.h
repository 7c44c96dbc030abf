#pragma once
// A glow's tiles, drawn on a worker thread of its own: those on screen and
// the next one on either side are kept, the others let go; a tile asked for
// under an earlier plan is thrown away when it arrives.
//
//   GlowTiles tiles;
//   connect(&tiles, &GlowTiles::arrived, ...);     // a tile to put on screen
//   tiles.restart(GlowTiles::Drop);                 // a new plan
//   tiles.request(plan, visibleLeft, visibleRight); // at each move
//
// Positions are in the plan's padded text, whose origin is `pad` left of the
// text; tile i covers [i * kTileWidth, (i + 1) * kTileWidth).

#include "GlowTilePainter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace platform {

// The first and last tiles kept for a view of [visibleLeft, visibleRight) of
// the padded text: those it shows and the next one on either side (the first
// may be below 0, where there is no tile).
std::pair<int, int> tilesAround(double visibleLeft, double visibleRight);

class GlowTiles : public QObject {
    Q_OBJECT
public:
    GlowTiles();
    // Waits for the tile being drawn, if any.
    ~GlowTiles() override;

    // What happens to the kept tiles at a new plan.
    enum Shown {
        Drop, // let go at once
        Keep, // kept until the new plan's ones arrive (only the way of drawing changed, not the picture)
    };
    // Forgets every tile asked for under the earlier plan.
    void restart(Shown shown);
    // Asks the worker to draw under `plan` the tiles around [visibleLeft,
    // visibleRight) that are neither kept (from this plan), nor asked for,
    // nor past the end of the text, and lets go of the tiles outside it;
    // true when any was let go.
    bool request(const std::shared_ptr<const GlowPlan>& plan, double visibleLeft, double visibleRight);

    // The tiles kept now, by index; whoever draws them may let a picture go
    // (leave a null image) once a texture holds it.
    QHash<int, GlowTile>& kept() { return tiles_; }
    const QHash<int, GlowTile>& kept() const { return tiles_; }
    // The tiles asked for and not yet arrived, in the order asked.
    QList<int> waitingFor() const { return pending_; }
    // Whether every kept tile is drawn by the current plan and none is waiting for the worker.
    bool current() const { return pending_.isEmpty() && stale_.isEmpty(); }
    // The tiles that arrived so far, under every plan.
    int rendered() const { return rendered_; }
    // The kept tiles whose pictures are a byte per pixel.
    int paletted() const;

signals:
    // Tile `index` of the current plan is kept now.
    void arrived(int index);

private:
    void tileReady(quint64 generation, int index, GlowTile tile);
    void tileBeyondEnd(quint64 generation, int index);

    quint64 generation_ = 0;
    QHash<int, GlowTile> tiles_;  // tile index -> image, waiting for or in a texture
    QList<int> pending_;          // asked of the worker
    QList<int> stale_;            // shown, drawn by an earlier plan, being redrawn
    QSet<int> beyondEnd_;         // past the end of the text: nothing to draw
    int rendered_ = 0;
    std::shared_ptr<GlowScratch> scratch_; // the worker's working pictures
    QThreadPool worker_;
};

} // namespace platform
