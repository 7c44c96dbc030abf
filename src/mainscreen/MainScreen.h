#pragma once
// The main screen assembled: its interface description, the controller
// wired to it by name, and the keyboard's commands on it. The app's window
// and the tests build it here and nowhere else.
//
//   MainScreen screen;
//   if (!screen.load(services, &problems)) return;   // description, wiring
//   services.fullScreen = &window;                   // before start-up
//   screen.start();                                  // viewDidLoad, viewWillAppear

#include "mainscreen/MainScreenShortcuts.h"
#include "platform/InterfaceDescription.h"

#include <QStringList>

#include <memory>

namespace platform {
struct Platform;
}

namespace lumino {

class ViewController;

class MainScreen {
public:
    MainScreen();
    ~MainScreen();
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    // Loads the description at the device's screen bounds, makes the
    // controller, wires its outlets and actions, and makes it the screen
    // stack's root. False when the description cannot be loaded. `problems`
    // gets the reason, or each outlet and action that could not be wired.
    bool load(platform::Platform& services, QStringList* problems = nullptr);
    // Start-up and first appearance; display mode uses the services'
    // full-screen service as it is now.
    void start();

    platform::InterfaceDescription& ui() { return ui_; }
    ViewController* controller() const { return controller_.get(); }
    MainScreenShortcuts& shortcuts() { return shortcuts_; }

private:
    platform::InterfaceDescription ui_;
    MainScreenShortcuts shortcuts_;
    // Before the description's views go: it holds them.
    std::unique_ptr<ViewController> controller_;
};

} // namespace lumino
