/*
 * Decodes the picture and offers it on the clipboard as an image, adding the encoded bytes
 * unchanged when they are a JPEG. Data that does not decode leaves the clipboard as it was.
 */
#include "DesktopPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace platform {

bool DesktopPasteboard::setImageData(const QByteArray& encoded)
{
    QImage image;
    if (!image.loadFromData(encoded))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* mime = new QMimeData;
    mime->setImageData(image);
    if (encoded.startsWith("\xFF\xD8"))
        mime->setData(QStringLiteral("image/jpeg"), encoded);
    clipboard->setMimeData(mime);
    return true;
}

} // namespace platform
