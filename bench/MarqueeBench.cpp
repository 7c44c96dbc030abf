// The cost of one display tick and of one preview tick, on the real
// controller and labels with the virtual run loop.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "marquee/SignLine.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void DisplayTick(benchmark::State& state)
{
    MainScreenHarness screen;
    screen.load();
    auto* vc = screen.controller;
    vc->line(lumino::Line::One).setSpeed(3);
    vc->loop->setOn(true);
    vc->scrollingLabel->setText(QString(int(state.range(0)), u'x'));
    vc->scrollingLabel->setFrame(QRectF(0, -60, 1e9, 480)); // never ends a pass
    vc->line(lumino::Line::One).placeDisplayAtStart();
    for (auto _ : state)
        vc->line(lumino::Line::One).displayTick();
    benchmark::DoNotOptimize(vc->scrollingLabel->center());
}
BENCHMARK(DisplayTick)->Arg(10)->Arg(300);

void PreviewTick(benchmark::State& state)
{
    MainScreenHarness screen;
    screen.load();
    auto* vc = screen.controller;
    vc->line(lumino::Line::Two).setSpeed(3);
    vc->subScrollingLabel2->setText(QStringLiteral("Preview"));
    vc->subScrollingLabel2->setFrame(QRectF(0, 0, 1e9, 40));
    vc->line(lumino::Line::Two).placePreviewAtStart();
    for (auto _ : state)
        vc->line(lumino::Line::Two).previewTick();
    benchmark::DoNotOptimize(vc->subScrollingLabel2->center());
}
BENCHMARK(PreviewTick);

} // namespace
