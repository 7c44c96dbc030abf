/*
 * Asks for a rating and remembers a yes: purchase() shows the prompt, the delegate call stores the
 * answer, and restore() hides the button at the next start.
 */
#include "RateButton.h"

#include "platform/Application.h"
#include "platform/SettingsStore.h"
#include "platform/controls/Button.h"
#include "rating/Ratewise.h"
#include "settings/SettingsKeys.h"

namespace lumino {

void RateButton::restore()
{
    // attach() must come first, as a stored mark makes the next lines use rateButton_.
    rated11_ = services_.settings.integerForKey(keys::ratedSaved11) != 0;
    if (rated11_)
        rateButton_->setHidden(true);
}

void RateButton::purchase()
{
    auto* alert = new platform::AlertView(
        std::nullopt, QStringLiteral("Please support us by rating Lumino 2X to get the Loop mode for free!"),
        this, QStringLiteral("No, thanks"), {QStringLiteral("Rate Lumino 2X!")});
    askToPurchase_ = alert;
    alert->setDelegate(this);
    services_.alerts.show(alert);
}

void RateButton::alertViewClickedButtonAtIndex(platform::AlertView* alert, int index)
{
    // askToPurchase_ turns null when its alert is deleted, so a null alert is refused before the
    // comparison, where it would match. Any index but 1 stores nothing, and the button stays.
    if (!alert || alert != askToPurchase_.data() || index != 1)
        return;
    // Always the review page, whatever the system version.
    services_.application.openURL(Ratewise::reviewURL());
    rated11_ = true;
    rateButton_->setHidden(true);
    services_.settings.setBool(ratewise::kRatewiseRatedCurrentVersion, true);
    services_.settings.setObject(keys::ratedSaved11, QVariant(rated11_));
    // Comes after both marks, so that one flush covers them.
    services_.settings.synchronize();
}

} // namespace lumino
