#pragma once
// The drawing of a glow's tiles, on the glow's worker thread: the text laid
// out once per plan, then each tile about 1,024 pixels wide drawn with its
// glow under it, onto the backdrop when it is opaque.
//
//   auto plan = std::make_shared<GlowPlan>();   // text, font, colours, glow
//   GlowScratch scratch;                         // kept from tile to tile
//   GlowTile tile = plan->renderTile(index, scratch);
//
// A tile's text is drawn a strip of rows at a time and put over its blurred
// glow in place, rounded as the renderer blends; only the rows that differ
// from the backdrop are kept, and a single-coloured tile drawn onto the
// backdrop is kept a byte per pixel (see BandComposer's paletted()).

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

class MeasuredText;
struct PaletteEscapes;

// The width of a glow's tile, in the item's units.
inline constexpr int kTileWidth = 1024;

// A tile of a glow: its picture, and the pixels its table leaves out when it is paletted.
struct GlowTile {
    QImage image;
    std::shared_ptr<const PaletteEscapes> escapes;
};

// The rows of a tile's text drawn at once (256; tests compare other heights).
void setGlowStripRows(int rows);
// Whether a tile draws only the rows its glyphs and their glow can reach (on;
// tests compare with the whole tile drawn).
void setGlowRowsNarrowed(bool narrowed);

// The worker's working pictures, kept from tile to tile and grown only when a
// tile needs more: at 3840x2160 each is tens of megabytes, and freed after
// every tile they stayed with the allocator anyway, never in one piece again.
struct GlowScratch {
    std::mutex busy; // the worker draws a tile at a time; this says so
    std::unique_ptr<uchar[]> text, out;
    size_t textBytes = 0, outBytes = 0;
    std::vector<uchar> alpha, blurred;

    // A w x h picture of 32-bit pixels in `buffer`, which grows if it must.
    static QImage picture(std::unique_ptr<uchar[]>& buffer, size_t& bytes, int w, int h, QImage::Format format)
    {
        const size_t need = size_t(w) * size_t(h) * 4;
        if (need > bytes) {
            buffer.reset(); // before the larger one, so the two are never held at once
            buffer.reset(new uchar[need]);
            bytes = need;
        }
        return QImage(buffer.get(), w, h, w * 4, format);
    }
};
// What the worker needs to draw one generation of the text. The layout is
// made on the worker thread (font engines are per thread) the first time a
// tile is asked for, and kept for the later tiles. A text with emoji is laid
// out a tile's stretch at a time instead: the colour emoji font costs a
// bitmap decode per emoji laid out, and a tile holds only a few of them.
struct GlowPlan {
    QString text;
    QString family;
    double size = 0;
    QColor color;
    QColor glowColor;
    double radius = 0;
    double opacity = 0;
    qreal dpr = 1;
    int pad = 0;
    bool opaque = false; // drawn onto `backdrop`, without alpha
    QColor backdrop;

    // Worker side.
    mutable std::once_flag laidOut;
    mutable std::shared_ptr<const MeasuredText> measured;
    mutable QList<QGlyphRun> runs; // the whole line's, when it is not drawn in stretches
    mutable double width = 0;
    mutable double height = 0;
    mutable std::atomic<int> longestLayout{0};

    void laidOutUnits(qsizetype n) const;
    bool inStretches() const;
    void layOut() const;
    // The glyph runs that draw [left, right) of the line, where the whole
    // line's layout has them.
    QList<QGlyphRun> runsFor(double left, double right) const;
    int tileCount() const;
    // Tile `index` covers [index * T, (index + 1) * T) of the padded text,
    // whose origin is `pad` left of the text; the glow is blurred with the
    // neighbours' pads so tiles meet without seams.
    GlowTile renderTile(int index, GlowScratch& scratch) const;
    // The first and last rows of `tile` that differ from what lies behind it
    // (the tile keeps those, the first as its offset): the rows above and below the ink
    // and its glow (a line without descenders leaves many) are then neither
    // kept nor redrawn each frame.
    std::pair<int, int> inkRows(const QImage& tile) const;
    bool rowInked(const QImage& tile, int y) const;
    // The rows of a tile `fullH` high that the glyphs drawn in `span` can ink, from
    // their boxes; (fullH, -1) when none can.
    std::pair<int, int> glyphRows(const QList<QGlyphRun>& glyphs, const QRectF& span, int fullH) const;
};

} // namespace platform
