// The cost of a save and of a listing as the library grows: 10, 100, 1,000
// and 10,000 saved messages, on the real controller and the real file system
// (a temporary data folder), with the virtual clock giving the timestamps.

#include "support/TestPlatform.h"

#include "library/MessageStore.h"
#include "mainscreen/ViewController.h"
#include "library/MessageLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

// A library of `count` different messages, written a day ago like any
// library that has been in use for a while.
void fillLibrary(const QString& documents, int count)
{
    QDir().mkpath(documents);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < count; ++i) {
        const QString path = documents + QStringLiteral("/20200101-%1.txt").arg(i, 6, 10, QLatin1Char('0'));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("Saved message number %1 \u2764").arg(i).toUtf8());
        file.setFileTime(dayAgo, QFileDevice::FileModificationTime);
        file.close();
    }
    // The store trusts what it remembers of a file only once the file has
    // stood still for two seconds (see platform::FileStamp::settled); a
    // library in use is older than that.
    QThread::msleep(2100);
}

// A save as the Done key makes it: the text saved, earlier copies removed,
// the folder listed again. Each save repeats a saved text, so the library
// keeps its size (one copy removed, one file written).
void Save(benchmark::State& state)
{
    const int count = int(state.range(0));
    MainScreenHarness screen;
    screen.load();
    fillLibrary(screen.platform.documents(), count);
    auto* vc = screen.controller;
    // The first save after start-up reads every file; the ones after it
    // read only what changed. The first is reported on its own.
    QElapsedTimer first;
    first.start();
    vc->addStringToFileList(QStringLiteral("A first text"));
    vc->updateDataInTable();
    state.counters["first_save_ms"] = double(first.nsecsElapsed()) / 1e6;
    screen.platform.clock().advanceBy(1s);
    int i = 0;
    for (auto _ : state) {
        vc->addStringToFileList(QStringLiteral("Saved message number %1 \u2764").arg(i++ % count));
        vc->updateDataInTable();
        screen.platform.clock().advanceBy(1s); // the next save gets its own name
        screen.platform.log.lines.clear();
    }
    if (vc->library().doclist().size() != count + 1)
        state.SkipWithError("the library changed its size");
    state.SetComplexityN(count);
}
BENCHMARK(Save)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The store's save alone, reading every saved file on each save (no cache,
// as the store did before it remembered texts) and with the remembered texts
// that the controller's store uses.
void StoreSave(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool remember = state.range(1) != 0;
    TestPlatform platform;
    fillLibrary(platform.documents(), count);
    lumino::MessageTextCache texts;
    lumino::MessageStore store(*platform.files, platform.log, remember ? &texts : nullptr);
    store.save(QStringLiteral("A first text"), QStringLiteral("20300101-000000"));
    int i = 1;
    for (auto _ : state) {
        const QString stamp = QStringLiteral("20300101-%1").arg(i, 6, 10, QLatin1Char('0'));
        store.save(QStringLiteral("Saved message number %1 \u2764").arg(i++ % count), stamp);
    }
    if (store.list().size() != count + 1)
        state.SkipWithError("the library changed its size");
    state.SetComplexityN(count);
}
BENCHMARK(StoreSave)
    ->ArgNames({"messages", "remembered"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A listing as the main screen's appearance makes it.
void Listing(benchmark::State& state)
{
    const int count = int(state.range(0));
    MainScreenHarness screen;
    screen.load();
    fillLibrary(screen.platform.documents(), count);
    auto* vc = screen.controller;
    for (auto _ : state) {
        vc->updateDataInTable();
        screen.platform.log.lines.clear();
    }
    if (vc->library().doclist().size() != count)
        state.SkipWithError("the listing missed messages");
    state.SetComplexityN(count);
}
BENCHMARK(Listing)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
