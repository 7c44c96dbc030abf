/*
 * Holds the draft of one post, emitting postChanged when a text is set or a picture accepted, and
 * passes the result to the caller's handler.
 */
#include "SocialComposeViewController.h"

namespace platform {

SocialComposeViewController::SocialComposeViewController(ScreenStack& stack, QString serviceType, QObject* parent)
    : ViewControllerBase(stack, parent), serviceType_(std::move(serviceType))
{
}

bool SocialComposeViewController::setInitialText(const QString& text)
{
    text_ = text;
    emit postChanged();
    return true;
}

bool SocialComposeViewController::addImage(const QImage& image)
{
    if (image.isNull())
        return false;
    images_.append(image);
    emit postChanged();
    return true;
}

void SocialComposeViewController::complete(int result)
{
    // Without a handler the result is dropped. The sheet is not dismissed here.
    if (handler_)
        handler_(result);
}

} // namespace platform
