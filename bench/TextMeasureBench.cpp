// What measuring and laying out a long label text costs: the natural size
// that sizeToFit asks for, measured as pieces (each distinct emoji laid out
// once) against one layout of the whole line, for emoji and for plain text
// of the same length (UTF-16 code units), at the preview's and the display's
// sizes; and the layout of the part of a long emoji text that one display
// tile or the preview strip draws.

#include "platform/MeasuredText.h"
#include "platform/TextMeasure.h"

#include <QTextLayout>

#include <benchmark/benchmark.h>

namespace {

QString textOf(int kind, int units)
{
    if (kind == 0)
        return QStringLiteral("Lumino scrolls on ").repeated(units / 18 + 1).left(units);
    return QString::fromUtf8("😀").repeated(units / 2);
}

void setLabels(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "plain" : "emoji");
}

// sizeToFit of a text not measured before: the pieces.
void MeasuredWidth(benchmark::State& state)
{
    const QString text = textOf(int(state.range(0)), int(state.range(1)));
    const double size = double(state.range(2));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::MeasuredText::measure(text, QStringLiteral("Verdana"), size).width());
    setLabels(state);
}

// The same width from one layout of the whole line (how it was measured).
void WholeLineLayout(benchmark::State& state)
{
    const QString text = textOf(int(state.range(0)), int(state.range(1)));
    const double size = double(state.range(2));
    for (auto _ : state) {
        QTextLayout layout;
        platform::layOutOneLine(layout, text, QStringLiteral("Verdana"), size);
        benchmark::DoNotOptimize(layout.lineAt(0).naturalTextWidth());
    }
    setLabels(state);
}

// The layout of what a 1,024-point display tile (or the preview strip with
// its margins) draws of a long emoji text.
void PartLayout(benchmark::State& state)
{
    const QString text = textOf(1, 4000);
    const double size = double(state.range(0));
    const auto line = platform::MeasuredText::of(text, QStringLiteral("Verdana"), size);
    const platform::MeasuredText::Span span = line->spanCovering(line->width() / 2, line->width() / 2 + 1024);
    for (auto _ : state) {
        QTextLayout layout;
        platform::layOutOneLine(layout, text.mid(span.start, span.end - span.start), QStringLiteral("Verdana"), size);
        benchmark::DoNotOptimize(layout.lineCount());
    }
    state.counters["units"] = span.end - span.start;
}

} // namespace

BENCHMARK(MeasuredWidth)->ArgsProduct({{0, 1}, {4000}, {40, 400}})->Unit(benchmark::kMillisecond);
BENCHMARK(WholeLineLayout)->ArgsProduct({{0, 1}, {4000}, {40, 400}})->Unit(benchmark::kMillisecond);
BENCHMARK(PartLayout)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
