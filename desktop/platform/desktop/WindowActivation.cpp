#include "WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace platform {

namespace {

// Qt's X11 platform offers the server's current time and a setter for the
// time it stamps its requests with; other platforms offer neither.
void useCurrentServerTime(QWindow* window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || QGuiApplication::platformName() != u"xcb")
        return;
    QScreen* screen = window->screen();
    using SetTime = void (*)(QScreen*, quint32);
    const auto setAppTime = reinterpret_cast<SetTime>(native->nativeResourceFunctionForScreen("setapptime"));
    const auto setUserTime = reinterpret_cast<SetTime>(native->nativeResourceFunctionForScreen("setappusertime"));
    if (!setAppTime)
        return;
    const auto now = quint32(quintptr(native->nativeResourceForScreen("gettimestamp", screen)));
    if (now == 0)
        return;
    setAppTime(screen, now);
    if (setUserTime)
        setUserTime(screen, now);
}

} // namespace

void bringToFront(QWindow* window)
{
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    useCurrentServerTime(window);
    window->raise();
    window->requestActivate();
}

} // namespace platform
