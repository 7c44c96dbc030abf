// Leaving display mode: the main screen comes back as it was, and the
// previews start again. Runs for a tap on the screen and for `delayt` after
// the last pass; a second run repeats the first harmlessly.

#include "DisplayMode.h"

#include "marquee/SignModel.h"
#include "platform/Animation.h"
#include "platform/FullScreen.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"
#include "marquee/SignLine.h"

namespace lumino {

void DisplayMode::leave()
{
    const Outlets& o = outlets_;
    if (services_.fullScreen)
        services_.fullScreen->leaveFullScreen();

    o.vibratelabel->setHidden(false);
    o.looplabel->setHidden(false);

    showGrid(o.matrix->selectedSegmentIndex(), o.mininet, o.miniroundnet);

    o.roundnet->setHidden(true);

    for (SignLine* l : {&one_, &two_}) {
        l->displayLabel()->setText(QString());
        l->displayLabel()->sizeToFit();
    }

    {
        platform::Animation fade(0.5, platform::AnimationCurve::EaseInOut);
        for (platform::View* v : fadedViews())
            fade.setAlpha(v, 1);
        fade.commit();
    }

    for (SignLine* l : {&one_, &two_})
        l->previewLabel()->setHidden(false);
    o.touchButton->setHidden(true);
    services_.model.setShowing(false);
    for (SignLine* l : {&one_, &two_})
        l->displayLabel()->setHidden(true);

    one_.cancelDisplayStart();
    two_.cancelDisplayStart();

    for (SignLine* l : {&one_, &two_}) {
        l->stopDisplay();
        l->placeDisplayAtStart();
    }
    for (SignLine* l : {&one_, &two_})
        l->placePreviewAtStart();
    one_.startPreview();
    two_.startPreview();

    // Display mode with only line 2 ran line 1 at line 2's speed.
    one_.setSpeed(one_.speedSlider()->value());
}

} // namespace lumino
