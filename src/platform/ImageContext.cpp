#include "ImageContext.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

ImageContext::ImageContext(QSize size)
{
    if (size.width() > 0 && size.height() > 0) {
        image_ = QImage(size, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }
}

void ImageContext::fill(const QRectF& rect, const QColor& color)
{
    if (image_.isNull())
        return;
    QPainter painter(&image_);
    painter.fillRect(rect, color);
}

void ImageContext::drawText(const QString& text, const QFont& font, const QColor& color, QPointF topLeft)
{
    if (image_.isNull() || text.isEmpty())
        return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    // A box far larger than the picture: the text keeps its natural width
    // and the picture's edges cut it.
    const QRectF box(topLeft, QSizeF(1e6, 1e6));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

QByteArray jpegRepresentation(const QImage& image, double quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    if (!writer.write(image))
        return {};
    return bytes;
}

QImage imageWithData(const QByteArray& data)
{
    QImage image;
    image.loadFromData(data);
    return image;
}

QColor colorWithHue(double hue, double saturation, double brightness, double alpha)
{
    double h = std::fmod(hue, 1.0);
    if (h < 0)
        h += 1.0;
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromHsvF(float(h), float(unit(saturation)), float(unit(brightness)), float(unit(alpha)));
}

} // namespace platform
