#pragma once
// The rate button: a prompt asking the user to rate the app; agreeing opens
// the review page and hides the button for good (`rated11`, stored under
// `ratedSaved11`). The part answers for its own prompt.
//
//   RateButton rate({alerts, application, settings});
//   rate.attach(rateButton);             // once the description made it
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

class RateButton : public platform::AlertViewDelegate {
public:
    struct Services {
        platform::AlertPresenter& alerts;
        platform::Application& application;
        platform::SettingsStore& settings;
    };
    explicit RateButton(Services services) : services_(services) {}
    // The button, once the description has made it.
    void attach(platform::Button* rateButton) { rateButton_ = rateButton; }

    // Reads the stored mark and hides the button when the app was rated.
    void restore();
    void purchase();
    // The prompt's answer: "Rate Lumino 2X!" (1) opens the review page.
    void alertViewClickedButtonAtIndex(platform::AlertView* alert, int index) override;

    bool rated11() const { return rated11_; }
    // The prompt on screen, if any.
    platform::AlertView* askToPurchase() const { return askToPurchase_.data(); }

private:
    Services services_;
    platform::Button* rateButton_ = nullptr;
    bool rated11_ = false;
    QPointer<platform::AlertView> askToPurchase_;
};

} // namespace lumino
