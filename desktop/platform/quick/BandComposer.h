#pragma once
// One pass that draws a glow's band of the sign as the renderer would draw
// its opaque tiles with a black LED grid over them, straight into the
// picture being drawn.
//
//   GridMask mask = GridMask::of(gridTile, gridOrigin);   // null unless the grid is black
//   composeBand(target, area, tiles, mask, Qt::black);
//
// A black grid pixel of alpha A over a pixel P gives P * (255 - A) / 255
// (rounded as the renderer rounds), so the band is each tile pixel scaled
// by the grid's factor there. Drawn this way the renderer neither copies
// the tiles nor blends the screen-sized grid over the band every frame.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A black grid's factor (255 - alpha) at each pixel of the scene, from the
// small picture that the grid repeats from `origin`.
class GridMask {
public:
    // Null when `tile` is not black wherever it is not transparent.
    static GridMask of(const QImage& tile, QPoint origin);
    // Whether `tile` is black wherever it is not transparent.
    static bool onlyDarkens(const QImage& tile);
    bool isNull() const { return rows_.empty(); }
    // The factors of scene row `y` from scene x `x0` on, `n` of them, each
    // in all four bytes of its word.
    const quint32* row(int y, int x0, int n) const;
    // Whether every eight factors along a row repeat (a picture 1, 2, 4 or 8 wide).
    bool repeatsEvery8() const { return width_ > 0 && 8 % width_ == 0; }

private:
    int width_ = 0, height_ = 0; // of the repeated picture
    QPoint origin_;
    int rowLength_ = 0;
    std::vector<std::vector<quint32>> rows_; // one per picture row, repeated along the row
    mutable std::vector<quint32> scratch_;
};

// The columns [first, end) of each row of a tile that differ from the
// backdrop (first == end: none).
using InkSpans = std::vector<std::pair<int, int>>;
InkSpans inkSpans(const QImage& tile, const QColor& backdrop);

// `tile` (opaque, Format_RGB32) as Format_Indexed8 with the same pixels
// when it has at most 256 colours (a single-coloured text and its glow
// do), else `tile` itself; the offset and pixel ratio are kept. The band
// then reads a byte per pixel instead of four.
QImage paletted(const QImage& tile);

// The pixels of a paletted tile whose colours its table leaves out (a
// text's smoothed edge over its glow mixes more than 256 unless every
// channel of the colour is 0 or 255), row by row, in order of x.
struct PaletteEscapes {
    std::vector<int> rowStart; // row y's pixels are [rowStart[y], rowStart[y + 1])
    std::vector<int> x;
    std::vector<quint32> colour;
};
// As paletted(), and a tile of more colours is paletted too as long as at
// most an eighth of its pixels fall outside its 255 most common ones: those
// go to `escapes` (null when none), the index past its table marking them.
QImage paletted(const QImage& tile, std::shared_ptr<const PaletteEscapes>* escapes);
// A paletted tile's own pixels as Format_RGB32 (offset and pixel ratio kept).
QImage fullColour(const QImage& tile, const PaletteEscapes* escapes);

// A tile in scene pixels: its image (opaque, Format_RGB32 or paletted), where its
// top-left pixel lands, and optionally its ink spans (outside them the tile
// is the backdrop, which is then not read).
struct Palette;
struct BandTile {
    QImage image;
    QPoint at;
    const InkSpans* spans = nullptr;
    // Optionally, a paletted image's colours (Palette(image.colorTable(), backdrop)),
    // kept by whoever draws the tile in many frames; otherwise made at each call.
    const Palette* palette = nullptr;
    // A paletted image's pixels outside its table, if any.
    std::shared_ptr<const PaletteEscapes> escapes;
};

// Draws `area` of the scene into `target`, whose pixel (0, 0) is scene
// pixel `targetAt`: the tiles (which do not overlap) on `backdrop`, times
// the grid mask. `target` is Format_RGB32 or Format_ARGB32_Premultiplied.
void composeBand(QImage& target, QPoint targetAt, const QRect& area, const QList<BandTile>& tiles,
                 const GridMask& mask, const QColor& backdrop);

// How a row is multiplied. Every kernel gives the same pixels: Best is the
// fastest this processor has (AVX-512 byte lookups for paletted rows, AVX2
// otherwise, where present), and the others are what other processors run,
// kept reachable so they can be compared.
enum class RowKernel { Best, Avx2, Sse2, Portable };
// Whether this processor runs `kernel` as itself (otherwise a slower one stands in).
bool runsNatively(RowKernel kernel);

// A paletted tile's colours, 256 of them so that any index reads one, and
// the same as one byte table per channel, for kernels that look bytes up.
struct Palette {
    Palette(const QList<QRgb>& table, QRgb fill);
    alignas(64) quint32 colours[256];
    alignas(64) uchar channels[3][256]; // blue, green, red
    int black = -1;                      // the first index of black in `table`, or -1
};

// One row: dst[i] = src[i] scaled by the factor in mask[i], opaque;
// `period8`: mask[i + 8] == mask[i] throughout.
void multiplyRow(const quint32* src, const quint32* mask, quint32* dst, int n, bool period8 = false,
                 RowKernel kernel = RowKernel::Best);
// The same for `src[i]` being indices into `palette`;
// `black`: an index whose colour is black (which stays black), or -1.
void multiplyIndexedRow(const uchar* src, const Palette& palette, const quint32* mask, quint32* dst, int n,
                        bool period8 = false, int black = -1, RowKernel kernel = RowKernel::Best);

} // namespace platform
