// Leaving display mode: the main screen comes back as it was, and the
// previews start again. Runs for a tap on the screen and for `delayt` after
// the last pass; a second run repeats the first harmlessly.

#include "mainscreen/ViewController.h"
#include "platform/Animation.h"
#include "platform/FullScreen.h"

namespace lumino {

void ViewController::touchButton(QObject*)
{
    if (platform_.fullScreen)
        platform_.fullScreen->leaveFullScreen();

    vibratelabel->setHidden(false);
    looplabel->setHidden(false);

    showGrid(matrix->selectedSegmentIndex(), mininet, miniroundnet);

    roundnet->setHidden(true);

    scrollingLabel->setText(QString());
    scrollingLabel->sizeToFit();
    scrollingLabel2->setText(QString());
    scrollingLabel2->sizeToFit();

    {
        // The same fifteen views that faded out, `groupView` named twice.
        const QList<platform::View*> shown{groupView, loop,         buttonSMS, vibrate,  TBDisplayed, displayButton_,
                                           gbi,       logorlabel,   logolabel, groupView, vibratelabel, looplabel,
                                           l2Button,  l1Button,     tableView, infoButton};
        platform::Animation fade(0.5, platform::AnimationCurve::EaseInOut);
        for (platform::View* v : shown)
            fade.setAlpha(v, 1);
        fade.commit();
    }

    subScrollingLabel->setHidden(false);
    subScrollingLabel2->setHidden(false);
    touchButton_->setHidden(true);
    scrollingLabel->setHidden(true);
    scrollingLabel2->setHidden(true);

    line(Line::One).cancelDisplayStart();
    line(Line::Two).cancelDisplayStart();

    stopScrolling();
    resetScrollPosition();
    stopScrolling2();
    resetScrollPosition2();
    resetSubscrollPosition();
    resetSubscrollPosition2();
    startSubscrolling();
    startSubscrolling2();

    line(Line::One).setSpeed(textSpeed->value());
}

} // namespace lumino
