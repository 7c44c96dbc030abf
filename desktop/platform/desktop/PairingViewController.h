#pragma once
// The "Remote" sheet: the address that pairs a phone's browser with the
// sign, as text and as a QR code to scan, and "New pairing", which makes a
// new token and so ends every paired browser's access. While the remote
// page is off, the sheet says why and how to turn it on.
//
//   auto* sheet = new PairingViewController(stack, {address, newPairing, offReason});
//   presenter.presentViewController(sheet, true);

#include "platform/ViewControllerBase.h"

#include <QImage>
#include <QString>

#include <functional>

namespace platform {

class PairingViewController : public ViewControllerBase {
    Q_OBJECT
    Q_PROPERTY(bool serving READ serving NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    // The address's QR code as a "data:image/png" address; "" while off.
    Q_PROPERTY(QString qrCode READ qrCode NOTIFY changed)
    // Why the page is off, or what the last "New pairing" did.
    Q_PROPERTY(QString status READ status NOTIFY changed)
public:
    struct Source {
        // The pairing address; "" while the page is off.
        std::function<QString()> address;
        // Makes a new token; false with `error` when it could not be kept.
        std::function<bool(QString* error)> newPairing;
        // Why the page is off, when it is.
        QString offReason;
    };

    PairingViewController(ScreenStack& stack, Source source, QObject* parent = nullptr);

    QString screenName() const override { return QStringLiteral("Remote"); }
    bool serving() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    QString qrCode() const { return qrCode_; }
    QString status() const { return status_; }

    Q_INVOKABLE void newPairing();
    Q_INVOKABLE void close();

    // The QR code of `text` (error correction M), one pixel a module, with
    // the quiet zone of four modules; a null image with `error` when the
    // text cannot be encoded.
    static QImage qrImage(const QByteArray& text, QString* error);

signals:
    void changed();

private:
    void refresh();

    Source source_;
    QString address_;
    QString qrCode_;
    QString status_;
};

} // namespace platform
