/*
 * Composes glow tiles, a grid mask and a backdrop colour into one rectangle of the scene, drawing
 * through the QPainter of the software renderer. setBand() takes over the tiles and keeps their
 * ink spans from call to call; render() then writes straight into the painter's image when its
 * layout allows, and otherwise into own_, which it draws afterwards.
 */
#include "ComposedBandNode.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace platform {

void ComposedBandNode::setBand(const QRect& scene, const QRectF& local, QList<BandTile> tiles,
                               std::shared_ptr<const GridMask> mask, const QColor& backdrop)
{
    scene_ = scene;
    local_ = local;
    tiles_ = std::move(tiles);
    mask_ = std::move(mask);
    backdrop_ = backdrop;
    QHash<qint64, InkSpans> kept;
    for (BandTile& t : tiles_) {
        const qint64 key = t.image.cacheKey();
        // Spans are found by the image's cacheKey(), so a tile that only moved reuses them; those
        // of images no longer in the list go with the old hash.
        auto it = spans_.find(key);
        kept.insert(key, it != spans_.end() ? std::move(*it) : inkSpans(t.image, backdrop_));
    }
    spans_ = std::move(kept);
    // Taken only once the hash is complete, as a later insert could move its values; the pointers
    // hold until the next setBand().
    for (BandTile& t : tiles_)
        t.spans = &*spans_.constFind(t.image.cacheKey());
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
    painter->resetTransform();
    // Read after resetTransform(), so that the clip comes back in the same coordinates as scene_.
    const QRegion clip = painter->hasClipping() ? painter->clipRegion() & scene_ : QRegion(scene_);
    QPaintDevice* device = painter->device();
    auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // Writing to a QImage that shares its pixels would copy them first, so the direct way needs an
    // unshared image, one pixel per scene unit and no transform left.
    const bool direct = image && image->isDetached() && image->devicePixelRatio() == 1
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied)
        && painter->deviceTransform().type() == QTransform::TxNone;
    if (direct) {
        for (const QRect& r : clip)
            composeBand(*image, QPoint(0, 0), r, tiles_, *mask_, backdrop_);
    } else {
        if (own_.size() != scene_.size())
            own_ = QImage(scene_.size(), QImage::Format_RGB32);
        // Pixel (0, 0) of own_ stands for scene_.topLeft(); the whole band is composed and the
        // clip applies only when it is drawn.
        composeBand(own_, scene_.topLeft(), scene_, tiles_, *mask_, backdrop_);
        painter->setClipRegion(clip);
        painter->drawImage(scene_.topLeft(), own_);
    }
    painter->restore();
}

} // namespace platform
