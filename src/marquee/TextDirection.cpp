// The scrolling direction: text that is mostly Arabic or Hebrew letters
// enters at the left and moves right.

#include "TextDirection.h"

#include "mainscreen/ViewController.h"

namespace lumino {

// 27 Arabic letters, the 27 Hebrew letters with their final forms, and the
// Hebrew ligature alef lamed: 55 UTF-16 code units.
const QString& rightToLeftLetters()
{
    static const QString letters = QStringLiteral(
        "شظذخثتسرقضفعصنملكيطحزوهدجباאבגדהוזחטיכךלמםנןסעפףצץקרשתﭏ");
    return letters;
}

void ViewController::setDirection()
{
    const QString set = rightToLeftLetters().toLower();
    const QString text = TBDisplayed->text().toLower();
    qsizetype count = 0;
    for (const QChar unit : text) {
        if (set.contains(unit))
            ++count;
    }
    leftToRightLanguage = count > text.length() / 2;
}

} // namespace lumino
