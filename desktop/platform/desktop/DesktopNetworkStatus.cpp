/*
 * Lists the interfaces under /sys/class/net and stops at the first, loopback aside, whose
 * operstate reads "up". An interface whose state cannot be read counts as not up.
 */
#include "DesktopNetworkStatus.h"

#include <QDir>
#include <QFile>

namespace platform {

bool DesktopNetworkStatus::isReachable() const
{
    const QDir interfaces(QStringLiteral("/sys/class/net"));
    for (const QString& name : interfaces.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name == u"lo")
            continue;
        QFile state(interfaces.filePath(name + QStringLiteral("/operstate")));
        if (state.open(QIODevice::ReadOnly) && state.readAll().trimmed() == "up")
            return true;
    }
    return false;
}

} // namespace platform
