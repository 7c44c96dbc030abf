/*
 * Keeps the title and image, and lets a tap through only while the button is enabled and visible.
 */
#include "Button.h"

namespace platform {

void Button::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged();
    // shownName() returns the title, so the two change together.
    emit accessibilityChanged();
}

void Button::setImage(const QString& path)
{
    if (path == image_)
        return;
    image_ = path;
    emit imageChanged();
}

void Button::tap()
{
    if (isEnabled() && isVisibleToUser())
        sendAction();
}

} // namespace platform
