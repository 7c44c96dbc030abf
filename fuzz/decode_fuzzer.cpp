// Feeds arbitrary bytes to the store's decode of a message file. Bytes that
// are well-formed UTF-8 (checked here by a decoder of our own) must decode,
// and encode back to the very same bytes (a leading byte order mark
// included); anything else must yield no text, so that a broken file is
// shown empty and never taken for a copy.

#include "library/MessageStore.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

// Well-formed UTF-8 as the Unicode standard defines it (table 3-7): no
// overlong forms, no surrogates, nothing above U+10FFFF, no cut-off
// sequence. Appends the UTF-16 code units to `out`.
bool decodeUtf8(const uint8_t* p, size_t n, std::u16string* out)
{
    size_t i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        char32_t cp = 0;
        size_t len = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const uint8_t c = p[i + k];
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp >= 0x10000) {
            out->push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out->push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out->push_back(char16_t(cp));
        }
        i += len;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> text = lumino::MessageStore::decode(bytes);

    std::u16string expected;
    const bool wellFormed = decodeUtf8(data, size, &expected);
    if (wellFormed != text.has_value())
        std::abort();
    if (!text)
        return 0;
    // Every code unit as written, nothing added or taken away. (Built from
    // the units as they are: QString::fromUtf16 would drop a leading U+FEFF.)
    if (*text != QString(reinterpret_cast<const QChar*>(expected.data()), qsizetype(expected.size())))
        std::abort();
    if (text->toUtf8() != bytes)
        std::abort();
    // What a save writes reads back as the text saved.
    const QString saved = lumino::MessageStore::trimmed(*text);
    if (lumino::MessageStore::decode(saved.toUtf8()) != saved)
        std::abort();
    return 0;
}
