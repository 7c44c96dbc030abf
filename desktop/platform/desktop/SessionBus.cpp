#include "SessionBus.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

namespace {
// An address of no transport: libdbus refuses it without trying anything.
constexpr char kNoSessionBus[] = "disabled:";
} // namespace

bool namesSessionBus(const QProcessEnvironment& environment)
{
    const QString address = environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!address.isEmpty())
        return address != QLatin1String(kNoSessionBus);
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty())
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool keepFromStartingSessionBus()
{
    if (namesSessionBus(QProcessEnvironment::systemEnvironment()))
        return false;
    return qputenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus);
}

} // namespace platform
