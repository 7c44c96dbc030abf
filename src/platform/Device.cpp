/*
 * Holds the facts about a device given at construction, of which only the screen bounds can change
 * later. The static detect functions work out such facts for the running machine and touch no
 * object.
 */
#include "Device.h"

#include <QSysInfo>

#include <sys/utsname.h>

namespace platform {

DeviceKind deviceKindOfModel(const QString& model)
{
    if (model == u"iPhone")
        return DeviceKind::Phone;
    if (model == u"iPod touch")
        return DeviceKind::PodTouch;
    if (model == u"iPad")
        return DeviceKind::Pad;
    return DeviceKind::Other;
}

Device::Device(QString model, QString systemVersion, QString hardwareIdentifier, QSizeF screenBounds,
               QObject* parent)
    : QObject(parent), model_(std::move(model)), systemVersion_(std::move(systemVersion)),
      hardware_(std::move(hardwareIdentifier)), bounds_(screenBounds)
{
}

void Device::setScreenBounds(QSizeF bounds)
{
    // QSizeF compares fuzzily, so a difference of mere rounding keeps the old bounds and emits
    // nothing.
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    emit screenBoundsChanged();
}

QString Device::detectModel()
{
    // A desktop has no vibration motor, so it is a kind that beeps.
    return QStringLiteral("iPod touch");
}

QString Device::detectSystemVersion()
{
    const QString v = QSysInfo::productVersion();
    // Qt answers "unknown" when it cannot tell the product version; the kernel's version then
    // stands in.
    return v == QLatin1String("unknown") ? QSysInfo::kernelVersion() : v;
}

QString Device::detectHardwareIdentifier()
{
    struct utsname info {};
    if (uname(&info) != 0)
        return QStringLiteral("unknown");
    return QString::fromUtf8(info.machine);
}

} // namespace platform
