#pragma once
// Drawing pictures and encoding them, the way the app's share paths need:
// a picture of a given size in points at a scale (pixels per point), filled,
// with one line of text drawn into it, and its JPEG encoding.
//
//   const QSizeF text = ImageContext::textSize("Hi", "Verdana", 80);
//   ImageContext context(QSizeF(600, 100), 1.0);
//   context.fill(QRectF(0, 0, 900, 150), Qt::black);
//   context.drawText("Hi", "Verdana", 80, QColor(Qt::red), QPointF(20, 0));
//   QImage picture = context.image();
//   QByteArray jpeg = jpegRepresentation(picture, 1.0);

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace platform {

// The longest side, in pixels, that the JPEG encoder takes.
inline constexpr int kJpegLargestSide = 65500;

class ImageContext {
public:
    // A context of `size` points drawn at `scale` pixels per point: its image
    // is size x scale pixels, rounded up. A size with no area gives a null image.
    explicit ImageContext(QSizeF size, double scale = 1.0);

    // Fills `rect` (in points); whatever lies outside the picture is cut off.
    void fill(const QRectF& rect, const QColor& color);
    // Draws `text` as a single line in `family` at `size` points, its emoji
    // runs in the colour emoji font as labels draw them, with the line box's
    // top left corner at `topLeft`: no wrapping, no scaling, cut off at the edges.
    void drawText(const QString& text, const QString& family, double size, const QColor& color, QPointF topLeft);

    // The size in points that drawText gives `text`: its natural width and
    // its line's height, from the same layout.
    static QSizeF textSize(const QString& text, const QString& family, double size);

    QImage image() const { return image_; }

private:
    QImage image_;
    double scale_ = 1.0;
};

// The scale (at most 1) at which a picture of `pixels` fits the JPEG
// encoder's largest side.
double scaleToFitJpeg(QSizeF pixels);

// The JPEG encoding of `image` at `quality` from 0 (smallest) to 1 (best);
// empty when the image is null or cannot be encoded.
QByteArray jpegRepresentation(const QImage& image, double quality);

// Decodes a picture from encoded bytes; a null image when they are not one.
QImage imageWithData(const QByteArray& data);

// A colour from hue, saturation and brightness, each from 0 to 1. A hue of 1
// is the same red as 0; components outside 0...1 are brought into it.
QColor colorWithHue(double hue, double saturation, double brightness, double alpha);

} // namespace platform
