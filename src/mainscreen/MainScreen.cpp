/*
 * Builds the main screen in a fixed order: a failed description load stops before a controller
 * exists, the parts get their outlets only after wiring, and the shortcuts attach last because
 * they read those outlets.
 */
#include "MainScreen.h"

#include "mainscreen/ViewController.h"
#include "platform/Device.h"
#include "platform/Platform.h"

namespace lumino {

MainScreen::MainScreen() = default;

MainScreen::~MainScreen()
{
    // Cleared only while the root is still this controller, so a root set since by other code
    // stays.
    if (controller_ && controller_->screenStack().root() == controller_.get())
        controller_->screenStack().setRoot(nullptr);
}

bool MainScreen::load(platform::Platform& services, QStringList* problems)
{
    if (!ui_.load(QStringLiteral(":/lumino/ui/MainScreen.json"), services.device.screenBounds())) {
        if (problems)
            problems->append(ui_.errorString());
        return false;
    }
    controller_ = std::make_unique<ViewController>(services);
    ui_.connect(controller_.get(), problems);
    controller_->outletsConnected();
    services.screens.setRoot(controller_.get());
    shortcuts_.attach(*controller_);
    return true;
}

void MainScreen::start()
{
    // Needs a load() that returned true; until then controller_ is null.
    controller_->viewDidLoad();
    controller_->viewWillAppear(false);
}

} // namespace lumino
