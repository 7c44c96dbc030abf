#include "TextWindow.h"

#include "platform/TextMeasure.h"

#include <QQuickWindow>

#include <algorithm>

namespace platform {

TextWindow::TextWindow(QQuickItem* parent) : QQuickItem(parent) {}

void TextWindow::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit inputChanged();
    update(true);
}

void TextWindow::setFontFamily(const QString& family)
{
    if (family == family_)
        return;
    family_ = family;
    emit inputChanged();
    update(true);
}

void TextWindow::setFontSize(double size)
{
    if (size == size_)
        return;
    size_ = size;
    emit inputChanged();
    update(true);
}

void TextWindow::setPosition(double position)
{
    if (position == position_)
        return;
    position_ = position;
    emit inputChanged();
    update(false);
}

void TextWindow::setMargin(double margin)
{
    if (margin == margin_)
        return;
    margin_ = margin;
    emit inputChanged();
    update(true);
}

void TextWindow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        update(false); // what is seen is known only now; nothing was cut before
}

QPair<double, double> TextWindow::visibleRange() const
{
    QQuickItem* label = parentItem();
    if (!label || !label->window())
        return {0, 0}; // nothing is seen yet
    QQuickItem* clipper = label->parentItem();
    while (clipper && !clipper->clip())
        clipper = clipper->parentItem();
    if (!clipper)
        clipper = label->window()->contentItem();
    // In the label's own coordinates, which its transform (our offset) moves.
    const QRectF seen = label->mapRectFromItem(clipper, clipper->clipRect());
    return {seen.left() + offset_, seen.right() + offset_};
}

void TextWindow::update(bool textChanged)
{
    if (textChanged) {
        line_.reset();
        emoji_ = !emojiRuns(text_).isEmpty();
    } else if (!cut_ && !shown_.isEmpty()) {
        return; // shown whole, wherever it is
    }
    if (!emoji_) {
        show(text_, false, 0, false);
        return;
    }
    if (!line_)
        line_ = MeasuredText::of(text_, family_, size_);
    if (!parentItem() || !parentItem()->window()) {
        // Nothing is seen before the item is on a screen; it is cut then.
        span_ = {};
        show(QString(), true, 0, true);
        return;
    }
    const auto [left, right] = visibleRange();
    if (!textChanged && cut_ && left >= span_.x && right <= span_.right)
        return; // the part shown still covers what is seen
    const MeasuredText::Span span = line_->spanCovering(left - margin_, right + margin_);
    const bool whole = span.start == 0 && span.end == text_.size();
    if (!line_->canCut() || whole) {
        show(richTextWithColourEmoji(text_), true, 0, false);
        return;
    }
    if (span.end <= span.start) {
        // None of the text is near what is seen.
        span_ = {span.start, span.end, left - margin_, right + margin_};
        show(QString(), true, 0, true);
        return;
    }
    span_ = span;
    const QString part = text_.mid(span.start, span.end - span.start);
    const QString emoji = line_->firstEmojiCluster();
    const QString plain = line_->plainCharacters();
    if (span.start == 0) {
        // The rest of the line is past the right of what is seen. The emoji
        // first, so no shaping joins the part to what follows it.
        show(richTextWithColourEmoji(part + emoji + plain), true, 0, true);
        return;
    }
    // Before the part, left of what is seen; ending in an emoji, so the part
    // starts a piece of its own, with no shaping across the join.
    const QString before = plain + emoji;
    const MeasuredText joined = MeasuredText::measure(before + part, family_, size_);
    double partX = 0;
    for (const MeasuredText::Piece& p : joined.pieces()) {
        if (p.start == before.size()) {
            partX = p.x;
            break;
        }
    }
    show(richTextWithColourEmoji(before + part), true, span.x - partX, true);
}

void TextWindow::show(const QString& shown, bool rich, double offset, bool cut)
{
    if (shown == shown_ && rich == rich_ && offset == offset_ && cut == cut_)
        return;
    shown_ = shown;
    rich_ = rich;
    offset_ = offset;
    cut_ = cut;
    emit shownChanged();
}

} // namespace platform
