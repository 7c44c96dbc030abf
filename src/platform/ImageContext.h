#pragma once
// Drawing pictures and encoding them, the way the app's share paths need:
// a picture of a given size at scale 1 (one pixel per point), filled, with
// one line of text drawn into it, and its JPEG encoding.
//
//   ImageContext context(QSize(600, 100));
//   context.fill(QRectF(0, 0, 900, 150), Qt::black);
//   context.drawText("Hi", makeFont("Verdana", 80), QColor(Qt::red), QPointF(20, 0));
//   QImage picture = context.image();
//   QByteArray jpeg = jpegRepresentation(picture, 1.0);

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

namespace platform {

class ImageContext {
public:
    // A context of `size` pixels; a size with no area gives a null image.
    explicit ImageContext(QSize size);

    // Fills `rect`; whatever lies outside the picture is cut off.
    void fill(const QRectF& rect, const QColor& color);
    // Draws `text` as a single line whose line box has its top left corner at
    // `topLeft`: no wrapping, no scaling, cut off at the edges.
    void drawText(const QString& text, const QFont& font, const QColor& color, QPointF topLeft);

    QImage image() const { return image_; }

private:
    QImage image_;
};

// The JPEG encoding of `image` at `quality` from 0 (smallest) to 1 (best);
// empty when the image is null or cannot be encoded.
QByteArray jpegRepresentation(const QImage& image, double quality);

// Decodes a picture from encoded bytes; a null image when they are not one.
QImage imageWithData(const QByteArray& data);

// A colour from hue, saturation and brightness, each from 0 to 1. A hue of 1
// is the same red as 0; components outside 0...1 are brought into it.
QColor colorWithHue(double hue, double saturation, double brightness, double alpha);

} // namespace platform
