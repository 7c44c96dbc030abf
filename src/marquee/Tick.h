#pragma once
// The marquee's clock: every moving line, on the sign and in the previews,
// moves one step per tick, 100 ticks a second.

#include "platform/RunLoop.h"

namespace lumino {

constexpr platform::Seconds kTickInterval = std::chrono::milliseconds(10);

} // namespace lumino
