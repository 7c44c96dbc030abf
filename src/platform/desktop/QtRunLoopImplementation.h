#pragma once
// Run loop implementation on Qt's event loop, with precise timers.

#include "platform/RunLoop.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

namespace platform {

class QtRunLoopImplementation final : public QObject, public RunLoopImplementation {
public:
    QtRunLoopImplementation();
    ~QtRunLoopImplementation() override;

    double now() const override;
    double elapsed() const override;
    quint64 schedule(Seconds delay, std::function<void()> fire) override;
    void cancel(quint64 id) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Qt timer id -> what to call; Qt timer ids are unique while active.
    QHash<int, std::function<void()>> wakeUps_;
    QElapsedTimer steady_;
};

} // namespace platform
