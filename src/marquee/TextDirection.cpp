// The scrolling direction: text that is mostly Arabic or Hebrew letters
// enters at the left and moves right.

#include "TextDirection.h"

namespace lumino {

// 27 Arabic letters, the 27 Hebrew letters with their final forms, and the
// Hebrew ligature alef lamed: 55 UTF-16 code units.
const QString& rightToLeftLetters()
{
    static const QString letters = QStringLiteral(
        "شظذخثتسرقضفعصنملكيطحزوهدجباאבגדהוזחטיכךלמםנןסעפףצץקרשתﭏ");
    return letters;
}

DirectionCount countRightToLeftLetters(const QString& text)
{
    const QString set = rightToLeftLetters().toLower();
    const QString lower = text.toLower();
    DirectionCount count;
    count.length = lower.length();
    for (const QChar unit : lower) {
        if (set.contains(unit))
            ++count.letters;
    }
    return count;
}

bool scrollsLeftToRight(const QString& text)
{
    const DirectionCount count = countRightToLeftLetters(text);
    return count.letters > count.length / 2;
}

} // namespace lumino
