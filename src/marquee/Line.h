#pragma once
// Line 1 or line 2 of the sign.

namespace lumino {

enum class Line { One, Two };

} // namespace lumino
