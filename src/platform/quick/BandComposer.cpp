/*
 * Draws a band of a scene, image tiles on a flat backdrop under a repeating black grid, straight
 * into a 32-bit image in one pass. GridMask::of() turns the grid into factors from 0 to 255, and
 * each colour channel is multiplied by its factor instead of blending the grid as a layer.
 * paletted() and inkSpans() prepare tiles beforehand so that composeBand() reads less memory per
 * row. composeBand() cuts each row into stretches of backdrop and ink and passes them to the
 * multiply functions, whose scalar, SSE2 and AVX2 forms use the same rounding and so can meet
 * within a row.
 */
#include "BandComposer.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Scene rows are at most this far from the mask's origin along a stored
// row; a wider scene is served from scratch.
constexpr int kStoredRow = 8192;

// Red and blue are scaled together in one word, 16 bits apart. The largest sum for a channel is
// 65025 + 254 + 128 = 65407, which fits in 16 bits, so blue never carries into red.
inline quint32 scaled(quint32 s, quint32 m)
{
    // x * m / 255 per channel, rounded as the renderer rounds a blend.
    quint32 rb = (s & 0xff00ffu) * m;
    // Division by 255 without dividing: for 200 * 128 = 25600, adding 25600 >> 8 = 100 and 128
    // gives 25828, and >> 8 gives 100 (exactly 100.39).
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    quint32 g = ((s >> 8) & 0xffu) * m;
    g = ((g + (g >> 8) + 0x80u) >> 8) & 0xffu;
    return 0xff000000u | rb | (g << 8);
}

void multiplyScalar(const quint32* src, const quint32* mask, quint32* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = scaled(src[i], mask[i] & 0xffu);
}

#if defined(__SSE2__)
void multiplySse2(const quint32* src, const quint32* mask, quint32* dst, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    // The steps of scaled() on eight 16-bit lanes. Each channel is multiplied by the mask byte at
    // its own position, so the mask must hold its factor in all four bytes, as GridMask::of()
    // stores it; the scalar form reads just the lowest.
    const auto scale = [&](__m128i s, __m128i m) {
        __m128i t = _mm_mullo_epi16(s, m);
        t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
        return _mm_srli_epi16(_mm_add_epi16(t, half), 8);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
        const __m128i lo = scale(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(m, zero));
        const __m128i hi = scale(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(m, zero));
        // The lanes are at most 255, so the saturating pack changes nothing. The alpha lane was
        // scaled too, and is forced back to opaque.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    // The last 0 to 3 pixels, so that nothing past n is read or written.
    multiplyScalar(src + i, mask + i, dst + i, n - i);
}

// Eight pixels scaled by their factors (`mlo`, `mhi`: the factors of
// pixels 0-1 and 4-5, 2-3 and 6-7 as 16-bit lanes), opaque.
__attribute__((target("avx2"))) inline __m256i scaled8(__m256i s, __m256i mlo, __m256i mhi)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(0x80);
    const auto scale = [&](__m256i v, __m256i m) __attribute__((target("avx2"))) {
        __m256i t = _mm256_mullo_epi16(v, m);
        t = _mm256_add_epi16(t, _mm256_srli_epi16(t, 8));
        return _mm256_srli_epi16(_mm256_add_epi16(t, half), 8);
    };
    const __m256i lo = scale(_mm256_unpacklo_epi8(s, zero), mlo);
    const __m256i hi = scale(_mm256_unpackhi_epi8(s, zero), mhi);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(0xff000000u)));
}

// The same eight pixels at a time, where the processor has AVX2 (the
// unpacks and the pack work within each 128-bit half, so they pair up).
// A grid eight pixels wide has the same factors for every eight pixels, so
// they are loaded once. `Load(i)` gives the eight source pixels from i on.
template<typename Load>
__attribute__((target("avx2"))) inline int multiplyAvx2(Load load, const quint32* mask, quint32* dst, int n,
                                                        bool period8)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    // `period8` promises that mask[k] equals mask[k + 8] throughout the stretch. It may start
    // anywhere in the grid, since the eight factors are taken from its own first pixels.
    if (period8 && n >= 8) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask));
        const __m256i mlo = _mm256_unpacklo_epi8(m, zero), mhi = _mm256_unpackhi_epi8(m, zero);
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), scaled8(load(i), mlo, mhi));
    } else {
        for (; i + 8 <= n; i += 8) {
            const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                scaled8(load(i), _mm256_unpacklo_epi8(m, zero), _mm256_unpackhi_epi8(m, zero)));
        }
    }
    return i; // the pixels done
}

__attribute__((target("avx2"))) void multiplyRowAvx2(const quint32* src, const quint32* mask, quint32* dst, int n,
                                                     bool period8)
{
    const auto load = [src](int i) __attribute__((target("avx2"))) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    };
    // The AVX2 loop stops at a multiple of eight; for n = 21 it does 16 pixels, and the SSE2 form
    // does 4 and leaves 1 to the scalar one.
    const int i = multiplyAvx2(load, mask, dst, n, period8);
    multiplySse2(src + i, mask + i, dst + i, n - i);
}

// Eight indices read as one word, their colours gathered from the palette;
// eight of the black index are black under any factor, without the arithmetic
// (most of a glow's band is black between and around the letters).
__attribute__((target("avx2"))) void multiplyIndexedAvx2(const uchar* src, const quint32* palette,
                                                         const quint32* mask, quint32* dst, int n, bool period8,
                                                         int black)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m128i blacks = _mm_set1_epi8(char(black));
    // Without a black colour `black` is -1, and char(-1) has the same bits as index 255, so the
    // comparison alone would take that index for black.
    const bool skips = black >= 0;
    const auto step = [&](int i, __m256i mlo, __m256i mhi) __attribute__((target("avx2"))) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        // Just eight bytes were loaded and the upper half of the register is zero, so only the low
        // eight bits of the comparison count.
        if (skips && (_mm_movemask_epi8(_mm_cmpeq_epi8(b, blacks)) & 0xff) == 0xff) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), opaque);
            return;
        }
        // Any byte can be an index here, so the palette must have 256 entries, however few colours
        // the tile uses.
        const __m256i s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(palette), _mm256_cvtepu8_epi32(b), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), scaled8(s, mlo, mhi));
    };
    int i = 0;
    if (period8 && n >= 8) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask));
        const __m256i mlo = _mm256_unpacklo_epi8(m, zero), mhi = _mm256_unpackhi_epi8(m, zero);
        for (; i + 8 <= n; i += 8)
            step(i, mlo, mhi);
    } else {
        for (; i + 8 <= n; i += 8) {
            const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
            step(i, _mm256_unpacklo_epi8(m, zero), _mm256_unpackhi_epi8(m, zero));
        }
    }
    for (; i < n; ++i)
        dst[i] = scaled(palette[src[i]], mask[i] & 0xffu);
}
#endif

// The backdrop where no tile (or no ink) is, under the grid.
void multiplyConstant(quint32 s, const quint32* mask, quint32* dst, int n)
{
    if (n <= 0)
        return;
    // The fill gives what scaled() would, as 0 times any factor is 0 and the result is opaque.
    if ((s & 0xffffffu) == 0) { // black stays black under a black grid
        std::fill(dst, dst + n, 0xff000000u);
        return;
    }
    for (int i = 0; i < n; ++i)
        dst[i] = scaled(s, mask[i] & 0xffu);
}

} // namespace

void multiplyRow(const quint32* src, const quint32* mask, quint32* dst, int n, bool period8, RowKernel kernel)
{
#if defined(__SSE2__)
    // The processor is asked once. Best falls back to SSE2 where AVX2 is missing, Portable takes
    // the scalar form, and any other kernel gets SSE2.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (kernel == RowKernel::Best && avx2)
        multiplyRowAvx2(src, mask, dst, n, period8);
    else if (kernel != RowKernel::Portable)
        multiplySse2(src, mask, dst, n);
    else
        multiplyScalar(src, mask, dst, n);
#else
    Q_UNUSED(period8);
    Q_UNUSED(kernel);
    multiplyScalar(src, mask, dst, n);
#endif
}

void multiplyIndexedRow(const uchar* src, const quint32* palette, const quint32* mask, quint32* dst, int n,
                        bool period8, int black, RowKernel kernel)
{
#if defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (kernel == RowKernel::Best && avx2) {
        multiplyIndexedAvx2(src, palette, mask, dst, n, period8, black);
        return;
    }
#endif
    Q_UNUSED(black); // a shortcut only
    // The colours a stretch at a time into a buffer that stays in cache.
    quint32 colours[64];
    // For n = 150 the stretches are 64, 64 and 22 pixels. Each passes its own place in the mask,
    // so `period8` still holds for it.
    for (int i = 0; i < n; i += 64) {
        const int k = std::min(64, n - i);
        for (int j = 0; j < k; ++j)
            colours[j] = palette[src[i + j]];
        multiplyRow(colours, mask + i, dst + i, k, period8, kernel);
    }
}

// Turns an opaque 32-bit tile into one byte per pixel with a colour table, in order of first
// appearance. An image in another format, a null one, or one with more than 256 colours comes back
// unchanged, so callers must check the format, as composeBand() does.
QImage paletted(const QImage& tile)
{
    if (tile.isNull() || tile.format() != QImage::Format_RGB32)
        return tile;
    QImage out(tile.size(), QImage::Format_Indexed8);
    QList<QRgb> colours;
    // Colour -> index, open addressing; four times the slots of the most colours.
    constexpr int kSlots = 1024;
    std::vector<quint32> keys(kSlots, 0); // opaque colours, so 0 marks a free slot
    std::vector<uchar> indices(kSlots, 0);
    // No opaque colour is 0, so the first pixel always goes through the lookup. After that, a run
    // of one colour costs a single comparison per pixel.
    quint32 last = 0;
    uchar lastIndex = 0;
    for (int y = 0; y < tile.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        uchar* to = out.scanLine(y);
        for (int x = 0; x < tile.width(); ++x) {
            const quint32 c = row[x] | 0xff000000u;
            if (c != last) {
                // The product wraps at 32 bits and the shift keeps its top 10, a slot from 0 to
                // 1023. Two colours with the same slot are told apart by stepping on, round the
                // end, to the colour itself or a free slot.
                int slot = int((c * 2654435761u) >> 22);
                while (keys[size_t(slot)] != 0 && keys[size_t(slot)] != c)
                    slot = (slot + 1) & (kSlots - 1);
                if (keys[size_t(slot)] == 0) {
                    if (colours.size() == 256)
                        return tile; // too many colours: kept as it is
                    keys[size_t(slot)] = c;
                    indices[size_t(slot)] = uchar(colours.size());
                    colours.append(c);
                }
                last = c;
                lastIndex = indices[size_t(slot)];
            }
            to[x] = lastIndex;
        }
    }
    out.setColorTable(colours);
    out.setOffset(tile.offset());
    out.setDevicePixelRatio(tile.devicePixelRatio());
    return out;
}

// Finds for each row the half-open range outside which the tile is just backdrop. In a row 10 wide
// with ink at pixels 3 to 6 it is {3, 7}; a row without ink gives {10, 10}. Blank pixels between
// inked ones stay inside the range. A tile that is not Indexed8 must have 32-bit pixels.
InkSpans inkSpans(const QImage& tile, const QColor& backdrop)
{
    InkSpans spans(size_t(std::max(0, tile.height())));
    const QRgb blank = backdrop.rgb() | 0xff000000u;
    if (tile.format() == QImage::Format_Indexed8) {
        bool isBlank[256] = {};
        const QList<QRgb> table = tile.colorTable();
        // Each table entry is compared once, so the rows need only a lookup. An index beyond the
        // table counts as ink.
        for (int i = 0; i < int(table.size()) && i < 256; ++i)
            isBlank[i] = (table[i] | 0xff000000u) == blank;
        for (int y = 0; y < tile.height(); ++y) {
            const uchar* row = tile.constScanLine(y);
            int first = 0, end = tile.width();
            while (first < end && isBlank[row[first]])
                ++first;
            while (end > first && isBlank[row[end - 1]])
                --end;
            spans[size_t(y)] = {first, end};
        }
        return spans;
    }
    for (int y = 0; y < tile.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        int first = 0, end = tile.width();
        while (first < end && (row[first] | 0xff000000u) == blank)
            ++first;
        while (end > first && (row[end - 1] | 0xff000000u) == blank)
            --end;
        spans[size_t(y)] = {first, end};
    }
    return spans;
}

// True when every pixel is black at some alpha, or fully transparent. Blending such a pixel over a
// colour adds nothing and leaves colour * (255 - alpha) / 255, which is what lets a single factor
// replace the blend.
bool GridMask::onlyDarkens(const QImage& tile)
{
    if (tile.isNull())
        return false;
    const QImage t = tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < t.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(t.constScanLine(y));
        if (std::any_of(row, row + t.width(), [](QRgb p) { return (p & 0xffffffu) != 0; }))
            return false;
    }
    return true;
}

GridMask GridMask::of(const QImage& tile, QPoint origin)
{
    GridMask mask;
    if (!onlyDarkens(tile))
        return mask; // a coloured grid: not a plain darkening
    const QImage t = tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    mask.width_ = t.width();
    mask.height_ = t.height();
    mask.origin_ = origin;
    // A start lies below the tile's width, so a request of up to kStoredRow pixels always fits in
    // the stored row and needs no copying.
    mask.rowLength_ = kStoredRow + t.width();
    mask.rows_.resize(size_t(t.height()));
    for (int y = 0; y < t.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(t.constScanLine(y));
        std::vector<quint32>& out = mask.rows_[size_t(y)];
        // The tile's row is repeated along the whole length. Alpha 55 gives the factor 200, stored
        // as 0xc8c8c8c8 so that every channel finds it at its own byte.
        out.resize(size_t(mask.rowLength_));
        for (int x = 0; x < mask.rowLength_; ++x)
            out[size_t(x)] = (255u - qAlpha(row[x % t.width()])) * 0x01010101u;
    }
    return mask;
}

// Gives the factors for n pixels from scene position (x0, y). The pointer may lead into scratch_,
// which the next long request overwrites, so use one row before asking for another, and do not
// share a mask between threads. A mask without rows must not be asked, as the wrap divides by its
// size.
const quint32* GridMask::row(int y, int x0, int n) const
{
    // In C++ the remainder of a negative number is negative, so the period is added: for -3 and 8
    // the result is 5.
    const auto wrap = [](int v, int period) { return ((v % period) + period) % period; };
    const std::vector<quint32>& r = rows_[size_t(wrap(y - origin_.y(), height_))];
    const int start = wrap(x0 - origin_.x(), width_);
    if (start + n <= rowLength_)
        return r.data() + start;
    scratch_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        scratch_[size_t(i)] = r[size_t((start + i) % width_)];
    return scratch_.data();
}

void composeBand(QImage& target, QPoint targetAt, const QRect& area, const QList<BandTile>& tiles,
                 const GridMask& mask, const QColor& backdrop)
{
    // `area` and the tiles are in scene coordinates, and `targetAt` is where the target's top left
    // pixel lies in the scene. Cutting here keeps every later write inside the image.
    const QRect r = area.intersected(target.rect().translated(targetAt));
    if (r.isEmpty() || mask.isNull())
        return;
    QList<const BandTile*> order;
    for (const BandTile& t : tiles) {
        if (!t.image.isNull())
            order.append(&t);
    }
    // From left to right, so that one position x can sweep each row. Where tiles overlap, the one
    // starting further left wins; for tiles with equal x the order is not defined.
    std::sort(order.begin(), order.end(), [](const BandTile* a, const BandTile* b) { return a->at.x() < b->at.x(); });
    const quint32 back = backdrop.rgb() | 0xff000000u;
    // Each paletted tile's colours, 256 of them so that any index reads one.
    // and the index of black in them, if any.
    std::vector<std::array<quint32, 256>> palettes(size_t(order.size()));
    std::vector<int> blacks(size_t(order.size()), -1);
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order[i]->image.format() != QImage::Format_Indexed8)
            continue;
        // Indices beyond the colour table show the backdrop.
        palettes[size_t(i)].fill(back);
        const QList<QRgb> table = order[i]->image.colorTable();
        for (int k = 0; k < int(table.size()) && k < 256; ++k) {
            palettes[size_t(i)][size_t(k)] = table[k] | 0xff000000u;
            if (blacks[size_t(i)] < 0 && (table[k] & 0xffffffu) == 0)
                blacks[size_t(i)] = k;
        }
    }
    // QRect::right() is the last column inside, so one is added to get an exclusive end.
    const int right = r.right() + 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Pointers at scene x r.left(); offsets below count from there.
        auto* dst = reinterpret_cast<quint32*>(target.scanLine(y - targetAt.y())) + (r.left() - targetAt.x());
        const quint32* m = mask.row(y, r.left(), r.width());
        int x = r.left();
        for (qsizetype ti = 0; ti < order.size(); ++ti) {
            const BandTile* t = order[ti];
            const int row = y - t->at.y();
            if (row < 0 || row >= t->image.height())
                continue;
            // Starts where the previous tile ended. With tiles at 10 (30 wide) and 30 (40 wide) in
            // a band from 0 to 100, the row is backdrop to 10, the first tile to 40, the second to
            // 70, then backdrop.
            const int from = std::max(x, t->at.x());
            const int to = std::min(right, t->at.x() + t->image.width());
            if (to <= from)
                continue;
            multiplyConstant(back, m + (x - r.left()), dst + (x - r.left()), from - x);
            // Within the tile, only its ink is read; the rest is the backdrop.
            int inkFrom = from, inkTo = to;
            // Spans must have been made with the same backdrop, since pixels outside them are
            // painted with it unread. Without spans for this row, the whole visible part counts as
            // ink.
            if (t->spans && size_t(row) < t->spans->size()) {
                const auto [first, end] = (*t->spans)[size_t(row)];
                // Spans count from the tile's left edge and may reach outside the visible part.
                // The clamps keep from <= inkFrom <= inkTo <= to, so no stretch has a negative
                // length; a row without ink ends with both at `to`.
                inkFrom = std::clamp(t->at.x() + first, from, to);
                inkTo = std::clamp(t->at.x() + end, inkFrom, to);
            }
            multiplyConstant(back, m + (from - r.left()), dst + (from - r.left()), inkFrom - from);
            if (t->image.format() == QImage::Format_Indexed8) {
                multiplyIndexedRow(t->image.constScanLine(row) + (inkFrom - t->at.x()), palettes[size_t(ti)].data(),
                                   m + (inkFrom - r.left()), dst + (inkFrom - r.left()), inkTo - inkFrom,
                                   mask.repeatsEvery8(), blacks[size_t(ti)]);
            } else {
                // Any format but Indexed8 is read as 32-bit pixels, and its alpha is ignored.
                const auto* src = reinterpret_cast<const quint32*>(t->image.constScanLine(row)) + (inkFrom - t->at.x());
                multiplyRow(src, m + (inkFrom - r.left()), dst + (inkFrom - r.left()), inkTo - inkFrom,
                            mask.repeatsEvery8());
            }
            multiplyConstant(back, m + (inkTo - r.left()), dst + (inkTo - r.left()), to - inkTo);
            x = to;
        }
        // The rest of the row, or all of it where no tile crosses this line.
        multiplyConstant(back, m + (x - r.left()), dst + (x - r.left()), right - x);
    }
}

} // namespace platform
