// The preview scroller: each line's small label runs through its 190-point
// strip of the main screen all the time, with a step scaled to the screen
// height, no pause and no end.

#include "marquee/SignLine.h"
#include "marquee/Tick.h"
#include "platform/Device.h"
#include "platform/controls/Label.h"

namespace lumino {

namespace {

constexpr int kStripWidth = 190;

} // namespace

void SignLine::placePreviewAtStart()
{
    platform::Label* label = outlets_.preview;
    const int h = int(label->bounds().width()) / 2;
    const int x = movingRight_ ? -h : h + kStripWidth;
    label->setCenter(QPointF(double(x), label->bounds().height() * 0.5));
}

void SignLine::startPreview()
{
    stopPreview();
    subscrollingTimer_ = platform::Timer::scheduledTimer(services_.runLoop, kTickInterval, platform::Repeats::Yes,
                                                         [this](platform::Timer&) { previewTick(); });
}

void SignLine::stopPreview()
{
    platform::invalidateAndClear(subscrollingTimer_);
}

void SignLine::restartPreview()
{
    stopPreview();
    placePreviewAtStart();
    startPreview();
}

void SignLine::previewTick()
{
    platform::Label* label = outlets_.preview;
    const int h = int(label->bounds().width()) / 2;
    // Kept in 32-bit floats, operation by operation.
    const float scale = (float(services_.device.screenBounds().height()) * 5.0f / 6.0f) / float(kStripWidth);
    const double delta = double(speed_ / scale);
    const double y = label->bounds().height() * 0.5;
    const double x = label->center().x();
    bool ended;
    QPointF c;
    if (movingRight_) {
        c = QPointF(x + delta, y);
        ended = c.x() > double(h + kStripWidth);
    } else {
        c = QPointF(x - delta, y);
        ended = c.x() < double(-h);
    }
    label->setCenter(c);
    if (!ended)
        return;
    if (config_.previewPassEndStoresColors && hooks_.storeColors)
        hooks_.storeColors();
    placePreviewAtStart();
}

} // namespace lumino
