/*
 * Stores the enabled state and the tint, and signals only when the new value differs from the old.
 */
#include "Control.h"

namespace platform {

void Control::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    emit enabledChanged();
}

void Control::setTintColor(const QColor& color)
{
    if (color == tint_)
        return;
    tint_ = color;
    emit tintChanged();
}

} // namespace platform
