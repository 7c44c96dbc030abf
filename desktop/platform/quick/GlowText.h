#pragma once
// One line of text with a glow around it, for the display labels.
//
//   GlowText { text: "Hello"; color: "red"; fontFamily: "Verdana"; fontSize: 400
//              glowColor: "red"; glowRadius: 22; glowOpacity: 0.9 }
//
// The text is laid out once, then text and glow are pre-rendered in tiles
// about 1,024 pixels wide on a worker thread; only the tiles on screen and
// the next ones are kept. So a glow is drawn for any text length (no texture
// limit) and on every scene graph backend, and drawing never delays a tick.
//
// Smooth motion: the item's model position changes in fixed steps at each
// 10 ms tick. Each frame draws the text where it is at that frame's time
// (the window's FrameClock), interpolated between the ticks around it, each
// timed when it was due, so a 60 Hz screen shows even steps; a late tick
// holds the text, it never jumps back.
//
// Emoji runs get the "Noto Color Emoji" family explicitly, since the label
// font may have single-colour outlines of some emoji.
//
// Drawn over a known opaque `backdrop` (the sign's black), where the item is
// at full opacity and no other glow's band meets its own, the tiles are
// drawn onto the backdrop and have no alpha: the renderer then copies them
// instead of clearing and blending the band every frame, with the same
// pixels. Otherwise (fading, or two glows overlapping) they keep their alpha.
//
// Under Qt Quick's software renderer, with opaque tiles under a black LED
// grid (GridImage) that covers the band, the item draws the band itself in
// one pass, the grid included (ComposedBandNode), and the grid leaves the
// band's rows out: the renderer then neither copies the tiles nor blends
// the grid over the band each frame. The pixels are the same. Such tiles
// of at most 256 colours (a single-coloured text and its glow) are kept a
// byte per pixel with their colour table, so the pass reads a quarter of
// the bytes.
//
// The item owns and connects the parts that do each of these: GlowPlanner
// (the look and the plan that draws it), GlowTiles (the tiles on the
// worker), SmoothedPosition (where a frame shows the text), OpaqueMode (how
// the tiles are drawn, from the glows and grids around), GlowBand (the band
// drawn with the grid) and GlowNode (what the scene graph shows).

#include "FrameClock.h"
#include "GlowBand.h"
#include "GlowPlanner.h"
#include "GlowTiles.h"
#include "GridImage.h"
#include "OpaqueMode.h"
#include "SmoothedPosition.h"

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QQuickItem>

namespace platform {

class GlowText : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY styleChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY styleChanged)
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor NOTIFY styleChanged)
    Q_PROPERTY(double glowRadius READ glowRadius WRITE setGlowRadius NOTIFY styleChanged)
    Q_PROPERTY(double glowOpacity READ glowOpacity WRITE setGlowOpacity NOTIFY styleChanged)
    // What lies behind the item; transparent when unknown.
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY styleChanged)
    // Whether the tiles are drawn onto the backdrop now (for tests).
    Q_PROPERTY(bool drawsOpaque READ drawsOpaque NOTIFY tilesChanged)
    // Whether the band is drawn in one pass with the grid over it now (for tests).
    Q_PROPERTY(bool composesGrid READ composesGrid NOTIFY tilesChanged)
    // The model's x of this item in the window; set at each tick.
    Q_PROPERTY(double modelX READ modelX WRITE setModelX NOTIFY modelXChanged)
    // Tiles drawn so far and tiles kept now (for tests and the benchmark).
    Q_PROPERTY(int tilesRendered READ tilesRendered NOTIFY tilesChanged)
    Q_PROPERTY(int tilesKept READ tilesKept NOTIFY tilesChanged)
    Q_PROPERTY(double textWidth READ textWidth NOTIFY tilesChanged)
public:
    explicit GlowText(QQuickItem* parent = nullptr);
    ~GlowText() override;

    QString text() const { return planner_.look().text; }
    void setText(const QString& t);
    QColor color() const { return planner_.look().color; }
    void setColor(const QColor& c);
    QString fontFamily() const { return planner_.look().family; }
    void setFontFamily(const QString& f);
    double fontSize() const { return planner_.look().size; }
    void setFontSize(double s);
    QColor glowColor() const { return planner_.look().glowColor; }
    void setGlowColor(const QColor& c);
    double glowRadius() const { return planner_.look().glowRadius; }
    void setGlowRadius(double r);
    double glowOpacity() const { return planner_.look().glowOpacity; }
    void setGlowOpacity(double o);
    QColor backdrop() const { return planner_.look().backdrop; }
    void setBackdrop(const QColor& c);
    bool drawsOpaque() const;
    bool composesGrid() const { return band_.grid() != nullptr; }
    double modelX() const { return position_.modelX(); }
    void setModelX(double x);

    int tilesRendered() const { return tiles_.rendered(); }
    // The most UTF-16 code units laid out at once for the tiles drawn so far
    // of the current text (for tests: a long emoji text is laid out a tile's
    // stretch at a time).
    int longestLayout() const { return planner_.longestLayout(); }
    int tilesKept() const { return int(tiles_.kept().size()); }
    // The rows of a tile's text drawn at once (256; tests compare other heights).
    static void setStripRows(int rows);
    // The kept tiles whose pictures are a byte per pixel (for tests).
    int tilesPaletted() const { return tiles_.paletted(); }
    // Whether every tile on screen is drawn by the current plan: none is
    // waiting for the worker or shown from an earlier plan.
    bool tilesCurrent() const { return tiles_.current(); }
    // Whether frames still have some way to go to where the last tick put
    // the text (so two pictures taken now may show it a pixel apart).
    bool moving() const { return position_.moving(); }
    double textWidth() const;

signals:
    void textChanged();
    void styleChanged();
    void modelXChanged();
    void tilesChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // A new plan for the current text and style. `keepShown`: the tiles on
    // screen stay until their redrawn ones arrive (only the way of drawing
    // changed, not the picture).
    void replan(bool keepShown = false);
    // Whether the tiles may be drawn onto the backdrop now.
    bool canDrawOpaque() const;
    void updateDrawMode();
    // The grid to draw into the band now, if any.
    GridImage* gridToCompose() const;
    // Whether the band is drawn with the grid, and which rows the grid leaves out.
    void refreshComposition();
    void requestTiles();
    void tileArrived(int index);
    // How far from its model x the text is drawn in this frame.
    double smoothedOffset();

    GlowPlanner planner_; // the look, and the plan that draws it now
    GlowTiles tiles_; // drawn on the worker, kept while on screen or next to it
    OpaqueMode mode_; // the glows and grids around, which decide how the tiles are drawn
    GlowBand band_; // drawn with the grid over it, when it is
    bool texturesDirty_ = false;

    SmoothedPosition position_;
    QPointer<FrameClock> clock_; // set on the GUI thread, read while drawing
    QByteArray logName_; // for the motion log, when it is on
};

} // namespace platform
