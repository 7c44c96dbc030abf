#pragma once
// The rate button: a prompt asking the user to rate the app; agreeing opens
// the review page and hides the button for good (`rated11`, stored under
// `ratedSaved11`). The alert answers through the controller, which forwards
// them here.
//
//   RateButton& rate = vc.rateButtonPart();
//   rate.restore();                      // start-up: hidden once rated
//   rate.purchase();                     // the prompt
//   rate.alertViewClickedButtonAtIndex(alert, 1);

#include "platform/AlertView.h"

#include <QPointer>

namespace platform {
class Application;
class Button;
class SettingsStore;
} // namespace platform

namespace lumino {

class RateButton {
public:
    struct Services {
        platform::AlertPresenter& alerts;
        platform::Application& application;
        platform::SettingsStore& settings;
        // Answers for the prompt: the main screen.
        platform::AlertViewDelegate& delegate;
    };
    // `rateButton` is the controller's outlet, filled by the interface description.
    RateButton(Services services, platform::Button* const& rateButton);

    // Reads the stored mark and hides the button when the app was rated.
    void restore();
    void purchase();
    void alertViewClickedButtonAtIndex(platform::AlertView* alert, int index);

    bool rated11() const { return rated11_; }
    // The prompt on screen, if any.
    platform::AlertView* askToPurchase() const { return askToPurchase_.data(); }

private:
    Services services_;
    platform::Button* const& rateButton_;
    bool rated11_ = false;
    QPointer<platform::AlertView> askToPurchase_;
};

} // namespace lumino
