#pragma once
// Timer firings that share the window's frames. While a window draws frame
// after frame, a firing that falls due may wait for the start of the next
// frame (never much more than a frame's period), which runs it just before
// drawing: a tick and a frame then wake the program once instead of twice.
// A firing still counts from the moment it was due (EventLateness), so what
// it moves is shown where it would have been. While no frames are drawn,
// firings keep their own time.
//
//   FrameWakeups& frames = FrameWakeups::shared();
//   frames.addRunner(this, [this] { runDue(); });           // a run loop, once
//   const qint64 wait = frames.allowedWaitNs(monotonicNs(), delayNs); // when it schedules a firing
//   frames.frameBegins(monotonicNs(), periodNs);             // the frame clock, before it draws
//
// GUI thread only.

#include <QtGlobal>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace platform {

class FrameWakeups {
public:
    // The one the run loop and the windows' frame clocks share.
    static FrameWakeups& shared();

    // What runs a run loop's firings due by now; `owner` takes it away again.
    void addRunner(const void* owner, std::function<void()> run);
    void removeRunner(const void* owner);

    // How long after its due time a firing due in `delayNs` may wait for a
    // frame: a frame's period and a little more (so that the next frame comes
    // first) while frames are being drawn and the firing is near; nothing when
    // the last frame is older than two periods or the firing further off than
    // that (frames may have stopped by then).
    qint64 allowedWaitNs(qint64 nowNs, qint64 delayNs) const;

    // A frame is about to be drawn at `nowNs`, the next one `periodNs` later:
    // the firings due by now run first.
    void frameBegins(qint64 nowNs, qint64 periodNs);

    // What allowedWaitNs adds to the period: the frame clock's wake-up is
    // rounded up to whole milliseconds, and the event loop answers a little late.
    static constexpr qint64 kMarginNs = 2'000'000;

private:
    qint64 lastFrameNs_ = std::numeric_limits<qint64>::min();
    qint64 periodNs_ = 0;
    std::vector<std::pair<const void*, std::function<void()>>> runners_;
};

} // namespace platform
