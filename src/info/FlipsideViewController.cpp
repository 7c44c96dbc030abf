/*
 * Runs the info screen: it loads its views from a description, shows the version, and answers the
 * buttons with a mail, an app or web address, the pairing sheet or a call to the delegate. A
 * support request first checks that mail can be sent, then presents the composer, which reports
 * back here to be dismissed.
 */
#include "FlipsideViewController.h"

#include "info/UIDeviceHardware.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/RemotePairing.h"
#include "settings/BuiltInSettings.h"

namespace lumino {

FlipsideViewController::FlipsideViewController(platform::Platform& platform, QObject* parent)
    : platform::ViewControllerBase(platform.screens, parent), platform_(platform)
{
    if (!ui_.load(descriptionPath(), platform_.device.screenBounds())) {
        problems_.append(ui_.errorString());
        // With no description loaded there is nothing to connect or lay out again, so the error
        // text is kept and the rest is skipped.
        return;
    }
    ui_.connect(this, &problems_);
    // Passing this as the context makes Qt drop the connection when the controller is destroyed,
    // so the lambda cannot run on a dead object.
    connect(&platform_.device, &platform::Device::screenBoundsChanged, this,
            [this] { ui_.relayout(platform_.device.screenBounds()); });
}

void FlipsideViewController::viewDidLoad()
{
    platform::ViewControllerBase::viewDidLoad();
    // The label may be missing, as after a failed load, where the constructor returns before
    // connecting.
    if (copyrightLabel)
        copyrightLabel->setText(builtin::copyrightNotice + QStringLiteral(" (v.") + platform_.bundle.shortVersion()
                                + u')');
}

void FlipsideViewController::supportButtonPressed(QObject*)
{
    // Set before the composer is built, because displayMailComposer reads it to pick the
    // recipient, subject and body.
    support = true;
    // The composer is always part of this app, so only the mail client is asked for.
    if (!platform_.mail.canSendMail()) {
        platform_.alerts.show(new platform::AlertView(QStringLiteral("Cannot send mail"),
                                                      QStringLiteral("Please set up an E-mail account"), nullptr,
                                                      QStringLiteral("Ok"), {}));
        return;
    }
    displayMailComposer();
}

QString FlipsideViewController::supportSubject() const
{
    // One arg call with four values fills the markers in a single pass, so a percent sign inside a
    // value is not taken for a marker. Code Ab, version 1.2, system 9.0 and platform Xy give
    // Ab_v1.2_iOS9.0_Xy.
    return QStringLiteral("%1_v%2_iOS%3_%4")
        .arg(builtin::supportSubjectCode, platform_.bundle.shortVersion(), platform_.device.systemVersion(),
             UIDeviceHardware(platform_.device).platformString());
}

void FlipsideViewController::displayMailComposer()
{
    auto* composer = new platform::MailComposeViewController(platform_.screens, platform_.mail);
    composer->setMailComposeDelegate(this);
    if (support) {
        composer->setToRecipients({builtin::supportAddress});
        composer->setSubject(supportSubject());
        composer->setMessageBody(QStringLiteral("Type your question here: \n\n\n"), false);
    } else {
        // This mail recommends the app, so the recipient is left for the user to fill in.
        composer->setSubject(QStringLiteral("Pixora Express "));
        composer->setMessageBody(QStringLiteral("Hi!\n\nTake a minute and check out Pixora Express app in the App "
                                                "Store. You'll like it:\n\n")
                                     + builtin::storePageAddress,
                                 false);
    }
    presentViewController(composer, true);
}

void FlipsideViewController::mailComposeControllerDidFinishWithResult(platform::MailComposeViewController*,
                                                                      platform::MailComposeResult, const QString&)
{
    // Whatever the outcome, the composer goes and nothing is shown.
    dismissViewControllerAnimated(true);
}

void FlipsideViewController::reviewButtonPressed(QObject*)
{
    platform_.application.openURL(QUrl(builtin::reviewButtonAddress));
}

void FlipsideViewController::appsButtonPressed(QObject*)
{
    platform_.application.openURL(QUrl(builtin::developerPageAddress));
}

void FlipsideViewController::giftButtonPressed(QObject*)
{
    // Each arg call fills the lowest-numbered marker left, so the host goes in before the store id
    // and the order of the calls matters.
    platform_.application.openURL(
        QUrl(builtin::giftAddressTemplate.arg(builtin::storePurchaseHost).arg(builtin::storeId)));
}

void FlipsideViewController::facebookButtonPressed(QObject*)
{
    openAppOrWeb(QUrl(QStringLiteral("instagram://user?username=") + builtin::photoSharingHandle),
                 QUrl(builtin::photoSharingWebAddress));
}

void FlipsideViewController::twitterButtonPressed(QObject*)
{
    openAppOrWeb(QUrl(builtin::shortMessageAppAddress), QUrl(builtin::shortMessageWebAddress));
}

void FlipsideViewController::remoteButtonPressed(QObject*)
{
    if (platform_.remotePairing)
        platform_.remotePairing->presentPairingSheet(*this);
}

void FlipsideViewController::openAppOrWeb(const QUrl& appAddress, const QUrl& webAddress)
{
    // The app address is tried first and the web page is the fallback, so one of the two is
    // requested either way.
    if (platform_.application.canOpenURL(appAddress))
        platform_.application.openURL(appAddress);
    else
        platform_.application.openURL(webAddress);
}

void FlipsideViewController::done(QObject*)
{
    // The screen does not close itself: that is left to the delegate, and without one the button
    // does nothing.
    if (delegate_)
        delegate_->flipsideViewControllerDidFinish(this);
}

} // namespace lumino
