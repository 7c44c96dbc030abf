// Feeds arbitrary UTF-16 text (two bytes per code unit) to the direction
// rule and checks it against the rule as stated: the letters counted never
// exceed the length, both are taken on the lower-cased text, the count agrees
// with a letter set written here as code point ranges, and the text scrolls
// to the right exactly when more than half its units are such letters.

#include "marquee/TextDirection.h"

#include <QString>

#include <cstdlib>

namespace {

// Alef and beh; teh to ain; feh to yeh without alef maksura; the Hebrew
// letters with their final forms; the ligature alef lamed.
bool isRightToLeftLetter(char16_t c)
{
    return c == 0x0627 || c == 0x0628 || (c >= 0x062A && c <= 0x0639) || (c >= 0x0641 && c <= 0x064A && c != 0x0649)
        || (c >= 0x05D0 && c <= 0x05EA) || c == 0xFB4F;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text;
    text.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));

    const lumino::DirectionCount count = lumino::countRightToLeftLetters(text);
    const QString lower = text.toLower();
    if (count.letters < 0 || count.letters > count.length || count.length != lower.size())
        std::abort();
    qsizetype letters = 0;
    for (const QChar unit : lower)
        letters += isRightToLeftLetter(unit.unicode()) ? 1 : 0;
    if (count.letters != letters)
        std::abort();

    const bool right = lumino::scrollsLeftToRight(text);
    if (right != (2 * letters > 2 * (lower.size() / 2)))
        std::abort();
    if (text.isEmpty() && right)
        std::abort();
    // One more letter of the set never turns a text back to the left, and
    // one more Latin letter never turns it to the right.
    if (right && !lumino::scrollsLeftToRight(text + QChar(0x05D0)))
        std::abort();
    if (!right && lumino::scrollsLeftToRight(text + QChar(u'x')))
        std::abort();
    return 0;
}
