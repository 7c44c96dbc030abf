#include "AppDelegate.h"

#include "platform/Application.h"
#include "rating/Ratewise.h"

namespace lumino {

AppDelegate::AppDelegate(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

void AppDelegate::setWindow(QObject* window)
{
    if (window == window_)
        return;
    window_ = window;
    emit windowChanged();
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions()
{
    return true;
}

void AppDelegate::applicationWillResignActive() {}

void AppDelegate::applicationDidEnterBackground() {}

void AppDelegate::applicationWillEnterForeground() {}

void AppDelegate::applicationDidBecomeActive()
{
    platform_.application.setStatusBarHidden(true, 0);
    Ratewise::appLaunched(platform_);
}

void AppDelegate::applicationWillTerminate() {}

} // namespace lumino
