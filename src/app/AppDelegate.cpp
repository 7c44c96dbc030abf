#include "AppDelegate.h"

#include "mainscreen/ViewController.h"
#include "platform/Application.h"
#include "platform/ViewControllerBase.h"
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

void AppDelegate::applicationWillTerminate()
{
    // The colours are not stored when a slider moves: without this, one
    // chosen since the last storing moment would be lost with the process.
    if (auto* main = qobject_cast<ViewController*>(platform_.screens.root()))
        main->storeColors();
}

} // namespace lumino
