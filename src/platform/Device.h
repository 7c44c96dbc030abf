#pragma once
// The device and its main screen, as the app sees them.
//
//   QSizeF b = device.screenBounds();   // W x H in points, W the long side
//   if (device.model() == "iPad") ...

#include <QObject>
#include <QSizeF>
#include <QString>

namespace platform {

class Device : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSizeF screenBounds READ screenBounds NOTIFY screenBoundsChanged)
public:
    Device(QString model, QString systemVersion, QString hardwareIdentifier, QSizeF screenBounds,
           QObject* parent = nullptr);

    // "iPhone", "iPod touch" or "iPad".
    QString model() const { return model_; }
    QString systemVersion() const { return systemVersion_; }
    // The machine's hardware identifier ("x86_64" on a PC).
    QString hardwareIdentifier() const { return hardware_; }

    // The main screen's bounds for the current orientation, in points.
    QSizeF screenBounds() const { return bounds_; }
    void setScreenBounds(QSizeF bounds);

    // The kind of device this machine counts as: with no vibration motor, a
    // kind that beeps.
    static QString detectModel();
    static QString detectSystemVersion();
    static QString detectHardwareIdentifier();

signals:
    void screenBoundsChanged();

private:
    QString model_;
    QString systemVersion_;
    QString hardware_;
    QSizeF bounds_;
};

} // namespace platform
