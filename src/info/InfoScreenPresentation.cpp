// Opening the info screen from the main screen and coming back from it.

#include "info/FlipsideViewController.h"
#include "mainscreen/ViewController.h"
#include "marquee/SignLine.h"

namespace lumino {

void ViewController::infoButtonPressed(QObject*)
{
    auto* info = new FlipsideViewController(platform_);
    info->setDelegate(this);
    presentViewController(info, true);
    line(Line::One).stopPreview();
    line(Line::Two).stopPreview();
}

void ViewController::flipsideViewControllerDidFinish(FlipsideViewController*)
{
    dismissViewControllerAnimated(true);
    restartPreviewAfterInfoScreen(line(Line::One));
    restartPreviewAfterInfoScreen(line(Line::Two));
}

void ViewController::restartPreviewAfterInfoScreen(SignLine& l)
{
    // An empty text counts as a text; only a label that never had one stays stopped.
    if (!l.previewLabel()->hasText())
        return;
    settingsView->sizeToFit();
    l.previewLabel()->sizeToFit();
    l.restartPreview();
}

} // namespace lumino
