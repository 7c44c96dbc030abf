/*
 * Shows one image as a stack of strip nodes that share a single texture. Each setImage() throws
 * the old strips away and builds new ones, cut into rows for the software renderer and in one
 * piece otherwise.
 */
#include "StripedImageNode.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>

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
                                QSGTexture::Filtering filtering)
{
    // The old strips point at the old texture without owning it, so they go before reset() deletes
    // it.
    clear();
    texture_.reset(window->createTextureFromImage(image));
    const qreal dpr = image.devicePixelRatio();
    const double top = (originY + rect.y()) * dpr;
    const QSGRendererInterface* renderer = window->rendererInterface();
    const bool software = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    // Strips are cut only if the top falls on a whole device pixel, or their seams would lie
    // between pixels: 10.5 at ratio 2 is row 21 and qualifies, at ratio 1 it does not.
    const int rows = software && std::abs(top - std::round(top)) < 1e-6 ? kStripRows : image.height();
    for (int y = 0; y < image.height(); y += rows) {
        const int h = std::min(rows, image.height() - y);
        QSGImageNode* strip = window->createImageNode();
        strip->setOwnsTexture(false);
        // The software renderer needs the texture before the node is in the tree.
        strip->setTexture(texture_.get());
        strip->setSourceRect(QRectF(0, y, image.width(), h));
        // Source rows are image pixels, the target is in item units: at ratio 2, row 64 lies 32
        // units below the top.
        strip->setRect(QRectF(rect.x(), rect.y() + y / dpr, rect.width(), h / dpr));
        strip->setFiltering(filtering);
        appendChildNode(strip);
    }
}

} // namespace platform
