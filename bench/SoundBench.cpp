// What a beep costs the GUI thread, where a display tick would wait for it:
// `Beep` is the app's way (DesktopSound queues the player to its audio
// thread), `BeepOnGuiThread` makes and plays the same Qt Multimedia voice on
// the calling thread, as a beep without the audio thread would. The counter
// `first_beep_ms` is the first beep of the process, which starts the media
// backend: run each benchmark in its own process (--benchmark_filter) to see it.

#include "support/RecordingServices.h"

#include "platform/desktop/DesktopSound.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

const QString kBeep = QStringLiteral(":/lumino/resources/beep-6.mp3");

void Beep(benchmark::State& state)
{
    RecordingLog log;
    platform::DesktopSound sound(log);
    QElapsedTimer first;
    first.start();
    std::unique_ptr<platform::AudioPlayer> player = sound.makePlayer(kBeep);
    player->play();
    state.counters["first_beep_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        player = sound.makePlayer(kBeep);
        player->play();
        state.PauseTiming();
        sound.waitForAudioThread(); // the audio thread's work is not the GUI thread's
        state.ResumeTiming();
    }
}
BENCHMARK(Beep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BeepOnGuiThread(benchmark::State& state)
{
    QElapsedTimer first;
    first.start();
    std::unique_ptr<platform::DesktopSound::Voice> voice = platform::DesktopSound::mediaVoice(kBeep);
    voice->play();
    state.counters["first_beep_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        voice = platform::DesktopSound::mediaVoice(kBeep);
        voice->play();
    }
}
BENCHMARK(BeepOnGuiThread)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
