/*
 * Turns model positions that arrive in steps into a drawing offset for each frame. While active,
 * setModelX feeds the smoother, and the window's afterAnimating signal calls frame, which
 * publishes how far the smoothed position lies from the model x.
 */
#include "MotionFollower.h"

#include "FrameClock.h"

#include <QQuickWindow>

namespace platform {

MotionFollower::MotionFollower(QQuickItem* parent) : QQuickItem(parent) {}

void MotionFollower::setModelX(double x)
{
    if (x == modelX_ && haveModelX_)
        return;
    haveModelX_ = true;
    modelX_ = x;
    if (active_)
        motion_.sample(x, monotonicNs() - eventLatenessNs());
    emit modelXChanged();
}

void MotionFollower::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    // Samples from before the switch are dropped, so the label starts at its present x and does
    // not slide there.
    motion_.forget();
    if (active_ && haveModelX_)
        motion_.sample(modelX_, monotonicNs());
    setOffset(0);
    emit activeChanged();
}

void MotionFollower::frame(qint64 nowNs)
{
    if (!active_ || !haveModelX_)
        return;
    // With the model at 105 and the label shown at 103, the offset is -2.
    setOffset(motion_.shownAt(nowNs) - modelX_);
    if (motion_.moving() && window())
        window()->update(); // the next frame still has some way to go
}

void MotionFollower::setOffset(double offset)
{
    if (offset == offset_)
        return;
    offset_ = offset;
    emit offsetChanged();
}

void MotionFollower::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    QObject::disconnect(frames_);
    if (value.window) {
        FrameClock* clock = FrameClock::of(value.window);
        frames_ = connect(value.window, &QQuickWindow::afterAnimating, this,
                          [this, clock] { frame(clock->frameTimeNs()); });
    }
}

} // namespace platform
