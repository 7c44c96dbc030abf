/*
 * Carries out sign gestures by driving the main screen's own controls. A switch, grid or slider
 * gesture sets the control's value and then calls its action, in that order, so the action finds
 * the new value. A control that does not exist is skipped without a report. Display mode is
 * entered and left through the screen's button actions.
 */
#include "ViewControllerGestures.h"

#include "mainscreen/ViewController.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"
#include "marquee/SignModel.h"

namespace lumino {

bool ViewControllerGestures::isShowingDisplay() const
{
    return vc_.signModel().showing();
}

void ViewControllerGestures::leaveDisplay()
{
    vc_.touchButton(vc_.touchButton_);
}

void ViewControllerGestures::setLoop(bool on)
{
    if (!vc_.loop)
        return;
    vc_.loop->setOn(on);
    vc_.loopSwitch(vc_.loop);
}

void ViewControllerGestures::setBeep(bool on)
{
    if (!vc_.vibrate)
        return;
    vc_.vibrate->setOn(on);
    vc_.vibSwitch(vc_.vibrate);
}

void ViewControllerGestures::setGrid(int segment)
{
    if (!vc_.matrix)
        return;
    vc_.matrix->setSelectedSegmentIndex(segment);
    vc_.matrixIndexChanged(vc_.matrix);
}

void ViewControllerGestures::setSpeed(Line line, float speed)
{
    SignLine& signLine = vc_.line(line);
    if (!signLine.speedSlider())
        return;
    signLine.speedSlider()->setValue(speed);
    signLine.applySpeed();
}

void ViewControllerGestures::setHue(Line line, float hue)
{
    SignLine& signLine = vc_.line(line);
    if (!signLine.colorSlider())
        return;
    signLine.colorSlider()->setValue(hue);
    signLine.applyColor();
}

QString ViewControllerGestures::confirmText(Line line, const QString& text)
{
    // Without the field nothing is typed, and the empty result reads as nothing left unsaved.
    if (!vc_.TBDisplayed)
        return QString();
    // The line must be picked before the text is confirmed, since confirmFieldText is not told
    // which line it is for.
    if (line == Line::One)
        vc_.l1Pressed(vc_.l1Button);
    else
        vc_.l2Pressed(vc_.l2Button);
    vc_.TBDisplayed->setText(text);
    return vc_.confirmFieldText(vc_.TBDisplayed, SaveFailureReport::Caller);
}

void ViewControllerGestures::enterDisplay()
{
    vc_.displayButton(vc_.displayButton_);
}

} // namespace lumino
