#pragma once
// Paces a window's frames when its renderer has no vertical sync of its own
// (Qt Quick's software backend draws whenever asked, as often as asked).
//
//   FrameClock* clock = FrameClock::of(window);   // once, on the GUI thread
//   qint64 t = clock->frameTimeNs();              // while drawing: the frame's time
//
// The beat is steady at the screen's refresh rate. The window's requests to
// draw are held until the next beat, which draws once, and every moving item
// draws itself where it is at the beat's time. So moving text covers the
// same distance in every frame however long a drawing takes and whenever the
// ticks arrive, and the window draws at most once per refresh. Where the
// renderer paces itself the clock holds nothing and the frame's time is the
// moment of drawing; a renderer that says it paces itself but asks to draw
// far more often than the screen refreshes (OpenGL with no working vertical
// sync, as Mesa's llvmpipe on a virtual display) is paced by the beat from
// then on.

#include <QBasicTimer>
#include <QObject>

#include <array>

class QQuickWindow;

namespace platform {

// The beat's arithmetic: beat k falls at origin + k × period.
struct FrameBeat {
    qint64 originNs = 0;
    qint64 periodNs = 16'666'667;

    // The latest beat at or before `nowNs`.
    qint64 beatAtOrBefore(qint64 nowNs) const;
    // Whole milliseconds to wait from `nowNs` for the first beat after
    // `shownNs` (the beat of the last frame): 0 when one is already due,
    // otherwise rounded up so as never to wake before it.
    int millisecondsToNextBeat(qint64 nowNs, qint64 shownNs) const;
    // One frame per refresh of a screen of `refreshRate` Hz, 60 Hz when the
    // screen does not say, from 30 to 120 frames a second.
    static qint64 periodFor(double refreshRate);
};

// Tells a renderer that draws without vertical sync from the times of its
// requests to draw: 31 requests in a row, none more than two refreshes after
// the one before (the scene keeps moving), that come faster on average than
// the screen could show them (at least 4 for every 3 refreshes). A renderer
// held to vertical sync never asks faster than the screen refreshes, however
// unevenly its requests come; one without may draw at any rate above it
// (Mesa's llvmpipe on a virtual display drew the sign 85 to 143 times a
// second, each request well over half a refresh after the one before).
class UnpacedRenderer {
public:
    static constexpr int kRequests = 31;

    // A request to draw at `nowNs`; true once the renderer is found unpaced.
    bool request(qint64 nowNs, qint64 periodNs);
    bool found() const { return found_; }

private:
    std::array<qint64, kRequests> times_{}; // the latest requests of the run, a ring
    int count_ = 0;                         // requests in the run so far
    bool found_ = false;
};

class FrameClock : public QObject {
    Q_OBJECT
public:
    // The clock of `window`'s frames, made on first use; the window owns it.
    static FrameClock* of(QQuickWindow* window);

    // True when the beat paces the window's frames.
    bool paces() const { return paces_; }
    qint64 frameTimeNs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    FrameClock(QQuickWindow* window, bool paces);
    void scheduleNextBeat(qint64 nowNs);

    QQuickWindow* window_;
    bool paces_;
    UnpacedRenderer unpaced_;
    FrameBeat beat_;
    QBasicTimer timer_;
    qint64 frameTimeNs_ = 0;
    bool held_ = false;      // a request to draw waits for the beat
    bool drawing_ = false;   // the beat's own request is going through
};

} // namespace platform
