/*
 * Renders filled rectangles and single lines of text into a 32-bit RGB image, and converts images
 * to and from encoded bytes. Drawing calls take coordinates in points, and the painter's scale
 * turns them into pixels. drawText and textSize go through the same one-line layout, so a picture
 * sized from the measurement matches what is drawn. A context without area holds a null image, on
 * which drawing does nothing and which encodes to empty bytes.
 */
#include "ImageContext.h"

#include "TextMeasure.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

ImageContext::ImageContext(QSizeF size, double scale) : scale_(scale)
{
    // A hair below the product, so a scale chosen to fit a side exactly fits it.
    const QSize pixels(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6)));
    // A width of 101 points at scale 0.5 is 50.5 and gives 51 pixels; a zero or negative side or
    // scale leaves image_ null.
    if (scale > 0 && pixels.width() > 0 && pixels.height() > 0) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }
}

void ImageContext::fill(const QRectF& rect, const QColor& color)
{
    if (image_.isNull())
        return;
    QPainter painter(&image_);
    painter.scale(scale_, scale_);
    painter.fillRect(rect, color);
}

void ImageContext::drawText(const QString& text, const QString& family, double size, const QColor& color,
                            QPointF topLeft)
{
    if (image_.isNull() || text.isEmpty())
        return;
    QTextLayout layout;
    layOutOneLine(layout, text, family, size);
    QPainter painter(&image_);
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Laid out at full size and drawn scaled, the text keeps the proportions
    // its measurement gave.
    painter.scale(scale_, scale_);
    painter.setPen(color);
    layout.draw(&painter, topLeft);
}

QSizeF ImageContext::textSize(const QString& text, const QString& family, double size)
{
    if (text.isEmpty())
        return {0, 0};
    QTextLayout layout;
    layOutOneLine(layout, text, family, size);
    if (layout.lineCount() == 0)
        return {0, 0};
    const QTextLine line = layout.lineAt(0);
    // Rounded up to whole points, so a box of this size is never smaller than the line.
    return {std::ceil(line.naturalTextWidth()), std::ceil(line.height())};
}

double scaleToFitJpeg(QSizeF pixels)
{
    const double longest = std::max(pixels.width(), pixels.height());
    // A longest side of 131000 gives 65500 / 131000 = 0.5; pictures that already fit are not
    // enlarged.
    return longest > kJpegLargestSide ? kJpegLargestSide / longest : 1.0;
}

QByteArray jpegRepresentation(const QImage& image, double quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The writer takes whole numbers from 0 to 100, so 0.85 becomes 85 and 1.7 is first cut to 1,
    // then 100.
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
    // Hue wraps round instead of being clamped: 1.25 becomes 0.25, and -0.25 keeps its sign
    // through fmod, then becomes 0.75.
    double h = std::fmod(hue, 1.0);
    if (h < 0)
        h += 1.0;
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromHsvF(float(h), float(unit(saturation)), float(unit(brightness)), float(unit(alpha)));
}

} // namespace platform
