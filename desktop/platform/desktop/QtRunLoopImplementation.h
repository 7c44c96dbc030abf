#pragma once
// Run loop implementation on Qt's event loop, with precise timers. While a
// window draws frame after frame, a firing may wait for the next frame,
// which runs it just before drawing (FrameWakeups.h).

#include "platform/FrameWakeups.h"
#include "platform/RunLoop.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

namespace platform {

class QtRunLoopImplementation final : public QObject, public RunLoopImplementation {
public:
    explicit QtRunLoopImplementation(FrameWakeups& frames = FrameWakeups::shared());
    ~QtRunLoopImplementation() override;

    double now() const override;
    double elapsed() const override;
    quint64 schedule(Seconds delay, std::function<void()> fire) override;
    void cancel(quint64 id) override;

    // Runs the firings due by now, earliest first, without waiting for their timers.
    void runDue();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct WakeUp {
        std::function<void()> fire;
        double due = 0;    // in elapsed() seconds
        quint64 order = 0; // of scheduling: firings due together run in it
    };
    // Qt timer id -> what to call; Qt timer ids are unique while active.
    QHash<int, WakeUp> wakeUps_;
    quint64 scheduled_ = 0;
    QElapsedTimer steady_;
    FrameWakeups& frames_;
};

} // namespace platform
