#pragma once
// The letters that make a text scroll to the right (see setDirection).

#include <QString>

namespace lumino {

// 55 UTF-16 code units: Arabic and Hebrew letters.
const QString& rightToLeftLetters();

} // namespace lumino
