#pragma once
// The scene graph side of a glow: a translation for the smoothed position,
// then either one node per tile (keyed by the tile's index), or, where the
// glow draws its band with the grid itself, one ComposedBandNode in their
// place.
//
//   auto* node = old ? static_cast<GlowNode*>(old) : new GlowNode;
//   node->showTiles(shiftX);                                  // tiles as they are
//   node->updateTiles(window, tiles, pad, originY, keepImages); // when they changed
//   // or
//   node->showBand(window, origin, offset, tiles, pad, band, backdrop);

#include "GlowTilePainter.h"

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QSGTransformNode>

#include <memory>

class QQuickWindow;

namespace platform {

class ComposedBandNode;
class GlowBand;
class StripedImageNode;

class GlowNode : public QSGTransformNode {
public:
    // The tiles, each a node of its own, moved by `shiftX` (in the item's
    // units) from where the item is; the band node, if any, goes.
    void showTiles(double shiftX);
    // The tiles' nodes for `tiles` (padded by `pad`, their item's top at
    // scene y `originY`): the nodes of tiles gone go, and each tile with a
    // picture gets one, its picture let go once its texture holds it unless
    // `keepImages`.
    void updateTiles(QQuickWindow* window, QHash<int, GlowTile>& tiles, int pad, qreal originY, bool keepImages);
    void removeTiles();
    // The tiles drawn in one pass with the grid over them into `band`'s rows
    // of the scene, in place of the tiles' nodes: the item at scene point
    // `origin`, its text shifted by `offset`, each tile on the whole pixel
    // the renderer would put it at.
    void showBand(QQuickWindow* window, QPointF origin, double offset, const QHash<int, GlowTile>& tiles, int pad,
                  const GlowBand& band, const QColor& backdrop);
    // The nodes there now (for tests).
    int tileNodes() const { return int(tiles_.size()); }
    bool showsBand() const { return band_ != nullptr; }

private:
    void removeBand();

    QHash<int, StripedImageNode*> tiles_;
    ComposedBandNode* band_ = nullptr; // in place of the tiles, when the band is composed
};

} // namespace platform
