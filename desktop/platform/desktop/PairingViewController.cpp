/*
 * Supplies a sheet with the pairing address as text and as a PNG QR code inside a data address.
 * refresh() asks the source for the address, rebuilds the code from it and announces all
 * properties with one signal.
 */
#include "PairingViewController.h"

#include <QBuffer>

#include <qrencode.h>

#include <memory>

namespace platform {

namespace {

// Pixels a module on the sheet: sharp edges for a phone's camera.
constexpr int kModulePixels = 6;
constexpr int kQuietZone = 4;

} // namespace

PairingViewController::PairingViewController(ScreenStack& stack, Source source, QObject* parent)
    : ViewControllerBase(stack, parent), source_(std::move(source))
{
    // Has to come first: serving() looks at the address that refresh() fetches.
    refresh();
    if (!serving())
        status_ = source_.offReason;
}

QImage PairingViewController::qrImage(const QByteArray& text, QString* error)
{
    // Version 0 lets the library choose the smallest symbol that fits. It reads a C string, so the
    // text ends at its first zero byte.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        *error = QStringLiteral("the address cannot be made into a QR code");
        return QImage();
    }
    // A symbol 21 modules wide gives 21 + 2 * 4 = 29 pixels a side, which refresh() enlarges to
    // 174.
    const int size = code->width + 2 * kQuietZone;
    QImage image(size, size, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    // Only the lowest bit of a module's byte tells dark from light.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + kQuietZone, y + kQuietZone, 1);
    return image;
}

void PairingViewController::refresh()
{
    address_ = source_.address ? source_.address() : QString();
    qrCode_.clear();
    if (!address_.isEmpty()) {
        QString error;
        const QImage image = qrImage(address_.toUtf8(), &error);
        if (image.isNull()) {
            status_ = error;
        } else {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.scaled(image.width() * kModulePixels, image.height() * kModulePixels).save(&buffer, "PNG");
            qrCode_ = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        }
    }
    emit changed();
}

void PairingViewController::newPairing()
{
    if (!source_.newPairing)
        return;
    QString error;
    // The status is set before refresh(), whose signal then announces it too.
    if (source_.newPairing(&error))
        status_ = QStringLiteral("A new pairing was made: browsers paired before have lost access.");
    else
        status_ = QStringLiteral("No new pairing: %1").arg(error);
    refresh();
}

void PairingViewController::close()
{
    dismissViewControllerAnimated(true);
}

} // namespace platform
