#pragma once
// The gestures of SignGestures on the real main screen: each sets a control
// from code and then calls its action, exactly as the control would for a
// user's change.

#include "SignGestures.h"

namespace lumino {

class ViewController;

class ViewControllerGestures final : public SignGestures {
public:
    explicit ViewControllerGestures(ViewController& controller) : vc_(controller) {}

    // The main screen's sign model says.
    bool isShowingDisplay() const override;
    void leaveDisplay() override;
    void setLoop(bool on) override;
    void setBeep(bool on) override;
    void setGrid(int segment) override;
    void setSpeed(Line line, float speed) override;
    void setHue(Line line, float hue) override;
    // A text that cannot be saved is reported to the caller, not by an alert
    // over the sign: the one who asked for it is not at the window.
    QString confirmText(Line line, const QString& text) override;
    void enterDisplay() override;

private:
    ViewController& vc_;
};

} // namespace lumino
