/*
 * Keeps a glow's children in the scene graph in one of two forms: a node per tile under a
 * translation, or a single band node under a matrix that cancels the item's position. Switching to
 * one form deletes the other's nodes first. showTiles() sets the translation alone, so after a
 * band the tile nodes come back with the next updateTiles().
 */
#include "GlowNode.h"

#include "BandComposer.h"
#include "ComposedBandNode.h"
#include "GlowBand.h"
#include "StripedImageNode.h"

#include <QQuickWindow>

#include <cmath>

namespace platform {

void GlowNode::removeTiles()
{
    for (StripedImageNode* n : std::as_const(tiles_)) {
        removeChildNode(n);
        delete n;
    }
    tiles_.clear();
}

void GlowNode::removeBand()
{
    if (band_) {
        removeChildNode(band_);
        delete band_;
        band_ = nullptr;
    }
}

void GlowNode::showTiles(double shiftX)
{
    removeBand();
    QMatrix4x4 m;
    m.translate(float(shiftX), 0);
    setMatrix(m);
}

void GlowNode::updateTiles(QQuickWindow* window, QHash<int, GlowTile>& tiles, int pad, qreal originY,
                           bool keepImages)
{
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (!tiles.contains(it.key())) {
            removeChildNode(it.value());
            delete it.value();
            // erase() returns the next entry, so the iterator is advanced by hand just for tiles
            // that stay.
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = tiles.begin(); it != tiles.end(); ++it) {
        if (it->image.isNull())
            continue; // already on the screen
        // The renderer copies a full-colour image fastest.
        const QImage img = fullColour(it->image, it->escapes.get());
        // For a new key the lookup inserts a null pointer, and the reference lets the new node be
        // stored straight into the hash.
        StripedImageNode*& node = tiles_[it.key()];
        const bool added = !node;
        if (added)
            node = new StripedImageNode;
        const QSizeF size = img.deviceIndependentSize();
        const double top = img.offset().y() / img.devicePixelRatio(); // the blank rows above it were cut
        node->setImage(window, img, QRectF(it.key() * kTileWidth - pad, top - pad, size.width(), size.height()),
                       originY);
        if (added)
            appendChildNode(node);
        // The entry stays in the hash without a picture, so the next call keeps its node and skips
        // the upload.
        if (!keepImages)
            *it = GlowTile(); // the texture holds it now
    }
}

void GlowNode::showBand(QQuickWindow* window, QPointF origin, double offset, const QHash<int, GlowTile>& tiles,
                        int pad, const GlowBand& band, const QColor& backdrop)
{
    removeTiles();
    // The band node works in scene coordinates, so its rectangle stays put as the item moves.
    QMatrix4x4 toScene;
    toScene.translate(float(-origin.x()), float(-origin.y()));
    setMatrix(toScene);
    if (!band_) {
        band_ = new ComposedBandNode(window);
        appendChildNode(band_);
    }
    QList<BandTile> bandTiles;
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
        const double x = origin.x() + offset + it.key() * kTileWidth - pad;
        // An x of 33.7 goes to pixel 34. The y is cut to an integer just as refreshComposition()
        // does for bandRows(), so tiles and band agree on their rows.
        bandTiles.append({it->image, QPoint(int(std::lround(x)), int(origin.y()) + it->image.offset().y() - pad),
                          nullptr, nullptr, it->escapes});
    }
    const QRect screen(0, 0, window->width(), window->height());
    // Rows outside the window are cut off: a band from -46 to 254 is drawn from 0 to 254.
    const QRect scene = QRect(0, band.top(), screen.width(), band.bottom() - band.top()) & screen;
    band_->setBand(scene, QRectF(scene), std::move(bandTiles), band.mask(), backdrop);
}

} // namespace platform
