/*
 * Finds the emoji in a text and uses those runs in two ways: as font ranges for a QTextLayout and
 * as spans in HTML. emojiRuns() is the common base, so both pick the same characters for the emoji
 * font. Its positions are UTF-16 code units, which is what QTextLayout and QStringView count in,
 * so they are passed on unchanged.
 */
#include "TextMeasure.h"

#include "MeasuredText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace platform {

namespace {

bool isEmojiBase(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF)
        || (c >= 0x2B00 && c <= 0x2BFF) || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

// Joins an emoji sequence: joiner, variation selector 16, skin tones, keycap, tags.
bool isEmojiJoiner(char32_t c)
{
    return c == 0x200D || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF)
        || (c >= 0xE0020 && c <= 0xE007F);
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        // HTML folds a row of ordinary spaces into one; non-breaking spaces keep their full width.
        case u' ': out += QStringLiteral("&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QFont makeFont(const QString& family, double size)
{
    QFont font(family);
    // QFont needs a pixel size above 0, so a size of 0.3, which rounds to 0, becomes 1. 12.5
    // rounds to 13.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

void layOutOneLine(QTextLayout& layout, const QString& text, const QString& family, double size)
{
    layout.setText(text);
    layout.setFont(makeFont(family, size));
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [start, length] : emojiRuns(text)) {
        QTextCharFormat f;
        f.setFontFamilies({kColourEmojiFamily});
        formats.append({start, length, f});
    }
    layout.setFormats(formats);
    layOutUnwrapped(layout);
}

void layOutUnwrapped(QTextLayout& layout, QTextOption::Flags flags)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(flags);
    layout.setTextOption(option);
    // Lines can be created only between beginLayout() and endLayout(). The huge width leaves room
    // for long text on the single line.
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
}

QSizeF naturalTextSize(const QString& text, const QString& family, double size)
{
    if (text.isEmpty())
        return {0, 0};
    // The width covers the emoji runs, but the height comes from the label font alone, so emoji do
    // not make a line taller. Both are rounded up, 41.2 to 42, so the text is not cut.
    const double width = MeasuredText::of(text, family, size)->width();
    return {std::ceil(width), std::ceil(QFontMetricsF(makeFont(family, size)).height())};
}

// One pass in which `start` is the open run's first unit, or -1 outside a run. A base opens a run,
// and the first character that is neither base nor joiner closes it. Two emoji linked by a
// zero-width joiner give one run of 2 + 1 + 2 = 5 units; neighbouring emoji with nothing between
// them share a run as well.
QList<QPair<int, int>> emojiRuns(const QString& text)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    int i = 0;
    while (i < text.size()) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : char32_t(text.at(i).unicode());
        const int n = c > 0xFFFF ? 2 : 1;
        const bool base = isEmojiBase(c);
        const bool joiner = isEmojiJoiner(c);
        if (start < 0 && base) {
            start = i;
        } else if (start >= 0 && !base && !joiner) {
            runs.append({start, i - start});
            start = -1;
        } else if (start < 0 && joiner && c == 0xFE0F && !runs.isEmpty()
                   && runs.last().first + runs.last().second == i) {
            // A keycap run is closed as soon as it is added, so a selector directly behind it is
            // joined on here.
            runs.last().second += n;
        }
        // A digit, # or * with the keycap mark (and maybe selector 16 between) is an emoji too.
        if (start < 0 && c == 0x20E3 && i > 0) {
            // Looks back, since a digit alone opens no run. For "1", selector 16 and the keycap
            // mark at 0, 1 and 2, `from` goes from 1 to 0 and the run is (0, 3).
            int from = i - 1;
            if (text.at(from).unicode() == 0xFE0F && from > 0)
                --from;
            if (!runs.isEmpty() && runs.last().first + runs.last().second > from)
                runs.removeLast();
            runs.append({from, i + 1 - from});
        }
        i += n;
    }
    if (start >= 0)
        runs.append({start, int(text.size()) - start});
    return runs;
}

QString richTextWithColourEmoji(const QString& text)
{
    QString out;
    int at = 0;
    for (const auto& [start, length] : emojiRuns(text)) {
        // Pieces are escaped one by one so that the span tags stay markup. `at` is the end of the
        // last run: with a run (1, 2), unit 0 goes out plain, then the span, then the rest from 3.
        out += escaped(QStringView(text).mid(at, start - at));
        out += QStringLiteral("<span style=\"font-family:'%1'\">").arg(kColourEmojiFamily);
        out += escaped(QStringView(text).mid(start, length));
        out += QStringLiteral("</span>");
        at = start + length;
    }
    out += escaped(QStringView(text).mid(at));
    return out;
}

} // namespace platform
