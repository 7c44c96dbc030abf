#pragma once
// An LED grid overlay drawn from one texture, made once per width by tiling
// the small grid picture across the item and a few tiles down (the rows
// repeat, so strips of that texture cover the item's height): the screen
// draws a few quads instead of thousands of repeated tiles, and holds no
// screen-sized picture. The image is made only while the grid is shown and
// is let go once its texture holds it.
//
//   GridImage { source: "qrc:/lumino/resources/net.png"; anchors.fill: parent }
//
// The picture is in points: `tileScale` pixels per point draws it that much
// bigger (the sign's grid on a large screen), its size rounded to whole
// pixels so the grid repeats exactly and a glow can draw it into its band.
//
// A glow below it that draws the grid into its own band (GlowText) asks it
// to leave that band's rows out, so the grid is not drawn twice there.

#include <QHash>
#include <QImage>
#include <QQuickItem>

#include <utility>

namespace platform {

class GridImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double tileScale READ tileScale WRITE setTileScale NOTIFY sourceChanged)
    // The size of the grid now on screen, in pixels.
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
public:
    explicit GridImage(QQuickItem* parent = nullptr);

    QString source() const { return source_; }
    void setSource(const QString& s);
    double tileScale() const { return tileScale_; }
    void setTileScale(double scale);
    QSize imageSize() const { return imageSize_; }
    // The small picture the grid repeats from its top-left corner, in pixels
    // (scaled).
    QImage tile() const { return tile_; }
    // Scene rows [top, bottom) that `by` draws the grid into itself; an
    // empty range gives them back.
    void leaveOut(const QObject* by, int top, int bottom);
    // The scene rows left out now, for tests.
    QList<std::pair<int, int>> rowsLeftOut() const { return leftOut_.values(); }

signals:
    void sourceChanged();
    void imageChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void rebuild();
    void makeTile();

    QString source_;
    double tileScale_ = 1;
    QImage picture_;     // as the source has it
    QImage tile_;        // scaled
    QImage image_;       // until the texture has it
    QSize imageSize_;    // of the image in the texture, or about to be
    bool stale_ = true;  // the image is to be made again when shown
    QHash<const QObject*, std::pair<int, int>> leftOut_;
    bool dirty_ = false;
};

} // namespace platform
