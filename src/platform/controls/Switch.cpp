/*
 * A toggle reuses setOn and then sends the action, so the receiver already reads the new state.
 */
#include "Switch.h"

namespace platform {

void Switch::setOn(bool on, bool animated)
{
    if (on == on_)
        return;
    on_ = on;
    // Set before onChanged, so handlers read it together with the new state.
    animated_ = animated;
    emit onChanged();
}

void Switch::setThumbTintColor(const QColor& c)
{
    if (c == thumbTint_)
        return;
    thumbTint_ = c;
    emit lookChanged();
}

void Switch::setOnTintColor(const QColor& c)
{
    if (c == onTint_)
        return;
    onTint_ = c;
    emit lookChanged();
}

void Switch::userToggle()
{
    if (!isEnabled() || !isVisibleToUser())
        return;
    setOn(!on_, true);
    sendAction();
}

} // namespace platform
