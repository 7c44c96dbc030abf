#pragma once
// What a user does on the main screen to put a message on the sign, one
// gesture at a time. MessageApplier drives it; ViewControllerGestures does
// each gesture on the real main screen.

#include "marquee/Line.h"

#include <QString>

namespace lumino {

class SignGestures {
public:
    virtual ~SignGestures() = default;
    virtual bool isShowingDisplay() const = 0;
    // A click on the full-screen sign.
    virtual void leaveDisplay() = 0;
    virtual void setLoop(bool on) = 0;
    // The beep (or vibrate) switch; turned on, it gives its beep or
    // vibration, as a click does.
    virtual void setBeep(bool on) = 0;
    virtual void setGrid(int segment) = 0;
    virtual void setSpeed(Line line, float speed) = 0;
    virtual void setHue(Line line, float hue) = 0;
    // Picks the line, types `text` into the field and presses Done. Returns
    // why the text could not be saved; empty when it was (or when there was
    // nothing to save). The line shows the text either way.
    virtual QString confirmText(Line line, const QString& text) = 0;
    // A click on the display button. With both lines empty the sign does
    // not show (display mode opens its alert instead), so isShowingDisplay()
    // stays false.
    virtual void enterDisplay() = 0;
};

} // namespace lumino
