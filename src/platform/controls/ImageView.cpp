/*
 * Both setters raise the revision before signalling, even for an unchanged path or picture.
 */
#include "ImageView.h"

namespace platform {

void ImageView::setSource(const QString& path)
{
    source_ = path;
    ++revision_;
    emit imageChanged();
}

void ImageView::setImage(const QImage& image)
{
    image_ = image;
    ++revision_;
    emit imageChanged();
}

} // namespace platform
