// Start-up of the whole program to its first drawn frame, with 8, 1,000 and
// 10,000 saved messages, to the main screen and straight into display mode
// (`--display TEXT`, which saves the text first): each run starts the real `lumino` binary on a prepared data
// folder and stops the clock when the program reports that its window's
// first frame is on the screen (LUMINO_REPORT_FIRST_FRAME). The time covers
// everything the user waits for: loading the program and its libraries,
// reading the settings, listing the library, loading the interface and
// drawing it. Needs a display; run it under a virtual one:
//   xvfb-run -a -s "-screen 0 1792x828x24" build/bench/bench_startup

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSamples = 8; // written by the first run

// One start; the time to the first frame in seconds, or a negative value
// when the program did not get there.
double startOnce(const QString& dataDir, const QStringList& extra = {})
{
    QProcess lumino;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    lumino.setProcessEnvironment(env);
    lumino.setProcessChannelMode(QProcess::SeparateChannels);
    lumino.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    lumino.start(QStringLiteral(LUMINO_PROGRAM), QStringList{QStringLiteral("--data-dir"), dataDir} + extra);
    double seconds = -1;
    QByteArray out;
    while (clock.elapsed() < 20000 && lumino.state() != QProcess::NotRunning) {
        lumino.waitForReadyRead(50);
        out += lumino.readAllStandardOutput();
        if (out.contains("lumino: first frame")) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            break;
        }
    }
    lumino.terminate();
    if (!lumino.waitForFinished(5000)) {
        lumino.kill();
        lumino.waitForFinished(5000);
    }
    return seconds;
}

// Starts with `state.range(0)` saved messages; with range(1) set, straight
// into display mode with a text that is already saved (so the library keeps
// its size), as a script or a launcher does.
void StartupToFirstFrame(benchmark::State& state)
{
    const int messages = int(state.range(0));
    const bool display = state.range(1) != 0;
    QTemporaryDir data;
    const QString documents = data.path() + QStringLiteral("/Documents");
    QDir().mkpath(documents);
    for (int i = 0; i < messages - kSamples; ++i) {
        QFile file(documents + QStringLiteral("/20200101-%1.txt").arg(i, 6, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("Saved message number %1 \u2764").arg(i).toUtf8());
    }
    // The first run writes the samples and the settings; later starts are
    // the ones a user makes every day.
    if (startOnce(data.path()) < 0) {
        state.SkipWithError("lumino did not draw a frame (is there a display?)");
        return;
    }
    const int listed = int(QDir(documents).entryList({QStringLiteral("*.txt")}, QDir::Files).size());
    const QStringList extra = display
        ? QStringList{QStringLiteral("--display"), QStringLiteral("Saved message number 1 \u2764")}
        : QStringList{};
    if (display && startOnce(data.path(), extra) < 0) { // the text's first save
        state.SkipWithError("lumino did not draw a frame in display mode");
        return;
    }
    for (auto _ : state) {
        const double seconds = startOnce(data.path(), extra);
        if (seconds < 0) {
            state.SkipWithError("lumino did not draw a frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["messages"] = listed;
}
BENCHMARK(StartupToFirstFrame)
    ->ArgNames({"messages", "display"})
    ->ArgsProduct({{8, 1000, 10000}, {0, 1}})
    ->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
