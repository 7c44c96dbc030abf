#pragma once
// The direction rule (see setDirection): a text that is mostly Arabic or
// Hebrew letters scrolls from left to right.
//
//   DirectionCount c = countRightToLeftLetters(text);   // c.letters <= c.length
//   bool right = scrollsLeftToRight(text);              // c.letters > c.length / 2

#include <QString>

namespace lumino {

// 55 UTF-16 code units: Arabic and Hebrew letters.
const QString& rightToLeftLetters();

// What the rule counts, both on the lower-cased text and in UTF-16 code
// units: the positions holding a unit of the letter set, and the length.
struct DirectionCount {
    qsizetype letters = 0;
    qsizetype length = 0;
};
DirectionCount countRightToLeftLetters(const QString& text);

// True when more than half the lower-cased text's units are letters of the
// set (letters > length / 2, in integer division).
bool scrollsLeftToRight(const QString& text);

} // namespace lumino
