#pragma once
// One line of label text measured the way the labels lay it out, with the
// points where a drawing of part of it may start or end.
//
//   auto line = MeasuredText::of(text, "Verdana", 40);
//   line->width();                                   // natural width, as the full layout gives it
//   MeasuredText::Span s = line->spanCovering(0, 190);
//   // lay out text.mid(s.start, s.end - s.start) and draw it at x = s.x
//
// Why: the colour emoji font is a bitmap font, and Qt keeps no glyph cache
// for it, so every layout decodes one PNG per emoji it holds (about 0.1 ms
// each). A text of thousands of emoji took seconds per layout. Here each
// distinct emoji cluster is laid out once per font size and remembered;
// plain stretches (fast in Qt) are laid out whole. Pieces meet where the
// full layout has no shaping across them (at a change of font, between emoji
// clusters, after a space), so their widths add up to the full layout's.
//
// Thread-safe: the display text is drawn on a worker thread.

#include <QList>
#include <QString>

#include <memory>

namespace platform {

class MeasuredText {
public:
    // A piece of the text: [start, start + length) in UTF-16 code units, at
    // `x` from the line's left, `width` wide.
    struct Piece {
        int start = 0;
        int length = 0;
        double x = 0;
        double width = 0;
    };

    // Whole pieces [start, end), from x to right.
    struct Span {
        int start = 0;
        int end = 0;
        double x = 0;
        double right = 0;
    };

    // The measured line of `text` in the label font `family` at `size`
    // points, emoji runs in the colour emoji font. The last few lines
    // measured are remembered.
    static std::shared_ptr<const MeasuredText> of(const QString& text, const QString& family, double size);

    const QString& text() const { return text_; }
    // As QTextLine::naturalTextWidth of the whole line (trailing spaces not counted).
    double width() const { return width_; }
    // The line's ascent and descent: the largest of the fonts it uses.
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    bool hasEmoji() const { return hasEmoji_; }
    // Whether part of the line may be drawn alone: not when it has
    // right-to-left letters, whose visual order is not the text's order.
    bool canCut() const { return canCut_; }
    const QList<Piece>& pieces() const { return pieces_; }

    // The fewest whole pieces that cover [left, right) of the line (clamped
    // to the line); an empty span at the end when nothing is there.
    Span spanCovering(double left, double right) const;

    // With these two next to a part of the line, a layout of the part uses
    // every font the whole line uses, so it has the line's ascent and
    // descent: the line's first emoji cluster, and each distinct non-space
    // character outside its emoji.
    QString firstEmojiCluster() const { return firstEmoji_; }
    QString plainCharacters() const { return plain_; }

    // Measures without the remembered lines (the cluster widths are still
    // shared). For tests and the benchmark.
    static MeasuredText measure(const QString& text, const QString& family, double size);

private:
    QString text_;
    QList<Piece> pieces_;
    double width_ = 0;
    double ascent_ = 0;
    double descent_ = 0;
    bool hasEmoji_ = false;
    bool canCut_ = true;
    QString firstEmoji_;
    QString plain_;
};

} // namespace platform
