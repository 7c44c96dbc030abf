// The rate button: a prompt asking the user to rate the app; agreeing opens
// the review page and hides the button for good.

#include "mainscreen/ViewController.h"

#include "platform/Application.h"
#include "platform/SettingsStore.h"
#include "rating/Ratewise.h"
#include "settings/SettingsKeys.h"

namespace lumino {

void ViewController::rateButtonPressed(QObject*)
{
    purchase();
}

void ViewController::purchase()
{
    auto* alert = new platform::AlertView(
        std::nullopt, QStringLiteral("Please support us by rating Lumino 2X to get the Loop mode for free!"), this,
        QStringLiteral("No, thanks"), {QStringLiteral("Rate Lumino 2X!")});
    askToPurchase = alert;
    alert->setDelegate(this);
    platform_.alerts.show(alert);
}

void ViewController::alertViewClickedButtonAtIndex(platform::AlertView* alert, int index)
{
    if (!alert || alert != askToPurchase.data() || index != 1)
        return;
    // Always the review page, whatever the system version.
    platform_.application.openURL(Ratewise::reviewURL());
    rated11 = true;
    rateButton->setHidden(true);
    platform_.settings.setBool(ratewise::kRatewiseRatedCurrentVersion, true);
    platform_.settings.setObject(keys::ratedSaved11, QVariant(rated11));
    platform_.settings.synchronize();
}

} // namespace lumino
