/*
 * Builds the desktop window over the main screen and runs the start in a fixed order: prepare the
 * window, load and wire the screen, start it, load the window.
 */
#include "MainWindow.h"

#include "mainscreen/MainScreen.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace lumino {

MainWindow::MainWindow(platform::Platform& services, MainScreen& screen, platform::DesktopAlertPresenter& dialogs,
                       FullScreen fullScreen)
    : services_(services), screen_(screen),
      window_(services.device, {screen.ui(), dialogs, services.screens, screen.shortcuts()}, services.log)
{
    // Stores a pointer to the member `window_`, so this object must stay alive and in place while
    // the services may use it.
    if (fullScreen == FullScreen::ThisWindow)
        services_.fullScreen = &window_;
}

bool MainWindow::open()
{
    // The interface compiles while the screen loads and starts.
    window_.prepare();
    // Holds why the load failed or, after a success, the names left unwired.
    QStringList problems;
    if (!screen_.load(services_, &problems)) {
        services_.log.write(platform::lcQml(), QStringLiteral("interface: %1").arg(problems.join(u"; ")));
        return false;
    }
    for (const QString& name : std::as_const(problems))
        services_.log.write(platform::lcQml(), QStringLiteral("interface: not wired: %1").arg(name));
    screen_.start();
    return window_.load();
}

} // namespace lumino
