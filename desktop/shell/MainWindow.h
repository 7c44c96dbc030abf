#pragma once
// The main screen in its desktop window: the one place that hands the
// window the screen's views, the screen stack, the dialog presenter and the
// keyboard's commands, and gives display mode the window's full screen
// before any start-up runs. `main` opens it; the interface tests build it
// the same way and take the steps of `open` one by one.
//
//   MainScreen screen;
//   MainWindow window(services, screen, dialogs);
//   if (!window.open()) return 1;   // the reason went to the log

#include "platform/desktop/DesktopWindow.h"

namespace platform {
class DesktopAlertPresenter;
struct Platform;
}

namespace lumino {

class MainScreen;

class MainWindow {
public:
    // Whose full screen display mode covers: this window's, or the one the
    // services already hold (a test's recording stand-in).
    enum class FullScreen { ThisWindow, ServicesOwn };

    MainWindow(platform::Platform& services, MainScreen& screen, platform::DesktopAlertPresenter& dialogs,
               FullScreen fullScreen = FullScreen::ThisWindow);

    // The screen loaded and wired, started, then the window loaded: false
    // when the description or the window cannot be loaded. Names that could
    // not be wired are logged and do not stop the start.
    bool open();
    // The window's QML alone, over a screen loaded before.
    bool load() { return window_.load(); }

    platform::DesktopWindow& desktopWindow() { return window_; }
    const platform::DesktopWindow& desktopWindow() const { return window_; }
    QQuickWindow* window() const { return window_.window(); }

private:
    platform::Platform& services_;
    MainScreen& screen_;
    platform::DesktopWindow window_;
};

} // namespace lumino
