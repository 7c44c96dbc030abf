/*
 * Pins numbers to the speed and hue ranges and builds the colour from the pinned hue: 400 becomes
 * 359, and 359 / 359 gives hue 1, red.
 */
#include "LineStyle.h"

#include "platform/ImageContext.h"

#include <algorithm>

namespace lumino {

float LineStyle::clampSpeed(double value)
{
    return float(std::clamp(value, double(kMinimumSpeed), double(kMaximumSpeed)));
}

float LineStyle::clampHue(double value)
{
    return float(std::clamp(value, double(kMinimumHue), double(kMaximumHue)));
}

QColor LineStyle::color(double hueValue, double saturation)
{
    return platform::colorWithHue(double(clampHue(hueValue)) / double(kMaximumHue), saturation, 1, 1);
}

} // namespace lumino
