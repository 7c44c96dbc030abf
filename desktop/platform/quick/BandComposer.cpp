#include "BandComposer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Scene rows are at most this far from the mask's origin along a stored
// row; a wider scene is served from scratch.
constexpr int kStoredRow = 8192;

inline quint32 scaled(quint32 s, quint32 m)
{
    // x * m / 255 per channel, rounded as the renderer rounds a blend.
    quint32 rb = (s & 0xff00ffu) * m;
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
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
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
    const int i = multiplyAvx2(load, mask, dst, n, period8);
    multiplySse2(src + i, mask + i, dst + i, n - i);
}

// Eight indices read as one word, their colours looked up one by one (a
// gather is slower than eight loads where microcode guards gathers);
// eight of the black index are black under any factor, without the
// arithmetic (most of a glow's band is black between and around the letters).
__attribute__((target("avx2"))) void multiplyIndexedAvx2(const uchar* src, const quint32* palette,
                                                         const quint32* mask, quint32* dst, int n, bool period8,
                                                         int black)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const bool skips = black >= 0;
    const quint64 blacks = quint64(uchar(black)) * 0x0101010101010101ull;
    const auto step = [&](int i, __m256i mlo, __m256i mhi) __attribute__((target("avx2"))) {
        quint64 b;
        std::memcpy(&b, src + i, sizeof b);
        if (skips && b == blacks) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), opaque);
            return;
        }
        const auto at = [&](int k) { return int(palette[(b >> (8 * k)) & 0xffu]); };
        const __m256i s = _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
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

#define LUMINO_AVX512_FN __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
// The kernel's steps, kept in its registers.
#define LUMINO_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"), always_inline))

// Where AVX-512 looks bytes up (VBMI), 64 pixels at a time without a
// load per pixel: each channel is looked up in its 256-byte table, 128
// entries per permute, scaled as 16-bit lanes and then interleaved into
// pixels. The interleave works within 128-bit lanes, so the indices and
// factors are first put in the order that makes the pixels come out in
// theirs: position 16L + 4j + s holds pixel 16j + 4L + s. The end of a
// row goes through the same steps under masks.
LUMINO_AVX512_FN void multiplyIndexedAvx512(const uchar* src, const Palette& palette, const quint32* mask, quint32* dst,
                                         int n, bool period8, int black)
{
    alignas(64) static constexpr std::array<uchar, 64> kOrder = [] {
        std::array<uchar, 64> order{};
        for (int q = 0; q < 64; ++q)
            order[size_t(q)] = uchar(16 * ((q % 16) / 4) + 4 * (q / 16) + q % 4);
        return order;
    }();
    const __m512i order = _mm512_load_si512(kOrder.data());
    const __m512i zero = _mm512_setzero_si512();
    const __m512i half = _mm512_set1_epi16(0x80);
    const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
    const __m512i alpha = _mm512_set1_epi8(char(0xff));
    const __m512i blacks = _mm512_set1_epi8(char(black));
    __m512i table[3][4];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            table[c][k] = _mm512_load_si512(palette.channels[c] + 64 * k);
    // The factors of the `count` pixels from i, one byte each, in the lookup's order.
    const auto factorsAt = [&](int i, int count) LUMINO_AVX512 {
        const auto bytes = [&](int k) LUMINO_AVX512 {
            const int left = std::clamp(count - 16 * k, 0, 16);
            return _mm512_cvtepi32_epi8(_mm512_maskz_loadu_epi32(__mmask16((1u << left) - 1), mask + i + 16 * k));
        };
        __m512i f = _mm512_castsi128_si512(bytes(0));
        f = _mm512_inserti32x4(f, bytes(1), 1);
        f = _mm512_inserti32x4(f, bytes(2), 2);
        f = _mm512_inserti32x4(f, bytes(3), 3);
        return _mm512_permutexvar_epi8(order, f);
    };
    const auto scale = [&](__m512i v, __m512i flo, __m512i fhi) LUMINO_AVX512 {
        const auto half16 = [&](__m512i x, __m512i f) LUMINO_AVX512 {
            __m512i t = _mm512_mullo_epi16(x, f);
            t = _mm512_add_epi16(t, _mm512_srli_epi16(t, 8));
            return _mm512_srli_epi16(_mm512_add_epi16(t, half), 8);
        };
        return _mm512_packus_epi16(half16(_mm512_unpacklo_epi8(v, zero), flo),
                                   half16(_mm512_unpackhi_epi8(v, zero), fhi));
    };
    // The pixels of 64 indices (already in the lookup's order) with their factors `f`.
    const auto pixels = [&](__m512i idx, __m512i f, __m512i& p0, __m512i& p1, __m512i& p2, __m512i& p3) LUMINO_AVX512 {
        const __m512i flo = _mm512_unpacklo_epi8(f, zero), fhi = _mm512_unpackhi_epi8(f, zero);
        const __mmask64 upper = _mm512_movepi8_mask(idx); // index 128 or more
        const auto channel = [&](int c) LUMINO_AVX512 {
            const __m512i low = _mm512_permutex2var_epi8(table[c][0], idx, table[c][1]);
            const __m512i high = _mm512_permutex2var_epi8(table[c][2], idx, table[c][3]);
            return scale(_mm512_mask_blend_epi8(upper, low, high), flo, fhi);
        };
        const __m512i b = channel(0), g = channel(1), r = channel(2);
        const __m512i bgLow = _mm512_unpacklo_epi8(b, g), bgHigh = _mm512_unpackhi_epi8(b, g);
        const __m512i raLow = _mm512_unpacklo_epi8(r, alpha), raHigh = _mm512_unpackhi_epi8(r, alpha);
        p0 = _mm512_unpacklo_epi16(bgLow, raLow);
        p1 = _mm512_unpackhi_epi16(bgLow, raLow);
        p2 = _mm512_unpacklo_epi16(bgHigh, raHigh);
        p3 = _mm512_unpackhi_epi16(bgHigh, raHigh);
    };
    // The last `count` (under 64) pixels, from i, under masks.
    const auto part = [&](int i, int count) LUMINO_AVX512 {
        const __mmask64 in = (__mmask64(1) << count) - 1;
        const __m512i idx = _mm512_maskz_loadu_epi8(in, src + i);
        __m512i p0 = opaque, p1 = opaque, p2 = opaque, p3 = opaque;
        if (black < 0 || (_mm512_cmpneq_epi8_mask(idx, blacks) & in) != 0)
            pixels(_mm512_permutexvar_epi8(order, idx), factorsAt(i, count), p0, p1, p2, p3);
        auto* to = reinterpret_cast<__m512i*>(dst + i);
        _mm512_mask_storeu_epi32(to, __mmask16(in), p0);
        _mm512_mask_storeu_epi32(to + 1, __mmask16(in >> 16), p1);
        _mm512_mask_storeu_epi32(to + 2, __mmask16(in >> 32), p2);
        _mm512_mask_storeu_epi32(to + 3, __mmask16(in >> 48), p3);
    };
    int i = 0;
    const __m512i repeated = period8 && n >= 8
        ? _mm512_permutexvar_epi8(order, _mm512_broadcastq_epi64(_mm256_cvtepi32_epi8(
              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask)))))
        : zero;
    // Four stretches ahead, their indices and the lines they go to are asked
    // for: the band is far larger than the cache, and the processor's own
    // prefetching of the short rows of each tile falls behind.
    constexpr int kAhead = 256;
    for (; i + 64 <= n; i += 64) {
        __builtin_prefetch(src + i + kAhead, 0, 3);
        for (int k = 0; k < 64; k += 16)
            __builtin_prefetch(dst + i + kAhead + k, 1, 3);
        const __m512i idx = _mm512_loadu_si512(src + i);
        __m512i p0 = opaque, p1 = opaque, p2 = opaque, p3 = opaque;
        if (black < 0 || _mm512_cmpneq_epi8_mask(idx, blacks) != 0)
            pixels(_mm512_permutexvar_epi8(order, idx), period8 ? repeated : factorsAt(i, 64), p0, p1, p2, p3);
        auto* to = reinterpret_cast<__m512i*>(dst + i);
        _mm512_storeu_si512(to, p0);
        _mm512_storeu_si512(to + 1, p1);
        _mm512_storeu_si512(to + 2, p2);
        _mm512_storeu_si512(to + 3, p3);
    }
    if (i < n)
        part(i, n - i);
}
#endif

// The backdrop where no tile (or no ink) is, under the grid.
void multiplyConstant(quint32 s, const quint32* mask, quint32* dst, int n)
{
    if (n <= 0)
        return;
    if ((s & 0xffffffu) == 0) { // black stays black under a black grid
        std::fill(dst, dst + n, 0xff000000u);
        return;
    }
    for (int i = 0; i < n; ++i)
        dst[i] = scaled(s, mask[i] & 0xffu);
}

} // namespace

namespace {
struct Processor {
    bool avx2 = false, avx512 = false; // AVX-512 with byte lookups (VBMI)
};

const Processor& processor()
{
    static const Processor p = [] {
        Processor q;
#if defined(__SSE2__)
        q.avx2 = __builtin_cpu_supports("avx2");
        q.avx512 = q.avx2 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
            && __builtin_cpu_supports("avx512vbmi");
#endif
        return q;
    }();
    return p;
}
} // namespace

bool runsNatively(RowKernel kernel)
{
    switch (kernel) {
    case RowKernel::Avx2:
        return processor().avx2;
    case RowKernel::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case RowKernel::Best:
    case RowKernel::Portable:
        break;
    }
    return true;
}

Palette::Palette(const QList<QRgb>& table, QRgb fill)
{
    for (int k = 0; k < 256; ++k) {
        const quint32 c = (k < int(table.size()) ? table[k] : fill) | 0xff000000u;
        colours[k] = c;
        for (int ch = 0; ch < 3; ++ch)
            channels[ch][k] = uchar(c >> (8 * ch));
        if (black < 0 && k < int(table.size()) && (table[k] & 0xffffffu) == 0)
            black = k;
    }
}

void multiplyRow(const quint32* src, const quint32* mask, quint32* dst, int n, bool period8, RowKernel kernel)
{
#if defined(__SSE2__)
    if ((kernel == RowKernel::Best || kernel == RowKernel::Avx2) && processor().avx2)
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

void multiplyIndexedRow(const uchar* src, const Palette& palette, const quint32* mask, quint32* dst, int n,
                        bool period8, int black, RowKernel kernel)
{
#if defined(__SSE2__)
    if (kernel == RowKernel::Best && processor().avx512) {
        multiplyIndexedAvx512(src, palette, mask, dst, n, period8, black);
        return;
    }
    if ((kernel == RowKernel::Best || kernel == RowKernel::Avx2) && processor().avx2) {
        multiplyIndexedAvx2(src, palette.colours, mask, dst, n, period8, black);
        return;
    }
#endif
    Q_UNUSED(black); // a shortcut only
    // The colours a stretch at a time into a buffer that stays in cache.
    quint32 colours[64];
    for (int i = 0; i < n; i += 64) {
        const int k = std::min(64, n - i);
        for (int j = 0; j < k; ++j)
            colours[j] = palette.colours[src[i + j]];
        multiplyRow(colours, mask + i, dst + i, k, period8, kernel);
    }
}

namespace {

// Opaque colours and a number for each (how many pixels have it, then its index),
// by open addressing in a table that doubles when half full: a tile of a hue
// whose smoothed edges mix two varying amounts has thousands of colours, and
// counting them in a QHash was 2 % of display mode's CPU at 1920x1080 (a
// profile), as much as drawing the tiles' text.
class ColourCounts {
public:
    qsizetype& operator[](quint32 colour)
    {
        size_t slot = find(colour);
        if (keys_[slot] == 0) {
            if (2 * (used_ + 1) > keys_.size()) {
                grow();
                slot = find(colour);
            }
            keys_[slot] = colour;
            ++used_;
        }
        return values_[slot];
    }
    // The number of `colour`, or `otherwise` if it has none.
    qsizetype value(quint32 colour, qsizetype otherwise) const
    {
        const size_t slot = find(colour);
        return keys_[slot] == 0 ? otherwise : values_[slot];
    }
    template <typename F>
    void forEach(F f) const
    {
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] != 0)
                f(keys_[i], values_[i]);
        }
    }
    size_t size() const { return used_; }

private:
    size_t find(quint32 colour) const
    {
        const size_t mask = keys_.size() - 1;
        size_t slot = size_t((colour * 2654435761u) >> 8) & mask;
        while (keys_[slot] != 0 && keys_[slot] != colour)
            slot = (slot + 1) & mask;
        return slot;
    }
    void grow()
    {
        std::vector<quint32> keys(keys_.size() * 2, 0);
        std::vector<qsizetype> values(keys.size(), 0);
        keys.swap(keys_);
        values.swap(values_);
        used_ = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != 0) {
                const size_t slot = find(keys[i]);
                keys_[slot] = keys[i];
                values_[slot] = values[i];
                ++used_;
            }
        }
    }

    std::vector<quint32> keys_ = std::vector<quint32>(1024, 0); // opaque colours, so 0 marks a free slot
    std::vector<qsizetype> values_ = std::vector<qsizetype>(1024, 0);
    size_t used_ = 0;
};

} // namespace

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
    quint32 last = 0;
    uchar lastIndex = 0;
    for (int y = 0; y < tile.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        uchar* to = out.scanLine(y);
        for (int x = 0; x < tile.width(); ++x) {
            const quint32 c = row[x] | 0xff000000u;
            if (c != last) {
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

QImage paletted(const QImage& tile, std::shared_ptr<const PaletteEscapes>* escapes)
{
    if (escapes)
        escapes->reset();
    QImage out = paletted(tile);
    if (!escapes || out.format() == QImage::Format_Indexed8 || tile.isNull() || tile.format() != QImage::Format_RGB32)
        return out;
    // Every colour and how many pixels have it.
    ColourCounts counts;
    for (int y = 0; y < tile.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        quint32 last = 0;
        qsizetype run = 0;
        for (int x = 0; x < tile.width(); ++x) {
            const quint32 c = row[x] | 0xff000000u;
            if (c != last && run > 0) {
                counts[last] += run;
                run = 0;
            }
            last = c;
            ++run;
        }
        if (run > 0)
            counts[last] += run;
    }
    QList<std::pair<qsizetype, quint32>> byCount;
    byCount.reserve(counts.size());
    counts.forEach([&](quint32 colour, qsizetype n) { byCount.append({n, colour}); });
    constexpr int kKept = 255; // index 255 marks an escaped pixel
    std::partial_sort(byCount.begin(), byCount.begin() + kKept, byCount.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    qsizetype kept = 0;
    QList<QRgb> colours;
    ColourCounts index; // colour -> its index in the table
    for (int i = 0; i < kKept; ++i) {
        kept += byCount[i].first;
        colours.append(byCount[i].second);
        index[byCount[i].second] = i;
    }
    const qsizetype pixels = qsizetype(tile.width()) * tile.height();
    if (pixels - kept > pixels / 8)
        return tile; // too many of its own: kept as it is
    auto e = std::make_shared<PaletteEscapes>();
    e->rowStart.reserve(size_t(tile.height()) + 1);
    e->x.reserve(size_t(pixels - kept));
    e->colour.reserve(size_t(pixels - kept));
    out = QImage(tile.size(), QImage::Format_Indexed8);
    for (int y = 0; y < tile.height(); ++y) {
        e->rowStart.push_back(int(e->x.size()));
        const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        uchar* to = out.scanLine(y);
        quint32 last = 0;
        int lastIndex = kKept;
        for (int x = 0; x < tile.width(); ++x) {
            const quint32 c = row[x] | 0xff000000u;
            if (c != last || x == 0) {
                lastIndex = int(index.value(c, kKept));
                last = c;
            }
            to[x] = uchar(lastIndex);
            if (lastIndex == kKept) {
                e->x.push_back(x);
                e->colour.push_back(c);
            }
        }
    }
    e->rowStart.push_back(int(e->x.size()));
    out.setColorTable(colours);
    out.setOffset(tile.offset());
    out.setDevicePixelRatio(tile.devicePixelRatio());
    *escapes = std::move(e);
    return out;
}

QImage fullColour(const QImage& tile, const PaletteEscapes* escapes)
{
    if (tile.format() != QImage::Format_Indexed8)
        return tile;
    QImage out = tile.convertToFormat(QImage::Format_RGB32);
    if (escapes) {
        for (int y = 0; y + 1 < int(escapes->rowStart.size()) && y < out.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
            for (int k = escapes->rowStart[size_t(y)]; k < escapes->rowStart[size_t(y) + 1]; ++k)
                row[escapes->x[size_t(k)]] = escapes->colour[size_t(k)];
        }
    }
    return out;
}

InkSpans inkSpans(const QImage& tile, const QColor& backdrop)
{
    InkSpans spans(size_t(std::max(0, tile.height())));
    const QRgb blank = backdrop.rgb() | 0xff000000u;
    if (tile.format() == QImage::Format_Indexed8) {
        bool isBlank[256] = {};
        const QList<QRgb> table = tile.colorTable();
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
    mask.rowLength_ = kStoredRow + t.width();
    mask.rows_.resize(size_t(t.height()));
    for (int y = 0; y < t.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(t.constScanLine(y));
        std::vector<quint32>& out = mask.rows_[size_t(y)];
        out.resize(size_t(mask.rowLength_));
        for (int x = 0; x < mask.rowLength_; ++x)
            out[size_t(x)] = (255u - qAlpha(row[x % t.width()])) * 0x01010101u;
    }
    return mask;
}

const quint32* GridMask::row(int y, int x0, int n) const
{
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
    const QRect r = area.intersected(target.rect().translated(targetAt));
    if (r.isEmpty() || mask.isNull())
        return;
    QList<const BandTile*> order;
    for (const BandTile& t : tiles) {
        if (!t.image.isNull())
            order.append(&t);
    }
    std::sort(order.begin(), order.end(), [](const BandTile* a, const BandTile* b) { return a->at.x() < b->at.x(); });
    const quint32 back = backdrop.rgb() | 0xff000000u;
    // Each paletted tile's colours, unless it brings them.
    std::vector<std::optional<Palette>> made(size_t(order.size()));
    std::vector<const Palette*> palettes(size_t(order.size()), nullptr);
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order[i]->image.format() != QImage::Format_Indexed8)
            continue;
        palettes[size_t(i)] = order[i]->palette;
        if (!palettes[size_t(i)])
            palettes[size_t(i)] = &made[size_t(i)].emplace(order[i]->image.colorTable(), back);
    }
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
            const int from = std::max(x, t->at.x());
            const int to = std::min(right, t->at.x() + t->image.width());
            if (to <= from)
                continue;
            multiplyConstant(back, m + (x - r.left()), dst + (x - r.left()), from - x);
            // Within the tile, only its ink is read; the rest is the backdrop.
            int inkFrom = from, inkTo = to;
            if (t->spans && size_t(row) < t->spans->size()) {
                const auto [first, end] = (*t->spans)[size_t(row)];
                inkFrom = std::clamp(t->at.x() + first, from, to);
                inkTo = std::clamp(t->at.x() + end, inkFrom, to);
            }
            multiplyConstant(back, m + (from - r.left()), dst + (from - r.left()), inkFrom - from);
            if (t->image.format() == QImage::Format_Indexed8) {
                multiplyIndexedRow(t->image.constScanLine(row) + (inkFrom - t->at.x()), *palettes[size_t(ti)],
                                   m + (inkFrom - r.left()), dst + (inkFrom - r.left()), inkTo - inkFrom,
                                   mask.repeatsEvery8(), palettes[size_t(ti)]->black);
                if (const PaletteEscapes* e = t->escapes.get(); e && size_t(row) + 1 < e->rowStart.size()) {
                    // The pixels outside the table, each on its own.
                    const auto begin = e->x.cbegin() + e->rowStart[size_t(row)];
                    const auto end = e->x.cbegin() + e->rowStart[size_t(row) + 1];
                    for (auto it = std::lower_bound(begin, end, inkFrom - t->at.x()); it != end && *it < inkTo - t->at.x(); ++it) {
                        const int at = t->at.x() + *it - r.left();
                        dst[at] = scaled(e->colour[size_t(it - e->x.cbegin())], m[at] & 0xffu);
                    }
                }
            } else {
                const auto* src = reinterpret_cast<const quint32*>(t->image.constScanLine(row)) + (inkFrom - t->at.x());
                multiplyRow(src, m + (inkFrom - r.left()), dst + (inkFrom - r.left()), inkTo - inkFrom,
                            mask.repeatsEvery8());
            }
            multiplyConstant(back, m + (inkTo - r.left()), dst + (inkTo - r.left()), to - inkTo);
            x = to;
        }
        multiplyConstant(back, m + (x - r.left()), dst + (x - r.left()), right - x);
    }
}

} // namespace platform
