/*
 * Keeps a glow's tiles around the visible stretch and has a single worker draw the missing ones.
 * request() lists an index as pending and queues a job; the job renders the tile and posts the
 * outcome back through the event loop, to tileReady() or tileBeyondEnd(), which update the lists.
 * Each job carries the generation it was queued under, and restart() raises that number, so a
 * result from an earlier plan is dropped on arrival.
 */
#include "GlowTiles.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace platform {

std::pair<int, int> tilesAround(double visibleLeft, double visibleRight)
{
    // With 1024-wide tiles, a view from 1000 to 2100 shows tiles 0 to 2 and gives {-1, 3}.
    return {int(std::floor(visibleLeft / kTileWidth)) - 1, int(std::floor(visibleRight / kTileWidth)) + 1};
}

GlowTiles::GlowTiles() : scratch_(std::make_shared<GlowScratch>())
{
    worker_.setMaxThreadCount(1);
}

GlowTiles::~GlowTiles()
{
    worker_.clear();
    worker_.waitForDone();
}

void GlowTiles::restart(Shown shown)
{
    ++generation_;
    // This removes only jobs not yet started; one already running finishes, and its old generation
    // gets its result refused.
    worker_.clear();
    pending_.clear();
    beyondEnd_.clear();
    if (shown == Keep) {
        // A stale tile stays in tiles_ to be shown, yet request() asks for it again because of
        // this list.
        stale_ = tiles_.keys();
    } else {
        tiles_.clear();
        stale_.clear();
    }
}

bool GlowTiles::request(const std::shared_ptr<const GlowPlan>& plan, double visibleLeft, double visibleRight)
{
    const auto [first, last] = tilesAround(visibleLeft, visibleRight);
    bool changed = false;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it.key() < first || it.key() > last) {
            stale_.removeOne(it.key());
            it = tiles_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (int i = std::max(0, first); i <= last; ++i) {
        if ((tiles_.contains(i) && !stale_.contains(i)) || pending_.contains(i) || beyondEnd_.contains(i))
            continue;
        pending_.append(i);
        const quint64 generation = generation_;
        QPointer<GlowTiles> self(this);
        std::shared_ptr<GlowScratch> scratch = scratch_;
        worker_.start([plan, generation, i, self, scratch] {
            GlowTile tile = plan->renderTile(i, *scratch);
            // Tile 0 goes to tileReady() even with a null image, so an empty text still ends in
            // arrived().
            if (tile.image.isNull() && i > 0) { // past the end of the text
                QMetaObject::invokeMethod(
                    self.data(), [self, generation, i] { if (self) self->tileBeyondEnd(generation, i); },
                    Qt::QueuedConnection);
                return;
            }
            QMetaObject::invokeMethod(
                self.data(), [self, generation, i, tile] { if (self) self->tileReady(generation, i, tile); },
                Qt::QueuedConnection);
        });
    }
    return changed;
}

int GlowTiles::paletted() const
{
    return int(std::count_if(tiles_.cbegin(), tiles_.cend(),
                             [](const GlowTile& t) { return t.image.format() == QImage::Format_Indexed8; }));
}

// A tile of an earlier plan leaves the waiting list alone: the list is the
// current plan's, which may be waiting for a tile of the same index.
void GlowTiles::tileBeyondEnd(quint64 generation, int index)
{
    if (generation != generation_)
        return;
    pending_.removeOne(index);
    beyondEnd_.insert(index);
}

void GlowTiles::tileReady(quint64 generation, int index, GlowTile tile)
{
    if (generation != generation_)
        return;
    pending_.removeOne(index);
    stale_.removeOne(index);
    tiles_.insert(index, std::move(tile));
    ++rendered_;
    emit arrived(index);
}

} // namespace platform
