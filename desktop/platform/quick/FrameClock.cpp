#include "FrameClock.h"

#include "platform/EventLateness.h"
#include "platform/FrameWakeups.h"
#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QSGRendererInterface>
#include <QTimerEvent>

#include <algorithm>

namespace platform {

qint64 FrameBeat::beatAtOrBefore(qint64 nowNs) const
{
    const qint64 since = nowNs - originNs;
    const qint64 k = since >= 0 ? since / periodNs : -((-since + periodNs - 1) / periodNs);
    return originNs + k * periodNs;
}

int FrameBeat::millisecondsToNextBeat(qint64 nowNs, qint64 shownNs) const
{
    const qint64 due = beatAtOrBefore(nowNs);
    if (due > shownNs)
        return 0; // a beat came while the last frame was still being drawn
    const qint64 next = due + periodNs;
    // Rounded up: a timer that wakes a little early would see the old beat again.
    return int((next - nowNs + 999'999) / 1'000'000);
}

qint64 FrameBeat::periodFor(double refreshRate)
{
    const double hz = refreshRate >= 1 ? std::clamp(refreshRate, 30.0, 120.0) : 60.0;
    return qint64(1e9 / hz + 0.5);
}

bool UnpacedRenderer::request(qint64 nowNs, qint64 periodNs)
{
    if (found_)
        return true;
    if (count_ > 0 && nowNs - times_[(count_ - 1) % kRequests] > 2 * periodNs)
        count_ = 0; // the scene rested: a new run begins
    times_[count_ % kRequests] = nowNs;
    if (++count_ == 2 * kRequests)
        count_ = kRequests; // the same places in the ring, and no overflow

    if (count_ < kRequests)
        return false;
    const qint64 first = times_[count_ % kRequests]; // the oldest of the last kRequests
    // kRequests - 1 intervals in less than three quarters of as many refreshes.
    found_ = (nowNs - first) * 4 < qint64(kRequests - 1) * periodNs * 3;
    return found_;
}

FrameClock* FrameClock::of(QQuickWindow* window)
{
    if (!window)
        return nullptr;
    auto* clock = window->findChild<FrameClock*>(QString(), Qt::FindDirectChildrenOnly);
    if (!clock) {
        // The window's own renderer: the static graphicsApi() still says OpenGL
        // when the software backend was chosen.
        const QSGRendererInterface* renderer = window->rendererInterface();
        const bool software = renderer ? renderer->graphicsApi() == QSGRendererInterface::Software
                                       : QQuickWindow::sceneGraphBackend() == u"software";
        clock = new FrameClock(window, software);
    }
    return clock;
}

FrameClock::FrameClock(QQuickWindow* window, bool paces) : QObject(window), window_(window), paces_(paces)
{
    beat_.originNs = monotonicNs();
    beat_.periodNs = FrameBeat::periodFor(window->screen() ? window->screen()->refreshRate() : 0);
    frameTimeNs_ = beat_.originNs;
    window->installEventFilter(this);
}

qint64 FrameClock::frameTimeNs() const
{
    return paces_ ? frameTimeNs_ : monotonicNs();
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest || drawing_)
        return QObject::eventFilter(watched, event);
    if (!paces_) {
        if (!unpaced_.request(monotonicNs(), beat_.periodNs))
            return QObject::eventFilter(watched, event);
        qCInfo(lcDisplay, "the renderer draws far more often than the screen refreshes (no working vertical sync): "
                          "the frame clock paces it");
        paces_ = true;
        frameTimeNs_ = beat_.beatAtOrBefore(monotonicNs());
    }
    held_ = true;
    if (!timer_.isActive())
        scheduleNextBeat(monotonicNs());
    return true;
}

void FrameClock::scheduleNextBeat(qint64 nowNs)
{
    timer_.start(beat_.millisecondsToNextBeat(nowNs, frameTimeNs_), Qt::PreciseTimer, this);
}

void FrameClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    timer_.stop();
    const qint64 now = monotonicNs();
    const qint64 beat = beat_.beatAtOrBefore(now);
    if (beat == frameTimeNs_) { // woke before the beat after all
        scheduleNextBeat(now);
        return;
    }
    if (!held_)
        return; // nothing asked to be drawn: the beat rests until something does
    frameTimeNs_ = beat;
    held_ = false;
    // The ticks due by now move what this frame shows, sharing its wake-up.
    // What they run may close the window, and this clock with it.
    const QPointer<FrameClock> alive(this);
    FrameWakeups::shared().frameBegins(now, beat_.periodNs);
    if (!alive)
        return;
    drawing_ = true;
    QEvent draw(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &draw);
    drawing_ = false;
}

} // namespace platform
