/*
 * Fills an item with a repeated picture and shows it as one image node. A new source or size makes
 * rebuild() paint the whole surface once into image_; updatePaintNode() uploads it only when
 * dirty_ is set, so other frames reuse the texture.
 */
#include "GridImage.h"

#include "StripedImageNode.h"

#include <QPainter>
#include <QQuickWindow>

namespace platform {

GridImage::GridImage(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void GridImage::setSource(const QString& s)
{
    if (s == source_)
        return;
    source_ = s;
    QString path = s;
    // QImage reads resources by a path with a leading colon: "qrc:/a.png" becomes ":/a.png".
    if (path.startsWith(QStringLiteral("qrc:")))
        path = path.mid(3);
    tile_ = QImage(path);
    emit sourceChanged();
    rebuild();
}

void GridImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the painted image, as the pattern starts at the item's own corner.
    if (newGeometry.size() != oldGeometry.size())
        rebuild();
}

void GridImage::rebuild()
{
    const QSize size = boundingRect().size().toSize();
    // A picture that failed to load or an empty item leaves image_ null, and updatePaintNode()
    // then removes the node.
    if (tile_.isNull() || size.isEmpty()) {
        image_ = QImage();
    } else {
        image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        QPainter p(&image_);
        p.drawTiledPixmap(QRect(QPoint(0, 0), size), QPixmap::fromImage(tile_));
    }
    dirty_ = true;
    emit imageChanged();
    update();
}

QSGNode* GridImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<StripedImageNode*>(old);
    if (image_.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new StripedImageNode;
        // A fresh node has no texture, so it needs the image even if nothing changed since the
        // last upload.
        dirty_ = true;
    }
    if (dirty_) {
        dirty_ = false;
        node->setImage(window(), image_, QRectF(QPointF(0, 0), image_.size()), mapToScene(QPointF(0, 0)).y(),
                       QSGTexture::Nearest);
    }
    return node;
}

} // namespace platform
