/*
 * Keeps a field's text, look and editing state, and passes the start of editing, return and cancel
 * to a delegate if one is set. The editing flag changes before the signal and the delegate call,
 * so both see the new state. Setters for the look signal even when the value is the same, while
 * setText does not.
 */
#include "TextField.h"

namespace platform {

void TextField::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit textChanged();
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
    if (editing_ || !isEnabled() || !isVisibleToUser())
        return;
    editing_ = true;
    emit editingChanged();
    if (delegate_)
        delegate_->textFieldDidBeginEditing(this);
}

void TextField::userEditText(const QString& text)
{
    setText(text);
}

void TextField::userPressReturn()
{
    // Return does not end editing by itself; the delegate has to call resignFirstResponder for
    // that.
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
