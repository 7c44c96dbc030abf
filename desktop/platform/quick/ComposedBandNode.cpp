/*
 * Keeps the band's tiles, mask and geometry from setBand() until render() composes them. Ink spans
 * and palettes are worked out when a tile's image first appears and kept in facts_ under its cache
 * key, so a moving glow does not pay for them again. The tiles point into that hash, so the two
 * must change together.
 */
#include "ComposedBandNode.h"

#include "platform/desktop/MotionLog.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>

namespace platform {

void ComposedBandNode::setBand(const QRect& scene, const QRectF& local, QList<BandTile> tiles,
                               std::shared_ptr<const GridMask> mask, const QColor& backdrop)
{
    if (scene != scene_ && motionlog::enabled())
        motionlog::band(scene.width(), scene.height());
    scene_ = scene;
    local_ = local;
    tiles_ = std::move(tiles);
    mask_ = std::move(mask);
    backdrop_ = backdrop;
    const bool same = std::all_of(tiles_.cbegin(), tiles_.cend(),
                                  [&](const BandTile& t) { return facts_.contains(t.image.cacheKey()); })
        && facts_.size() == tiles_.size();
    if (!same) { // a tile came or went: the facts of the tiles kept are kept
        QHash<qint64, TileFacts> kept;
        for (const BandTile& t : std::as_const(tiles_)) {
            const qint64 key = t.image.cacheKey();
            auto it = facts_.find(key);
            if (it != facts_.end()) {
                kept.insert(key, std::move(*it));
                continue;
            }
            TileFacts f{inkSpans(t.image, backdrop_), nullptr};
            if (t.image.format() == QImage::Format_Indexed8)
                f.palette = std::make_shared<const Palette>(t.image.colorTable(), backdrop_.rgb());
            kept.insert(key, std::move(f));
        }
        facts_ = std::move(kept);
    }
    // Needed even when no tile changed, since the new list does not point into facts_ yet. It
    // comes after the last insert because an insert can move a QHash's entries.
    for (BandTile& t : tiles_) {
        const TileFacts& f = *facts_.constFind(t.image.cacheKey());
        t.spans = &f.spans;
        t.palette = f.palette.get();
    }
    markDirty(QSGNode::DirtyMaterial);
}

void ComposedBandNode::render(const RenderState*)
{
    QSGRendererInterface* renderer = window_->rendererInterface();
    auto* painter = renderer ? static_cast<QPainter*>(renderer->getResource(window_, QSGRendererInterface::PainterResource))
                             : nullptr;
    if (!painter || !mask_ || scene_.isEmpty())
        return;
    painter->save();
    // Before the clip is read, so that clipRegion() comes without the item's transform, like
    // scene_.
    painter->resetTransform();
    const QRegion clip = painter->hasClipping() ? painter->clipRegion() & scene_ : QRegion(scene_);
    QPaintDevice* device = painter->device();
    auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // Writing to a shared QImage copies its pixels first, and the band could then miss the buffer
    // the painter holds. A scaled or moved painter would no longer map scene pixels one to one.
    const bool direct = image && image->isDetached() && image->devicePixelRatio() == 1
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied)
        && painter->deviceTransform().type() == QTransform::TxNone;
    if (direct) {
        // These writes bypass the painter's clipping, so the clip is applied by composing its
        // rectangles one by one.
        for (const QRect& r : clip)
            composeBand(*image, QPoint(0, 0), r, tiles_, *mask_, backdrop_);
    } else {
        if (own_.size() != scene_.size())
            own_ = QImage(scene_.size(), QImage::Format_RGB32);
        // With scene_ at (40, 10), pixel (0, 0) of own_ is scene pixel (40, 10).
        composeBand(own_, scene_.topLeft(), scene_, tiles_, *mask_, backdrop_);
        painter->setClipRegion(clip);
        painter->drawImage(scene_.topLeft(), own_);
    }
    painter->restore();
}

} // namespace platform
