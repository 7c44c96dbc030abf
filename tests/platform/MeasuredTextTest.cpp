/*
 * Holds the piecewise measuring of a text line to what one full QTextLayout of the same line
 * gives. Texts with emoji, joined clusters and spaces are measured at several sizes, and width,
 * ascent and descent must match exactly. Spans are then cut from the measured line, laid out
 * alone, shifted into place and compared glyph by glyph with the full layout. The remaining tests
 * cover where pieces begin, text that must not be cut, the sample that restores the line's
 * metrics, and the reuse of recent measurements.
 */
#include "platform/MeasuredText.h"
#include "platform/TextMeasure.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using platform::MeasuredText;

// Chosen for what can go wrong at a cut: spaces at either end, kerning pairs such as AV and To,
// emoji directly against letters, clusters of several code points, and a long word with no space
// to cut after.
const char* const kTexts[] = {
    "Hi",
    "Hello 😃",
    "I ❤️ Dogecoin 🌒🚀",
    "⚾️ Let's Go Yankees ☝️",
    "  lead and trail  ",
    "😃  ",
    "AVA WAVE 😀😀😀 To 😀",
    "👨‍👩‍👧 family 👍🏽 tone 🇫🇷 flag #️⃣ key",
    "😀😀😀😀😀😀😀😀😀😀😀😀",
    "a😀b😀c 😀 d",
    "©®™ 12:30 – “quotes” 😀",
    "Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on "
    "Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on "
    "Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on Lumino scrolls on "
    "Longwordwithoutanyspacesforalongwhile😀andthenmore Wave AV To",
};

const double kSizes[] = {15, 40, 400};

// The family is part of a glyph's identity because an index has a meaning only within one font,
// and these lines mix fonts.
struct Glyph {
    QString family;
    quint32 index;
    double x;
    double y;
    bool operator<(const Glyph& o) const
    {
        // Orders by x first; the other fields break ties, so two lists with the same glyphs always
        // sort into the same sequence.
        return std::tie(x, family, index, y) < std::tie(o.x, o.family, o.index, o.y);
    }
    bool operator==(const Glyph& o) const
    {
        // Exact comparison on purpose: a span must land on the full layout's positions, with no
        // tolerance for rounding.
        return family == o.family && index == o.index && x == o.x && y == o.y;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Glyph.
void PrintTo(const Glyph& g, std::ostream* os)
{
    *os << g.family.toStdString() << "#" << g.index << "@(" << g.x << ", " << g.y << ")";
}

// Collects every glyph of the layout, moved by dx and dy, so that a part laid out at its own
// origin can be compared in the full line's coordinates.
QList<Glyph> glyphsOf(const QTextLayout& layout, double dx, double dy)
{
    QList<Glyph> out;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            out.append({run.rawFont().familyName(), indexes.at(i), positions.at(i).x() + dx, positions.at(i).y() + dy});
    }
    // Glyph runs are split by font, so their order need not be left to right; sorting makes the
    // comparison independent of it.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(MeasuredText, WidthAndLineMetricsAreThoseOfTheFullLayout)
{
    for (const char* utf8 : kTexts) {
        for (double size : kSizes) {
            const QString text = QString::fromUtf8(utf8);
            QTextLayout full;
            platform::layOutOneLine(full, text, QStringLiteral("Verdana"), size);
            const MeasuredText m = MeasuredText::measure(text, QStringLiteral("Verdana"), size);
            EXPECT_EQ(m.width(), full.lineAt(0).naturalTextWidth()) << utf8 << " at " << size;
            EXPECT_EQ(m.ascent(), full.lineAt(0).ascent()) << utf8 << " at " << size;
            EXPECT_EQ(m.descent(), full.lineAt(0).descent()) << utf8 << " at " << size;
            EXPECT_EQ(m.hasEmoji(), !platform::emojiRuns(text).isEmpty()) << utf8;
        }
    }
}

// A part of the line laid out alone and moved to its span's x (and to the
// line's baseline) puts every glyph where the full layout has it.
TEST(MeasuredText, ASpanLaidOutAloneDrawsLikeTheFullLine)
{
    for (const char* utf8 : kTexts) {
        for (double size : kSizes) {
            const QString text = QString::fromUtf8(utf8);
            QTextLayout full;
            platform::layOutOneLine(full, text, QStringLiteral("Verdana"), size);
            const QList<Glyph> all = glyphsOf(full, 0, 0);
            const MeasuredText m = MeasuredText::measure(text, QStringLiteral("Verdana"), size);
            // Spans are compared only for lines that may be cut; a text added to kTexts with
            // right-to-left letters would stop the test here.
            ASSERT_TRUE(m.canCut());
            const double w = m.width();
            // The first third, the middle third, the second half, and a strip one unit wide that
            // usually falls inside a piece.
            for (const auto& [left, right] : {std::pair{0.0, w / 3}, {w / 3, 2 * w / 3}, {w / 2, w}, {w / 4, w / 4 + 1}}) {
                const MeasuredText::Span s = m.spanCovering(left, right);
                EXPECT_LE(s.x, left) << utf8;
                // The span may be wider than asked, as it consists of whole pieces, but it has to
                // reach the right edge or the end of the text.
                EXPECT_TRUE(s.right >= std::min(right, w) || s.end == text.size()) << utf8;
                QTextLayout part;
                platform::layOutOneLine(part, text.mid(s.start, s.end - s.start), QStringLiteral("Verdana"), size);
                // A part without the line's tallest font has a smaller ascent and so a higher
                // baseline; the difference in ascents moves it down to the full line's baseline. A
                // part with no line needs no shift.
                const double dy = part.lineCount() ? m.ascent() - part.lineAt(0).ascent() : 0;
                // Compared where both are drawn; the part draws nothing outside its span.
                const auto inSpan = [&](const Glyph& g) { return g.x >= s.x && g.x < s.right; };
                QList<Glyph> expected, drawn;
                std::copy_if(all.cbegin(), all.cend(), std::back_inserter(expected), inSpan);
                const QList<Glyph> shifted = glyphsOf(part, s.x, dy);
                std::copy_if(shifted.cbegin(), shifted.cend(), std::back_inserter(drawn), inSpan);
                EXPECT_EQ(drawn, expected) << utf8 << " at " << size << " [" << left << ", " << right << ")";
                // Checks the unfiltered glyphs too, since inSpan would otherwise hide any drawn
                // outside the span. A glyph exactly at the right edge is accepted.
                for (const Glyph& g : shifted)
                    EXPECT_TRUE(g.x >= s.x && g.x <= s.right) << utf8 << " at " << size;
            }
        }
    }
}

TEST(MeasuredText, SpansAreWholePiecesInOrder)
{
    const QString text = QString::fromUtf8("ab 😀😀 cd");
    const MeasuredText m = MeasuredText::measure(text, QStringLiteral("Verdana"), 40);
    // "ab ", two emoji, " ", "cd": cut after spaces and between clusters.
    QList<int> starts;
    for (const MeasuredText::Piece& p : m.pieces())
        starts.append(p.start);
    // Each emoji takes two UTF-16 units, hence the steps from 3 to 5 to 7; the space at 7 is a
    // piece of its own.
    EXPECT_EQ(starts, (QList<int>{0, 3, 5, 7, 8}));
    for (qsizetype i = 1; i < m.pieces().size(); ++i)
        EXPECT_DOUBLE_EQ(m.pieces().at(i).x, m.pieces().at(i - 1).x + m.pieces().at(i - 1).width);
    // A range strictly inside the third piece must return that piece alone, units 5 to 7.
    const MeasuredText::Span secondEmoji = m.spanCovering(m.pieces().at(2).x + 1, m.pieces().at(2).x + 2);
    EXPECT_EQ(secondEmoji.start, 5);
    EXPECT_EQ(secondEmoji.end, 7);
    const MeasuredText::Span past = m.spanCovering(m.width() + 10, m.width() + 20);
    // A range beyond the line gives an empty span at the end of the text, not the last piece.
    EXPECT_EQ(past.start, text.size());
    EXPECT_EQ(past.end, text.size());
}

TEST(MeasuredText, RightToLeftTextIsNotCut)
{
    EXPECT_FALSE(MeasuredText::measure(QString::fromUtf8("שלום 😀 עולם"), QStringLiteral("Verdana"), 40).canCut());
    EXPECT_TRUE(MeasuredText::measure(QString::fromUtf8("hello 😀"), QStringLiteral("Verdana"), 40).canCut());
    const QString mixed = QString::fromUtf8("abc שלום 😀 def");
    QTextLayout full;
    platform::layOutOneLine(full, mixed, QStringLiteral("Verdana"), 40);
    // A line that cannot be cut must still report the full layout's width.
    EXPECT_EQ(MeasuredText::measure(mixed, QStringLiteral("Verdana"), 40).width(), full.lineAt(0).naturalTextWidth());
}

// The sample has the line's fonts: laid out after any part, it gives the
// part the whole line's ascent and descent.
TEST(MeasuredText, MetricsSampleCarriesTheLineFonts)
{
    const QString text = QString::fromUtf8("plain words then 😀 and more words");
    const MeasuredText m = MeasuredText::measure(text, QStringLiteral("Verdana"), 40);
    EXPECT_EQ(m.firstEmojiCluster(), QString::fromUtf8("😀"));
    // Each plain character appears once, in order of first use: "then" adds only t, h and e, "and"
    // adds nothing, and "more" adds only m.
    EXPECT_EQ(m.plainCharacters(), QStringLiteral("plainwordsthem"));
    // One part lacks the emoji font and the other the plain one, so each needs the sample to reach
    // the line's metrics.
    for (const QString& part : {QStringLiteral("more words"), QString::fromUtf8("😀")}) {
        QTextLayout layout;
        platform::layOutOneLine(layout, part + m.firstEmojiCluster() + m.plainCharacters(), QStringLiteral("Verdana"), 40);
        EXPECT_EQ(layout.lineAt(0).ascent(), m.ascent());
        EXPECT_EQ(layout.lineAt(0).descent(), m.descent());
    }
}

TEST(MeasuredText, RemembersRecentLines)
{
    const QString text = QString::fromUtf8("remember 😀");
    const auto a = MeasuredText::of(text, QStringLiteral("Verdana"), 40);
    // The same text, family and size give back the earlier result; size is part of what is looked
    // up, so 35 must not return the line measured at 40.
    EXPECT_EQ(MeasuredText::of(text, QStringLiteral("Verdana"), 40), a);
    EXPECT_NE(MeasuredText::of(text, QStringLiteral("Verdana"), 35), a);
    EXPECT_EQ(platform::naturalTextSize(text, QStringLiteral("Verdana"), 40).width(), std::ceil(a->width()));
}
