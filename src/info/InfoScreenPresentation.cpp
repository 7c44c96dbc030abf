// Opening the info screen from the main screen and coming back from it.

#include "info/FlipsideViewController.h"

namespace lumino {

void ViewController::infoButtonPressed(QObject*)
{
    auto* info = new FlipsideViewController(platform_);
    info->setDelegate(this);
    presentViewController(info, true);
    stopSubscrolling();
    stopSubscrolling2();
}

void ViewController::flipsideViewControllerDidFinish(FlipsideViewController*)
{
    dismissViewControllerAnimated(true);
    restartPreviewAfterInfoScreen(subScrollingLabel, &ViewController::stopSubscrolling,
                                  &ViewController::resetSubscrollPosition, &ViewController::startSubscrolling);
    restartPreviewAfterInfoScreen(subScrollingLabel2, &ViewController::stopSubscrolling2,
                                  &ViewController::resetSubscrollPosition2, &ViewController::startSubscrolling2);
}

void ViewController::restartPreviewAfterInfoScreen(platform::Label* label, void (ViewController::*stop)(),
                                                   void (ViewController::*reset)(),
                                                   void (ViewController::*start)())
{
    // An empty text counts as a text; only a label that never had one stays stopped.
    if (!label->hasText())
        return;
    settingsView->sizeToFit();
    label->sizeToFit();
    (this->*stop)();
    (this->*reset)();
    (this->*start)();
}

} // namespace lumino
