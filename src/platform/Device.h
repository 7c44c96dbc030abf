#pragma once
// The device and its main screen, as the app sees them.
//
//   QSizeF b = device.screenBounds();   // W x H in points, W the long side
//   QSizeF s = device.signBounds();     // the screen the sign covers, in its points
//   if (device.kind() == DeviceKind::Pad) ...

#include <QObject>
#include <QSizeF>
#include <QString>

namespace platform {

// The kinds of device the app tells apart. `Other` is any model name but the
// three known ones: such a device neither beeps nor vibrates.
enum class DeviceKind { Phone, PodTouch, Pad, Other };

// The kind a model name stands for: "iPhone", "iPod touch" or "iPad",
// compared exactly (case and all).
DeviceKind deviceKindOfModel(const QString& model);

class Device : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSizeF screenBounds READ screenBounds NOTIFY screenBoundsChanged)
public:
    Device(QString model, QString systemVersion, QString hardwareIdentifier, QSizeF screenBounds,
           QObject* parent = nullptr);

    // "iPhone", "iPod touch" or "iPad": the text the log and the support mail carry.
    QString model() const { return model_; }
    DeviceKind kind() const { return deviceKindOfModel(model_); }
    QString systemVersion() const { return systemVersion_; }
    // The machine's hardware identifier ("x86_64" on a PC).
    QString hardwareIdentifier() const { return hardware_; }

    // The main screen's bounds for the current orientation, in points.
    QSizeF screenBounds() const { return bounds_; }
    void setScreenBounds(QSizeF bounds);
    // The screen the sign covers in display mode, in the points the sign is
    // laid out in (see SignGeometry); the main screen's bounds while none is
    // set. It may be another screen than the main screen's.
    QSizeF signBounds() const { return signBounds_.isEmpty() ? bounds_ : signBounds_; }
    // An empty size goes back to the main screen's bounds.
    void setSignBounds(QSizeF bounds) { signBounds_ = bounds; }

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
    QSizeF signBounds_;
};

} // namespace platform
