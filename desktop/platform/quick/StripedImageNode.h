#pragma once
// An image in the scene graph drawn as strips of rows that share one texture.
//
//   auto* node = new StripedImageNode;
//   node->setImage(window, image, QRectF(x, y, w, h), item->mapToScene({0, 0}).y());
//
// Qt's raster drawing (under Qt Quick's software renderer) hands every draw
// of 96 rows or more to its thread pool in parts of 64 rows; waking a thread
// and waiting for it costs more than such a part. A strip of 64 rows is
// drawn at once on the drawing thread, with the same pixels, as long as the
// image sits on whole device pixels vertically (otherwise, and with the
// other renderers, the image is one piece). Given `rows`, only those row
// ranges of the image are shown. A picture that repeats down its rows can be
// shown from its first rows only (each strip cut where they repeat).

#include <QImage>
#include <QRectF>
#include <QSGTransformNode>
#include <QSGTexture>

#include <limits>
#include <memory>
#include <utility>

class QQuickWindow;

namespace platform {

// A transform node (with no transform): Qt Quick's software renderer tracks
// what such a node's strips covered when the item hides; under a plain node
// it left them on the screen.
class StripedImageNode : public QSGTransformNode {
public:
    static constexpr int kStripRows = 64;

    ~StripedImageNode() override;
    // Shows `image` (device pixels) in `rect` (the item's coordinates), in
    // place of what it showed; `originY` is the item's y in the scene.
    // `rows`: the [first, end) ranges of image rows to show. The same image
    // again, or a null one, keeps the texture (and shows its image).
    // Given `height` and `period`, the picture shown is `height` rows that
    // repeat every `period` rows, of which `image` holds the first ones (at
    // least `period` more than a strip): each strip is cut from the rows of
    // the image that repeat there.
    using RowRanges = QList<std::pair<int, int>>;
    void setImage(QQuickWindow* window, const QImage& image, const QRectF& rect, qreal originY,
                  QSGTexture::Filtering filtering = QSGTexture::Linear,
                  const RowRanges& rows = {{0, std::numeric_limits<int>::max()}}, int height = 0, int period = 0);
    int strips() const { return childCount(); }

private:
    void clear();
    std::unique_ptr<QSGTexture> texture_;
    qint64 imageKey_ = 0; // the cache key of the image in the texture
    QSize imageSize_;     // and its size and pixel ratio
    qreal imageDpr_ = 1;
};

} // namespace platform
