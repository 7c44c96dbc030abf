// One frame's band of display mode at 1920 pixels across: three 1,024-pixel
// glow tiles of 430 inked rows under the round grid, composed into a
// screen-sized picture (composeBand): full-colour tiles without and with
// their ink spans, and paletted tiles (as a single-coloured glow is kept)
// with their spans.
#include "BandComposer.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

QImage glowTile(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < h; ++y)
        for (int x = 30 + (y % 50); x < w - 30; ++x)
            image.setPixel(x, y, qRgb((x + y + seed) % 200 + 40, 0, 0));
    return image;
}

void ComposeBand(benchmark::State& state)
{
    const bool spans = state.range(0) != 0;
    const bool indexed = state.range(0) == 2;
    const platform::GridMask mask = platform::GridMask::of(QImage(QStringLiteral(":/lumino/resources/roundnet.png")), {0, 0});
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::black);
    // Three tiles of their own, as on the screen: together more than a core's cache holds.
    QList<QImage> images;
    QList<platform::InkSpans> ink;
    for (int i = 0; i < 3; ++i) {
        images.append(glowTile(1024, 430, i));
        if (indexed)
            images.last() = platform::paletted(images.last());
        ink.append(platform::inkSpans(images.last(), Qt::black));
    }
    int shift = 0;
    for (auto _ : state) {
        shift = (shift + 5) % 1024;
        QList<platform::BandTile> tiles;
        for (int i = 0; i < 3; ++i)
            tiles.append({images[i], QPoint(i * 1024 - shift, 40), spans ? &ink[i] : nullptr});
        platform::composeBand(screen, {0, 0}, QRect(0, 40, 1920, 430), tiles, mask, Qt::black);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 430);
}
BENCHMARK(ComposeBand)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
