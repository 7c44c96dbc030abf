/*
 * Leaves the speed and hue limits to LineStyle and limits the grid here, with whole numbers
 * throughout.
 */
#include "MessageRequest.h"

#include <algorithm>

namespace lumino {

bool MessageRequest::isEmpty() const
{
    // beepLabel does not count, so a request holding it alone is empty.
    return !text && !text2 && !loop && !beep && !grid && !speed && !speed2 && !hue && !hue2 && !show;
}

float MessageRequest::clampSpeed(double value)
{
    return LineStyle::clampSpeed(value);
}

float MessageRequest::clampHue(double value)
{
    return LineStyle::clampHue(value);
}

int MessageRequest::clampGrid(long long value)
{
    return int(std::clamp(value, (long long)kMinimumGrid, (long long)kMaximumGrid));
}

} // namespace lumino
