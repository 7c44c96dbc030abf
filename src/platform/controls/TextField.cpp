/*
 * Holds a field's text to one line and a length limit, and tracks whether the user is editing it.
 * Typed text has its line breaks replaced first, then takes the same path as text set from code,
 * where the limit is applied. User gestures change the editing state before the delegate is
 * called, so the delegate sees the new state.
 */
#include "TextField.h"

#include <algorithm>

namespace platform {

void TextField::setText(const QString& text)
{
    QString kept = text;
    QString notice;
    if (maximumLength_ > 0 && kept.size() > maximumLength_) {
        // With a limit of 5, four letters and an emoji make 6 units; unit 4 is the emoji's high
        // surrogate, so the cut falls back to 4.
        qsizetype units = maximumLength_;
        if (kept.at(units - 1).isHighSurrogate())
            --units;
        kept.truncate(units);
        notice = QStringLiteral("A message holds at most %1 characters; the rest was cut.").arg(maximumLength_);
    }
    if (notice != lengthNotice_) {
        lengthNotice_ = notice;
        emit lengthNoticeChanged();
    }
    // A cut that leaves the text as it was still tells the screen, whose
    // editor holds the longer text.
    if (kept == text_ && kept.size() == text.size())
        return;
    text_ = kept;
    emit textChanged();
}

void TextField::setMaximumLength(int units)
{
    maximumLength_ = std::max(0, units);
    emit lookChanged();
    // Applies the new limit to the text already held; when that text fits, this also clears an
    // earlier notice.
    setText(text_);
}

void TextField::setPlaceholder(const QString& p)
{
    placeholder_ = p;
    emit lookChanged();
}

void TextField::setTextColor(const QColor& c)
{
    textColor_ = c;
    emit lookChanged();
}

void TextField::setKeyboardAppearance(int a)
{
    keyboard_ = a;
    emit lookChanged();
}

void TextField::setAutocapitalizationType(int t)
{
    autocap_ = t;
    emit lookChanged();
}

void TextField::setReturnKeyType(int t)
{
    returnKey_ = t;
    emit lookChanged();
}

void TextField::resignFirstResponder()
{
    if (!editing_)
        return;
    editing_ = false;
    emit editingChanged();
}

void TextField::endEditing(bool)
{
    resignFirstResponder();
}

void TextField::userBeginEditing()
{
    // Ignoring a repeat while editing means the delegate hears of each beginning once.
    if (editing_ || !isEnabled() || !isVisibleToUser())
        return;
    editing_ = true;
    emit editingChanged();
    if (delegate_)
        delegate_->textFieldDidBeginEditing(this);
}

void TextField::userEditText(const QString& text)
{
    // One line: each line break typed or pasted becomes a space.
    QString line = text;
    // Replaces unit for unit, so the length stays the same: "\r\n" becomes two spaces.
    for (QChar& unit : line) {
        const char16_t u = unit.unicode();
        if (u == u'\r' || u == u'\n' || u == u'\u2028' || u == u'\u2029')
            unit = u' ';
    }
    setText(line);
}

void TextField::userPressReturn()
{
    // Editing stays on unless the delegate ends it.
    if (delegate_)
        delegate_->textFieldShouldReturn(this);
}

void TextField::userCancelEditing()
{
    if (!isEnabled() || !isVisibleToUser())
        return;
    resignFirstResponder();
    if (delegate_)
        delegate_->textFieldDidCancelEditing(this);
}

} // namespace platform
