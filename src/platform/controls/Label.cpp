/*
 * Setters signal only when a value differs. Having text is tracked apart from the text itself, so
 * an empty string still counts as text. No setter resizes the frame, so call sizeToFit after
 * setting the text and font.
 */
#include "Label.h"

#include "platform/TextMeasure.h"

namespace platform {

void Label::setText(const QString& text)
{
    // On a label without text, text_ is already empty, so without the hasText_ test setText("")
    // would return early and leave hasText false.
    if (hasText_ && text == text_)
        return;
    text_ = text;
    hasText_ = true;
    emit textChanged();
}

void Label::clearText()
{
    if (!hasText_)
        return;
    text_.clear();
    hasText_ = false;
    emit textChanged();
}

void Label::setTextColor(const QColor& color)
{
    if (color == textColor_)
        return;
    textColor_ = color;
    emit textColorChanged();
}

void Label::setFont(const QString& family, double size)
{
    if (family == family_ && size == fontSize_)
        return;
    family_ = family;
    fontSize_ = size;
    emit fontChanged();
}

void Label::setNumberOfLines(int n)
{
    if (n == lines_)
        return;
    lines_ = n;
    emit layoutChanged();
}

void Label::setLineBreakMode(int mode)
{
    if (mode == lineBreak_)
        return;
    lineBreak_ = mode;
    emit layoutChanged();
}

void Label::setTextAlignment(int alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    emit layoutChanged();
}

void Label::sizeToFit()
{
    const QSizeF size = naturalTextSize(text_, family_, fontSize_);
    setFrame(QRectF(frame().topLeft(), size));
}

} // namespace platform
