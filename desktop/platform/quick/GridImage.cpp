/*
 * Fills an item with a repeated picture, drawn by a StripedImageNode. Setters and size changes
 * lead to rebuild(), which paints a few repeats into image_ and sets dirty_; updatePaintNode()
 * then hands image_ to the node and lets it go. Callers of leaveOut() name scene rows that need no
 * drawing, and these are cut from the node without repainting the picture.
 */
#include "GridImage.h"

#include "StripedImageNode.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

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
    // QImage reads resources under a ":/" path, so "qrc:/a.png" becomes ":/a.png".
    if (path.startsWith(QStringLiteral("qrc:")))
        path = path.mid(3);
    picture_ = QImage(path);
    makeTile();
    emit sourceChanged();
    rebuild();
}

void GridImage::setTileScale(double scale)
{
    // Written as a negation so that NaN falls back to 1 too, along with zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    if (scale == tileScale_)
        return;
    tileScale_ = scale;
    makeTile();
    emit sourceChanged();
    rebuild();
}

void GridImage::makeTile()
{
    if (picture_.isNull() || tileScale_ == 1) {
        tile_ = picture_;
        return;
    }
    // At least one pixel each way: a height of 10 at scale 0.04 rounds to 0, which would leave an
    // empty tile.
    const QSize size(std::max(1, int(std::lround(picture_.width() * tileScale_))),
                     std::max(1, int(std::lround(picture_.height() * tileScale_))));
    tile_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void GridImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        rebuild();
}

void GridImage::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && isVisible() && stale_)
        rebuild();
}

void GridImage::rebuild()
{
    // A hidden grid (the display has two, one shown) keeps no screen-sized image.
    stale_ = !isVisible();
    const QSize size = boundingRect().size().toSize();
    const QSize before = imageSize_;
    if (tile_.isNull() || size.isEmpty()) {
        image_ = QImage();
        imageSize_ = QSize();
    } else if (!stale_) {
        // The picture repeats every tile's height down its rows: it is made
        // only as tall as a strip of the node and one tile more (whole tiles).
        const int period = tile_.height();
        // For example, with strips of 100 rows and a tile of 30, this gives 30 * (4 + 1) = 150
        // rows. A strip starting at row 29 of a tile then still ends inside the image, at row 129.
        // A shorter item needs only its own height.
        const int rows = std::min(size.height(), period * ((StripedImageNode::kStripRows + period - 1) / period + 1));
        image_ = QImage(size.width(), rows, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        QPainter p(&image_);
        p.drawTiledPixmap(image_.rect(), QPixmap::fromImage(tile_));
        imageSize_ = size;
    }
    dirty_ = true;
    // A hidden grid that still has a tile and a size keeps its old imageSize_, so it stays silent
    // here until it is shown and rebuilt.
    if (imageSize_ != before || !stale_)
        emit imageChanged();
    update();
}

// Each `by` holds one range, in scene rows; a new one replaces it and an empty one withdraws it.
// The pointer serves only as a key. An unchanged range returns early, sparing a node update.
void GridImage::leaveOut(const QObject* by, int top, int bottom)
{
    const auto it = leftOut_.constFind(by);
    if (bottom <= top) {
        if (it == leftOut_.cend())
            return;
        leftOut_.erase(it);
    } else {
        if (it != leftOut_.cend() && *it == std::pair(top, bottom))
            return;
        leftOut_.insert(by, {top, bottom});
    }
    dirty_ = true;
    update();
}

QSGNode* GridImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<StripedImageNode*>(old);
    if (imageSize_.isEmpty() || (!node && image_.isNull())) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new StripedImageNode;
        dirty_ = true;
    }
    if (dirty_) {
        dirty_ = false;
        // The image's rows less those left out (in the image's rows: the item is not scaled).
        const double originY = mapToScene(QPointF(0, 0)).y();
        QList<std::pair<int, int>> out = leftOut_.values();
        std::sort(out.begin(), out.end());
        StripedImageNode::RowRanges rows;
        int from = 0;
        // Sorted by top, so one pass finds the gaps. For 100 rows with 10 to 30 and 20 to 25 left
        // out, it appends {0, 10}, keeps `from` at 30 through the nested range, and ends with {30,
        // 100}.
        for (const auto& [top, bottom] : out) {
            // Rounded outwards, so a row only partly covered is left out as well.
            const int first = int(std::floor(top - originY)), end = int(std::ceil(bottom - originY));
            if (first > from)
                rows.append({from, first});
            from = std::max(from, end);
        }
        if (from < imageSize_.height())
            rows.append({from, imageSize_.height()});
        // A null image: the one in the texture, cut again.
        node->setImage(window(), image_, QRectF(QPointF(0, 0), imageSize_), originY, QSGTexture::Nearest, rows,
                       imageSize_.height(), tile_.height());
        image_ = QImage(); // the texture holds it now
    }
    return node;
}

} // namespace platform
