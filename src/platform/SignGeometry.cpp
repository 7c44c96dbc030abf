/*
 * Turns a screen's pixel size into a scale and a landscape size in points, whichever way round the
 * screen is given.
 */
#include "SignGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

double SignGeometry::modelHeight(DeviceKind kind)
{
    return kind == DeviceKind::Pad ? 768 : 320;
}

SignGeometry SignGeometry::of(QSizeF pixels, DeviceKind kind, double fixedScale)
{
    const double longSide = std::max(pixels.width(), pixels.height());
    const double shortSide = std::min(pixels.width(), pixels.height());
    SignGeometry g;
    // NaN or infinity falls through to the short side; when that is 0, scale keeps its default of
    // 1.
    if (fixedScale > 0 && std::isfinite(fixedScale))
        g.scale = fixedScale;
    else if (shortSide > 0)
        g.scale = shortSide / modelHeight(kind);
    g.bounds = QSizeF(longSide / g.scale, shortSide / g.scale);
    return g;
}

} // namespace platform
