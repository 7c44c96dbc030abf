#pragma once
// SignState on the real main screen: read from its SignModel, which the
// main screen's parts keep as they apply each change (the confirmed texts,
// the sliders', grid's and switches' actions, the beep switch's caption,
// entering and leaving display mode), so it does not matter who made the
// change, and nothing is read back from a control.
//
//   ViewControllerSignState state(controller.signModel());

#include "SignState.h"

#include <QObject>

namespace lumino {

class SignModel;

class ViewControllerSignState final : public SignState {
public:
    explicit ViewControllerSignState(const SignModel& model) : model_(model) {}

    MessageRequest currentState() const override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    const SignModel& model_;
    // Owns the connection: it ends with this object.
    QObject connections_;
    std::function<void()> handler_;
};

} // namespace lumino
