// The cost of the share picture: drawing the selected line and writing its
// JPEG to the snapshot file, for a short and a 300-character line.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "sharing/ShareFlow.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QString lineOfLength(int length)
{
    const QString words = QStringLiteral("Lumino scrolls on ");
    QString text;
    while (text.size() < length)
        text += words;
    return text.left(length);
}

void Snapshot(benchmark::State& state)
{
    MainScreenHarness screen;
    screen.start();
    auto* vc = screen.controller;
    vc->selectLine(lumino::Line::One);
    vc->subScrollingLabel->setText(lineOfLength(int(state.range(0))));
    vc->subScrollingLabel->sizeToFit();
    for (auto _ : state) {
        if (vc->share().renderSnapshot(lumino::Line::One, lumino::ShareFlow::SnapshotSaturation::Full, 1.0)
            != lumino::ShareFlow::SnapshotOutcome::Stored)
            state.SkipWithError("the snapshot was not stored");
    }
    const QSizeF size = vc->subScrollingLabel->bounds().size();
    state.counters["picture_width"] = 2 * size.width();
    state.counters["picture_height"] = 2 * size.height();
}
BENCHMARK(Snapshot)->ArgName("chars")->Arg(12)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
