#include "GlowTilePainter.h"

#include "BandComposer.h"
#include "BoxBlur.h"
#include "platform/MeasuredText.h"
#include "platform/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr int kStripMargin = 16;
std::atomic<int> stripRowsDrawn{256}; // the rows of a tile's text drawn at once
std::atomic<bool> rowsNarrowed{true};  // only the rows the glyphs and their glow can reach

// x / 255 rounded, as the renderer's blending rounds.
int div255(int x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// A copy that owns its pixels, of a picture that may be a view of another's.
QImage ownCopy(const QImage& view)
{
    QImage out(view.size(), view.format());
    const size_t bytes = size_t(view.width()) * size_t(view.depth() / 8);
    for (int y = 0; y < view.height(); ++y)
        std::memcpy(out.scanLine(y), view.constScanLine(y), bytes);
    out.setOffset(view.offset());
    out.setDevicePixelRatio(view.devicePixelRatio());
    return out;
}

// `s` over `d`, both premultiplied, rounded as the renderer's own blending rounds.
QRgb sourceOver(QRgb s, QRgb d)
{
    if (s >= 0xff000000u)
        return s;
    if (s == 0)
        return d;
    const uint a = 255 - qAlpha(s);
    uint t = (d & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint x = ((d >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (x | t);
}

} // namespace

void setGlowStripRows(int rows)
{
    stripRowsDrawn = std::max(1, rows);
}

void setGlowRowsNarrowed(bool narrowed)
{
    rowsNarrowed = narrowed;
}

void GlowPlan::laidOutUnits(qsizetype n) const
{
    int seen = longestLayout.load();
    while (n > seen && !longestLayout.compare_exchange_weak(seen, int(n))) {
    }
}

bool GlowPlan::inStretches() const
{
    return measured->hasEmoji() && measured->canCut();
}

void GlowPlan::layOut() const
{
    measured = MeasuredText::of(text, family, size);
    width = measured->width();
    height = QFontMetricsF(platform::makeFont(family, size)).height();
    if (inStretches())
        return;
    QTextLayout layout;
    platform::layOutOneLine(layout, text, family, size);
    laidOutUnits(text.size());
    runs = layout.glyphRuns();
}

QList<QGlyphRun> GlowPlan::runsFor(double left, double right) const
{
    if (!inStretches())
        return runs;
    // A glyph may reach past its piece: take an em more on both sides.
    const MeasuredText::Span span = measured->spanCovering(left - size, right + size);
    if (span.end <= span.start)
        return {};
    QTextLayout layout;
    platform::layOutOneLine(layout, text.mid(span.start, span.end - span.start), family, size);
    laidOutUnits(span.end - span.start);
    if (layout.lineCount() == 0)
        return {};
    const QPointF shift(span.x, measured->ascent() - layout.lineAt(0).ascent());
    QList<QGlyphRun> out = layout.glyphRuns();
    for (QGlyphRun& run : out) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p += shift;
        run.setPositions(positions);
        run.setBoundingRect(run.boundingRect().translated(shift));
    }
    return out;
}

int GlowPlan::tileCount() const
{
    return int(std::ceil((width + 2 * pad) / kTileWidth));
}

GlowTile GlowPlan::renderTile(int index, GlowScratch& scratch) const
{
    std::call_once(laidOut, [this] { layOut(); });
    if (index < 0 || index >= tileCount())
        return {};
    const double left = index * kTileWidth - pad; // in text coordinates
    const int coreW = int(std::min<double>(kTileWidth, width + 2 * pad - index * kTileWidth));
    const int fullW = int(std::ceil((coreW + 2 * pad) * dpr));
    const int fullH = int(std::ceil((height + 2 * pad) * dpr));

    std::lock_guard<std::mutex> drawing(scratch.busy);
    const int outW = int(std::ceil(coreW * dpr));
    const int offset = int(std::lround(pad * dpr));
    const bool glows = radius > 0 && opacity > 0;
    // A Gaussian whose sigma is the shadow radius, as three box blurs:
    // the usual reading of a layer's shadow radius (a design tool's
    // blur of 2R, which is 2 sigma). Sigma R / 2 looked plainly faint.
    const double sigma = radius * dpr;
    const int blurRadius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const QRectF span(left - pad, -pad, coreW + 2 * pad, height + 2 * pad);
    const QList<QGlyphRun> glyphs = runsFor(span.left(), span.right());

    // Only the rows that can differ from the backdrop are drawn (at 3840x2160 about half
    // of the padded tile): those the glyphs' boxes reach, the glow's reach around them (three
    // blurs of `blurRadius`) and two rows more. Where the text inks a row outside the boxes,
    // the tile is drawn whole.
    const auto [inkTop, inkBottom] = rowsNarrowed ? glyphRows(glyphs, span, fullH) : std::pair(0, fullH - 1);
    const int reach = (glows ? 3 * blurRadius + 1 : 0) + 2;
    int rowsTop = std::max(0, inkTop - reach);
    int rowsBottom = std::min(fullH, inkBottom + 1 + reach);
    if (inkTop > inkBottom) // no glyph inks this tile: one row of the backdrop
        rowsTop = fullH - 1, rowsBottom = fullH;
    QImage out;
    std::vector<uchar>& alpha = scratch.alpha;
    for (bool whole = rowsTop == 0 && rowsBottom == fullH;; whole = true) {
        if (whole)
            rowsTop = 0, rowsBottom = fullH;
        const int rowsH = rowsBottom - rowsTop;
        // The text is drawn a strip of rows at a time (a whole tile's text at 3840x2160 was
        // 28 MB), each strip's alpha kept for the glow and the columns the tile shows kept in
        // `out` until the glow goes under them.
        out = GlowScratch::picture(scratch.out, scratch.outBytes, outW, rowsH, QImage::Format_ARGB32_Premultiplied);
        if (glows)
            alpha.resize(size_t(fullW) * size_t(rowsH));
        const int stripRows = std::clamp(stripRowsDrawn.load(), 1, rowsH);
        // Each strip is drawn with a few rows more on either side, left out: the
        // rasterizer's rows at the edge of a picture are not always those it draws inside one.
        const int margin = stripRows < fullH || !whole ? kStripMargin : 0;
        QImage text = GlowScratch::picture(scratch.text, scratch.textBytes, fullW, stripRows + 2 * margin,
                                           QImage::Format_ARGB32_Premultiplied);
        int textTop = INT_MAX, textBottom = INT_MIN; // the rows the text inked, in the tile
        for (int y0 = 0; y0 < rowsH; y0 += stripRows) {
            const int rows = std::min(stripRows, rowsH - y0);
            text.fill(Qt::transparent);
            {
                QPainter p(&text);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(0, margin - (rowsTop + y0));
                p.scale(dpr, dpr);
                p.translate(-(left - pad), pad);
                p.setPen(color);
                for (const QGlyphRun& run : glyphs) {
                    if (run.boundingRect().intersects(span) || run.boundingRect().isEmpty())
                        p.drawGlyphRun(QPointF(0, 0), run);
                }
            }
            for (int y = 0; y < rows; ++y) {
                const QRgb* src = reinterpret_cast<const QRgb*>(text.constScanLine(margin + y));
                QRgb* kept = reinterpret_cast<QRgb*>(out.scanLine(y0 + y));
                for (int x = 0; x < outW; ++x)
                    kept[x] = x + offset < fullW ? src[x + offset] : 0;
                uint any = 0;
                if (glows) {
                    uchar* a = alpha.data() + size_t(y0 + y) * fullW;
                    for (int x = 0; x < fullW; ++x)
                        any |= a[x] = uchar(qAlpha(src[x]));
                } else {
                    for (int x = 0; x < fullW; ++x)
                        any |= src[x];
                }
                if (any) {
                    textTop = std::min(textTop, rowsTop + y0 + y);
                    textBottom = std::max(textBottom, rowsTop + y0 + y);
                }
            }
        }
        // Ink outside the glyphs' boxes (the rows drawn beside them are not blank): the
        // boxes were not the ink's, so the rows beyond may hold more of it.
        if (whole || textTop > textBottom || (textTop >= inkTop && textBottom <= inkBottom))
            break;
    }

    // What lies under the text: the glow, or else the fill.
    QImage fill(1, 1, QImage::Format_ARGB32_Premultiplied);
    fill.fill(opaque ? backdrop : QColor(Qt::transparent));
    const QRgb plain = fill.pixel(0, 0);
    QRgb glow[256];
    std::fill(std::begin(glow), std::end(glow), plain);
    const int rowsH = rowsBottom - rowsTop;
    if (glows) {
        // Every row beyond these is blank at each pass, as it is in the whole tile.
        boxBlur(alpha, fullW, rowsH, blurRadius, 3, scratch.blurred);
        const int gr = glowColor.red(), gg = glowColor.green(), gb = glowColor.blue();
        const double ga = glowColor.alphaF() * opacity;
        // Onto the backdrop: the premultiplied glow over it, as the renderer would blend it;
        // a pixel's colour depends only on its blurred alpha.
        const int br = opaque ? backdrop.red() : 0, bg = opaque ? backdrop.green() : 0,
                  bb = opaque ? backdrop.blue() : 0;
        for (int a = 0; a < 256; ++a) {
            const int al = int(a * ga + 0.5);
            const int r = gr * al / 255, g = gg * al / 255, b = gb * al / 255;
            glow[a] = opaque ? qRgb(r + div255(br * (255 - al)), g + div255(bg * (255 - al)),
                                    b + div255(bb * (255 - al)))
                             : qRgba(r, g, b, al);
        }
    }
    // The text over it, as the renderer draws a premultiplied picture over another.
    for (int y = 0; y < rowsH; ++y) {
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* a = glows ? alpha.data() + size_t(y) * fullW + offset : nullptr;
        for (int x = 0; x < outW; ++x) {
            const QRgb under = a && x + offset < fullW ? glow[a[x]] : plain;
            dst[x] = sourceOver(dst[x], under);
        }
    }
    // Drawn onto the backdrop every pixel is opaque now: say so, and the renderer copies the tile.
    const auto [top, bottom] = inkRows(out);
    QImage inked(out.bits() + size_t(top) * size_t(out.bytesPerLine()), outW, bottom - top + 1,
                 out.bytesPerLine(), opaque ? QImage::Format_RGB32 : out.format());
    // A tile of nothing keeps the last row, as the whole tile's would.
    inked.setOffset(QPoint(0, rowInked(out, top) ? rowsTop + top : fullH - 1));
    inked.setDevicePixelRatio(dpr);
    GlowTile tile;
    if (opaque) // a single-coloured text and glow: a byte per pixel for the band to read
        tile.image = paletted(inked, &tile.escapes);
    // The tile keeps no view of the scratch pictures, which the next tile draws over.
    if (tile.image.isNull() || tile.image.constBits() == inked.constBits())
        tile.image = ownCopy(inked);
    return tile;
}

bool GlowPlan::rowInked(const QImage& tile, int y) const
{
    const QRgb blank = opaque ? backdrop.rgb() | 0xff000000u : 0u;
    const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
    return std::any_of(row, row + tile.width(), [&](QRgb p) { return (p | (opaque ? 0xff000000u : 0u)) != blank; });
}

std::pair<int, int> GlowPlan::inkRows(const QImage& tile) const
{
    int top = 0, bottom = tile.height() - 1;
    while (top < bottom && !rowInked(tile, top))
        ++top;
    while (bottom > top && !rowInked(tile, bottom))
        --bottom;
    return {top, bottom};
}

std::pair<int, int> GlowPlan::glyphRows(const QList<QGlyphRun>& glyphs, const QRectF& span, int fullH) const
{
    double top = HUGE_VAL, bottom = -HUGE_VAL; // in the text's units
    for (const QGlyphRun& run : glyphs) {
        if (!run.boundingRect().intersects(span) && !run.boundingRect().isEmpty())
            continue;
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const QRectF box = font.boundingRect(indexes[i]).translated(positions[i]);
            if (box.isEmpty() || box.right() < span.left() || box.left() > span.right())
                continue;
            top = std::min(top, box.top());
            bottom = std::max(bottom, box.bottom());
        }
    }
    if (top > bottom)
        return {fullH, -1};
    // In the tile's rows, and one more either side for the smoothed edge.
    return {std::max(0, int(std::floor((top + pad) * dpr)) - 1), std::min(fullH - 1, int(std::ceil((bottom + pad) * dpr)) + 1)};
}

} // namespace platform
