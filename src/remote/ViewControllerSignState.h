#pragma once
// SignState on the real main screen: the preview labels hold the confirmed
// texts, the sliders, the grid control and the loop and beep switches their
// values, the beep switch's caption what the window reads,
// and the full-screen button shows while the sign does. A change is seen
// through the controls' own change signals, so it does not matter who made it.

#include "SignState.h"

#include <QObject>

namespace lumino {

class ViewController;

class ViewControllerSignState final : public SignState {
public:
    explicit ViewControllerSignState(ViewController& controller) : vc_(controller) {}

    MessageRequest currentState() const override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    ViewController& vc_;
    // Owns the connections: they end with this object.
    QObject connections_;
    std::function<void()> handler_;
};

} // namespace lumino
