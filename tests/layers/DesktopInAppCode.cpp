// Built by the AppLayer.CannotIncludeTheDesktopPlatform test, which expects
// this file not to compile: app code sees the platform's interface only, and
// its desktop implementation lies outside the app layer's include root.
#include "platform/desktop/DesktopSound.h"

#include "mainscreen/ViewController.h"
#include "platform/Log.h"

void makeADesktopSound(platform::Log& log)
{
    platform::DesktopSound sound(log);
}
