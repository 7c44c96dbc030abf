#pragma once
// How the sign covers a screen: it is laid out in points of the device
// model's landscape screen (320 points high for "iPhone" and "iPod touch",
// 768 for "iPad") and drawn scaled to the screen's pixels, so it fills a TV
// as it fills the phone. A fixed scale overrides the model's (1 keeps one
// point per pixel).
//
//   SignGeometry g = SignGeometry::of(QSizeF(1920, 1080), DeviceKind::Phone);
//   g.bounds;   // 568.9 x 320 points
//   g.scale;    // 3.375 pixels per point

#include "platform/Device.h"

#include <QSizeF>

namespace platform {

struct SignGeometry {
    // The screen as the sign's layout sees it, in points, landscape (the
    // long side is the width).
    QSizeF bounds;
    // Screen pixels per point.
    double scale = 1;

    // The height in points of the landscape screen of a device kind. Any
    // other model takes the phone's.
    static double modelHeight(DeviceKind kind);

    // The sign on a screen of `pixels` (either way round). `fixedScale` above
    // 0 is used as it stands; otherwise the screen's short side is the
    // model's height. An empty screen keeps one point per pixel.
    static SignGeometry of(QSizeF pixels, DeviceKind kind, double fixedScale = 0);
};

} // namespace platform
