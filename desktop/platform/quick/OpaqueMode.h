#pragma once
// Whether a glow's tiles are drawn onto its backdrop (opaque, copied by the
// renderer) or keep their alpha, and which LED grid, if any, the software
// renderer's pass draws into the glow's band; with the glow's neighbours
// that decide it (the window's other glows, the grids drawn after it) and
// the watch on what can change the answer.
//
//   OpaqueMode mode;
//   mode.findNeighbours(glow);   // at each new plan
//   mode.watchAncestors(glow);   // when the glow enters a window
//   connect(&mode, &OpaqueMode::mayChange, glow, ...);  // ask again
//   bool opaque = mode.canDrawOpaque(glow, glow->glowRadius(), glow->backdrop());
//
// The rules themselves are plain functions of values (drawsOpaque(),
// gridToCompose()), tested as tables.

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QQuickItem;

namespace platform {

class GlowText;
class GridImage;

// Scene rows [top, bottom) that a glow's band covers, its glow's reach included.
struct RowBand {
    double top = 0;
    double bottom = 0;
};
// The band of a glow whose item covers `sceneRect`, with a glow of `radius`
// reaching 3 radii above and below.
RowBand glowBand(const QRectF& sceneRect, double radius);

// What decides whether a glow's tiles may be drawn onto its backdrop.
struct OpaqueScene {
    bool backdropOpaque = false; // the backdrop is a known opaque colour
    bool shown = false;          // in a window, and visible
    bool faded = false;          // the glow or an ancestor is below full opacity
    RowBand band;
    QList<RowBand> otherBands; // of the window's other visible glows that have text
};
// Drawn onto the backdrop only where what shows through is the backdrop alone:
// not while fading, and not where another glow's band meets this one's.
bool drawsOpaque(const OpaqueScene& scene);

// A grid drawn after a glow, as the band's composition sees it.
struct GridOverGlow {
    bool shown = false;        // visible, with a picture
    bool faded = false;        // the grid or an ancestor is below full opacity
    bool coversScreen = false; // its picture covers the whole window
    bool onWholePixels = false; // its picture starts on a whole scene pixel
    bool onlyDarkens = false;  // black wherever it is not transparent
};
// What decides the grid drawn into a glow's band.
struct ComposeScene {
    bool opaque = false;   // the glow's tiles are drawn onto the backdrop
    double dpr = 1;        // of the tiles
    bool shown = false;    // in a window, and visible
    bool software = false; // the window draws with Qt Quick's software renderer
    double originY = 0;    // the glow's top in the scene
    QList<GridOverGlow> grids; // in drawing order
};
// The index in `scene.grids` of the grid to draw into the band, or -1: only
// one plain darkening grid over the whole window, over opaque tiles on whole
// pixels under the software renderer.
int gridToCompose(const ComposeScene& scene);

class OpaqueMode : public QObject {
    Q_OBJECT
public:
    // Finds the other glows and the grids drawn after `glow` in its window
    // now (the display's are all made with the window) and watches the grids.
    void findNeighbours(const QQuickItem* glow);
    // Watches the opacity and place of `glow`'s ancestors (none outside a window).
    void watchAncestors(QQuickItem* glow);
    // Whether `glow`, with a glow of `radius` over `backdrop`, may draw its tiles opaque now.
    bool canDrawOpaque(const QQuickItem* glow, double radius, const QColor& backdrop) const;
    // The grid to draw into `glow`'s band now, if any, for tiles drawn
    // `opaque` at `dpr` pixels per unit.
    GridImage* gridToCompose(const QQuickItem* glow, bool opaque, double dpr) const;

signals:
    // A grid, or the opacity of an ancestor, changed: the answers may have.
    void mayChange();
    // The glow or an ancestor moved up or down.
    void moved();

private:
    QList<QPointer<GlowText>> others_; // the window's other glows, whose bands may meet this one's
    QList<QPointer<GridImage>> grids_; // the window's grids drawn after the glow
    QList<QMetaObject::Connection> gridWatch_;
    QList<QMetaObject::Connection> ancestorWatch_;
};

} // namespace platform
