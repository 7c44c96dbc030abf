#pragma once
// A glow's band drawn by composeBand (BandComposer.h) under Qt Quick's
// software renderer: an opaque rectangle, so the renderer paints nothing
// below it, redrawn each frame the glow moves.
//
//   auto* node = new ComposedBandNode(window);
//   node->setBand(sceneRect, localRect, tiles, mask, Qt::black);   // at each sync
//
// It draws straight into the picture the renderer paints (the window's
// backing store, or a grab) when that is a plain image on whole pixels,
// and otherwise into an image of its own that it then paints.

#include "BandComposer.h"

#include <QHash>
#include <QImage>
#include <QSGRenderNode>

#include <memory>

class QQuickWindow;

namespace platform {

class ComposedBandNode : public QSGRenderNode {
public:
    explicit ComposedBandNode(QQuickWindow* window) : window_(window) {}

    // `scene`: the band in scene pixels; `local`: the same in the node's
    // coordinates; `tiles` in scene pixels.
    void setBand(const QRect& scene, const QRectF& local, QList<BandTile> tiles,
                 std::shared_ptr<const GridMask> mask, const QColor& backdrop);

    void render(const RenderState* state) override;
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return local_; }

private:
    QQuickWindow* window_;
    QRect scene_;
    QRectF local_;
    QList<BandTile> tiles_;
    std::shared_ptr<const GridMask> mask_;
    QColor backdrop_;
    // What is found once per tile, by the tiles' cache keys.
    struct TileFacts {
        InkSpans spans;
        std::shared_ptr<const Palette> palette; // when paletted
    };
    QHash<qint64, TileFacts> facts_;
    QImage own_; // where the band is drawn when the target cannot be written directly
};

} // namespace platform
