/*
 * Decides whether a glow can be drawn as an opaque band, and whether a grid above it can be drawn
 * into that band. findNeighbours walks the window's items and keeps the other glows and the later
 * grids; the two queries measure what those lists hold and pass plain values to drawsOpaque and
 * the free gridToCompose, which hold the rules. The walk has to run again when items are added,
 * since the queries only read the lists.
 */
#include "OpaqueMode.h"

#include "BandComposer.h"
#include "GlowText.h"
#include "GridImage.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cmath>

namespace platform {

namespace {

// Whether `item` or an ancestor is below full opacity.
bool fadedAlong(const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        if (item->opacity() < 1)
            return true;
    }
    return false;
}

RowBand bandOf(const QQuickItem* item, double radius)
{
    return glowBand(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), radius);
}

} // namespace

RowBand glowBand(const QRectF& sceneRect, double radius)
{
    // Rounded up to whole units: a radius of 2.5 pads by 8, so a rect from 100 to 140 gives the
    // band 92 to 148.
    const double pad = std::ceil(radius * 3);
    return {sceneRect.top() - pad, sceneRect.bottom() + pad};
}

bool drawsOpaque(const OpaqueScene& scene)
{
    if (!scene.backdropOpaque || !scene.shown)
        return false;
    if (scene.faded)
        return false; // fading: what shows through is not the backdrop alone
    for (const RowBand& other : scene.otherBands) {
        // Both comparisons are strict, so bands that only touch, such as 92 to 148 and 148 to 200,
        // do not count as meeting.
        if (other.top < scene.band.bottom && scene.band.top < other.bottom)
            return false; // the two glows meet: each must let the other show through
    }
    return true;
}

// Gives the index of the one shown grid, or -1 when there is none or a condition fails. Hidden
// grids are skipped but keep their place: a hidden grid followed by a suitable one gives 1.
int gridToCompose(const ComposeScene& scene)
{
    if (!scene.opaque || scene.dpr != 1 || !scene.shown || !scene.software)
        return -1;
    if (scene.originY != std::floor(scene.originY))
        return -1; // tiles off whole pixels are filtered
    int found = -1;
    for (int i = 0; i < scene.grids.size(); ++i) {
        const GridOverGlow& grid = scene.grids[i];
        if (!grid.shown)
            continue;
        if (found >= 0)
            return -1; // two grids over the band
        if (grid.faded)
            return -1; // a fading grid is not a plain darkening
        if (!grid.coversScreen || !grid.onWholePixels || !grid.onlyDarkens)
            return -1;
        found = i;
    }
    return found;
}

void OpaqueMode::findNeighbours(const QQuickItem* glow)
{
    others_.clear();
    grids_.clear();
    if (glow->window()) {
        QList<QQuickItem*> todo{glow->window()->contentItem()};
        bool afterGlow = false; // in drawing order: each item, then its children in order
        while (!todo.isEmpty()) {
            QQuickItem* item = todo.takeLast();
            if (auto* g = qobject_cast<GlowText*>(item); g && g != glow)
                others_.append(g);
            // A grid met before the glow is drawn beneath it, so it is not a candidate.
            if (auto* grid = qobject_cast<GridImage*>(item); grid && afterGlow)
                grids_.append(grid);
            afterGlow = afterGlow || item == glow;
            const QList<QQuickItem*> children = item->childItems();
            // The list is used as a stack, so children go on in reverse: the first child comes off
            // next, and its whole subtree is visited before its sibling.
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                todo.append(*it);
        }
    }
    // The old connections go first, or each new walk would add another set and one change would be
    // reported several times.
    for (const QMetaObject::Connection& c : std::as_const(gridWatch_))
        disconnect(c);
    gridWatch_.clear();
    for (const QPointer<GridImage>& grid : std::as_const(grids_)) {
        gridWatch_.append(connect(grid, &GridImage::imageChanged, this, &OpaqueMode::mayChange));
        for (QQuickItem* item = grid; item; item = item->parentItem()) {
            gridWatch_.append(connect(item, &QQuickItem::visibleChanged, this, &OpaqueMode::mayChange));
            gridWatch_.append(connect(item, &QQuickItem::opacityChanged, this, &OpaqueMode::mayChange));
        }
    }
}

void OpaqueMode::watchAncestors(QQuickItem* glow)
{
    for (const QMetaObject::Connection& c : std::as_const(ancestorWatch_))
        disconnect(c);
    ancestorWatch_.clear();
    if (!glow->window())
        return;
    for (QQuickItem* item = glow->parentItem(); item; item = item->parentItem()) {
        ancestorWatch_.append(connect(item, &QQuickItem::opacityChanged, this, &OpaqueMode::mayChange));
        // Bands are rows of the scene, so a sideways move cannot change which glows meet; only y
        // is watched.
        ancestorWatch_.append(connect(item, &QQuickItem::yChanged, this, &OpaqueMode::moved));
    }
    ancestorWatch_.append(connect(glow, &QQuickItem::yChanged, this, &OpaqueMode::moved));
}

bool OpaqueMode::canDrawOpaque(const QQuickItem* glow, double radius, const QColor& backdrop) const
{
    OpaqueScene scene;
    scene.backdropOpaque = backdrop.alpha() == 255;
    scene.shown = glow->window() && glow->isVisible();
    if (!scene.backdropOpaque || !scene.shown)
        return false; // nothing more to look at
    scene.faded = fadedAlong(glow);
    scene.band = bandOf(glow, radius);
    // A glow that is hidden or has no text takes no rows, and a deleted one has left a null
    // pointer here.
    for (const QPointer<GlowText>& other : others_) {
        if (other && other != glow && other->isVisible() && !other->text().isEmpty())
            scene.otherBands.append(bandOf(other, other->glowRadius()));
    }
    return drawsOpaque(scene);
}

GridImage* OpaqueMode::gridToCompose(const QQuickItem* glow, bool opaque, double dpr) const
{
    ComposeScene scene;
    scene.opaque = opaque;
    scene.dpr = dpr;
    scene.shown = glow->window() && glow->isVisible();
    if (!scene.shown)
        return nullptr; // nothing more to look at
    const QSGRendererInterface* renderer = glow->window()->rendererInterface();
    scene.software = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    scene.originY = glow->mapToScene(QPointF(0, 0)).y();
    QList<GridImage*> grids;
    const QRectF screen(0, 0, glow->window()->width(), glow->window()->height());
    for (const QPointer<GridImage>& grid : grids_) {
        if (!grid)
            continue;
        GridOverGlow g;
        g.shown = grid->isVisible() && !grid->imageSize().isEmpty();
        if (g.shown) {
            g.faded = fadedAlong(grid);
            // The image size is in pixels but serves as item units here; the two agree because a
            // dpr other than 1 is turned down.
            const QRectF area = grid->mapRectToScene(QRectF(QPointF(0, 0), QSizeF(grid->imageSize())));
            g.coversScreen = area.contains(screen);
            // toPoint rounds, so the two are equal only for whole coordinates: a top at 12.5
            // fails.
            g.onWholePixels = area.topLeft() == area.topLeft().toPoint();
            g.onlyDarkens = GridMask::onlyDarkens(grid->tile());
        }
        // Both lists grow together, past the same null entries, so the index found in one is valid
        // in the other.
        scene.grids.append(g);
        grids.append(grid);
    }
    const int index = platform::gridToCompose(scene);
    return index < 0 ? nullptr : grids[index];
}

} // namespace platform
