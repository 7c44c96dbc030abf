#pragma once
// Measures one line of text with the real font engine, the way the labels
// draw it. Font sizes are in points (device-independent pixels).
//
// Emoji runs are drawn in "Noto Color Emoji": the label font may hold
// single-colour outlines of some emoji, and a family list would put spaces
// and digits into the emoji font, so each run gets the family explicitly.

#include <QFont>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QTextOption>

class QTextLayout;

namespace platform {

inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

// The font a label of family `family` at `size` points uses.
QFont makeFont(const QString& family, double size);

// Lays `text` out as one unwrapped line in the label font, emoji runs in
// the colour emoji font; the layout holds that one line (none when empty).
void layOutOneLine(QTextLayout& layout, const QString& text, const QString& family, double size);

// Lays out the text, font and formats `layout` already holds as one
// unwrapped line, left-aligned, with `flags` added to its text option.
void layOutUnwrapped(QTextLayout& layout, QTextOption::Flags flags = {});

// The natural single-line size of `text` in that font, emoji runs in the
// colour emoji font, as layOutOneLine gives it (measured by MeasuredText,
// which remembers each emoji's width). An empty text has zero size.
QSizeF naturalTextSize(const QString& text, const QString& family, double size);

// The emoji runs of `text` as (start, length) in UTF-16 code units: emoji
// with their joiners, variation selector 16, skin tones, keycaps and tags.
// ©, ® and ™ are letters, not emoji.
QList<QPair<int, int>> emojiRuns(const QString& text);

// `text` as rich text (HTML) whose emoji runs carry the colour emoji family.
QString richTextWithColourEmoji(const QString& text);

} // namespace platform
