/*
 * Rebuilds its image nodes on each call over one shared texture, which is made again only when the
 * image's cache key changes. Row ranges are cut at the strip height, at their end and where the
 * stored rows run out. The strips do not own the texture, so they are deleted before it is
 * replaced.
 */
#include "StripedImageNode.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace platform {

StripedImageNode::~StripedImageNode()
{
    clear(); // the strips go before the texture they show
}

void StripedImageNode::clear()
{
    while (QSGNode* child = firstChild()) {
        removeChildNode(child);
        delete child;
    }
}

void StripedImageNode::setImage(QQuickWindow* window, const QImage& image, const QRectF& rect, qreal originY,
                                QSGTexture::Filtering filtering, const RowRanges& rows, int height, int period)
{
    clear();
    // A null image reuses the texture with its stored size; with no texture yet, nothing is shown.
    if (!texture_ || (!image.isNull() && imageKey_ != image.cacheKey())) {
        if (image.isNull())
            return;
        texture_.reset(window->createTextureFromImage(image));
        imageKey_ = image.cacheKey();
        imageSize_ = image.size();
        imageDpr_ = image.devicePixelRatio();
    }
    const qreal dpr = imageDpr_;
    const int width = imageSize_.width(), stored = imageSize_.height();
    if (period <= 0 || period >= stored)
        period = 0; // the image is the whole picture
    if (!period || height <= 0)
        height = stored;
    const double top = (originY + rect.y()) * dpr;
    const QSGRendererInterface* renderer = window->rendererInterface();
    const bool software = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    // At a ratio of 1.5, a scene top of 2 lands on pixel 3 and allows strips; a top of 1 lands on
    // 1.5 and does not.
    const int stripRows = software && std::abs(top - std::round(top)) < 1e-6 ? kStripRows : height;
    for (const auto& [first, end] : rows) {
        const int last = std::min(end, height);
        for (int y = std::max(first, 0), h = 0; y < last; y += h) {
            const int from = period ? y % period : y; // the image row that shows at y
            // With 64-row strips, a period of 100 and 164 stored rows, y = 128 starts at image row
            // 28 and takes 64 rows.
            h = std::min({stripRows, last - y, stored - from});
            QSGImageNode* strip = window->createImageNode();
            strip->setOwnsTexture(false);
            // The software renderer needs the texture before the node is in the tree.
            strip->setTexture(texture_.get());
            strip->setSourceRect(QRectF(0, from, width, h));
            strip->setRect(QRectF(rect.x(), rect.y() + y / dpr, rect.width(), h / dpr));
            strip->setFiltering(filtering);
            appendChildNode(strip);
        }
    }
}

} // namespace platform
