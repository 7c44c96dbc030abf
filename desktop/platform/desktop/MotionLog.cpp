/*
 * Writes timestamped event lines to the file named by LUMINO_MOTION_LOG. The entry points share
 * one process-wide sink, opened at its first use; without a file they return before reading the
 * clock. Its mutex keeps lines from different threads whole.
 */
#include "MotionLog.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::motionlog {

namespace {

struct Sink {
    Sink()
    {
        const char* path = std::getenv("LUMINO_MOTION_LOG");
        if (path && *path)
            file = std::fopen(path, "w");
    }
    ~Sink()
    {
        if (file)
            std::fclose(file);
    }
    std::FILE* file = nullptr;
    std::mutex mutex;
};

Sink& sink()
{
    static Sink s;
    return s;
}

long long now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void write(const char* kind, const char* name, double x)
{
    Sink& s = sink();
    if (!s.file)
        return;
    // The time is taken before the lock, so waiting for another thread does not count in it. Lines
    // of two threads can therefore stand slightly out of time order.
    const long long t = now();
    std::lock_guard lock(s.mutex);
    if (name)
        std::fprintf(s.file, "%s %lld %s %.3f\n", kind, t, name, x);
    else
        std::fprintf(s.file, "%s %lld\n", kind, t);
    // Flushed often enough that a run stopped by a signal keeps its record.
    static int lines = 0;
    if (++lines % 256 == 0)
        std::fflush(s.file);
}

} // namespace

bool enabled()
{
    return sink().file != nullptr;
}
void tick(const char* name, double x)
{
    write("tick", name, x);
}
void frame(const char* name, double x)
{
    write("frame", name, x);
}
void swap()
{
    write("swap", nullptr, 0);
}
void tile(const char* name, int index)
{
    write("tile", name, index);
}
void band(int width, int height)
{
    Sink& s = sink();
    if (!s.file)
        return;
    const long long t = now();
    std::lock_guard lock(s.mutex);
    std::fprintf(s.file, "band %lld %d %d\n", t, width, height);
}
void beatWhileAlive(QObject* owner)
{
    // An empty variable counts as unset here, so beats need a non-empty value.
    if (!enabled() || qEnvironmentVariableIsEmpty("LUMINO_MOTION_BEATS"))
        return;
    // The owner is the timer's parent: deleting it ends the beats.
    auto* timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [] { write("beat", nullptr, 0); });
    timer->start(5);
}

} // namespace platform::motionlog
