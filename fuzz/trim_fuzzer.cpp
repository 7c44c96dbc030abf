// Feeds arbitrary UTF-16 text (two bytes per code unit, lone surrogates
// included) to the trim of a message before it is saved, and checks what the
// trim promises: the result is the input with only space separators and tabs
// taken off its two ends, nothing inside is touched, no blank is left at
// either end, and trimming again changes nothing.

#include "library/MessageStore.h"

#include <QString>

#include <cstdlib>

namespace {

// The space separators (Unicode category Zs) and the tab, listed here rather
// than asked of the character database the trim itself uses.
bool isBlank(char16_t c)
{
    return c == 0x0009 || c == 0x0020 || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text;
    text.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));

    const QString trimmed = lumino::MessageStore::trimmed(text);

    // What was taken off the front and the back is blanks only, and what is
    // left is the input's own middle, unit for unit.
    qsizetype begin = 0;
    while (begin < text.size() && isBlank(text.at(begin).unicode()))
        ++begin;
    qsizetype end = text.size();
    while (end > begin && isBlank(text.at(end - 1).unicode()))
        --end;
    if (trimmed != text.mid(begin, end - begin))
        std::abort();
    if (!trimmed.isEmpty() && (isBlank(trimmed.front().unicode()) || isBlank(trimmed.back().unicode())))
        std::abort();
    // Idempotent.
    if (lumino::MessageStore::trimmed(trimmed) != trimmed)
        std::abort();
    return 0;
}
