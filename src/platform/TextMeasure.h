#pragma once
// Measures one line of text with the real font engine, the way the labels
// draw it. Font sizes are in points (device-independent pixels).

#include <QFont>
#include <QSizeF>
#include <QString>

namespace platform {

// The font a label of family `family` at `size` points uses.
QFont makeFont(const QString& family, double size);

// The natural single-line size of `text` in that font. An empty text has
// zero size.
QSizeF naturalTextSize(const QString& text, const QString& family, double size);

} // namespace platform
