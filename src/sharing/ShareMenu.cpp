// The share menu and its paths: mail, the activity sheet ("Apps") and the
// Facebook post, each sending the snapshot picture of the selected line.

#include "mainscreen/ViewController.h"

#include "platform/ActivityViewController.h"
#include "platform/FileManager.h"
#include "platform/ImageContext.h"
#include "platform/SocialComposeViewController.h"

namespace lumino {

namespace {

const QString kOk = QStringLiteral("Ok");
const QString kOK = QStringLiteral("OK");

} // namespace

void ViewController::showActionSheet()
{
    if (TBDisplayed->text().isEmpty()) {
        platform_.alerts.show(new platform::AlertView(
            QString(),
            QStringLiteral("Please type some text, switch to the line with the message (\u25B7), or select from the "
                           "list to display your message"),
            nullptr, kOK, {}));
        return;
    }
    platform_.alerts.show(new platform::ActionSheet(QStringLiteral("Share message with friends"), this,
                                                    QStringLiteral("Cancel"),
                                                    {QStringLiteral("E-Mail"), QStringLiteral("Apps")}));
}

void ViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet*, int index)
{
    if (index == 0) {
        mailButtonPressed(this);
        return;
    }
    if (index != 1)
        return;
    if (!l1 && !l2) {
        showSnapshotRefusal(SnapshotOutcome::EmptyLine);
        return;
    }
    for (const auto& [selected, line] : {std::pair{l1, SnapshotLine::Line1}, std::pair{l2, SnapshotLine::Line2}}) {
        if (!selected)
            continue;
        const SnapshotOutcome outcome = renderSnapshot(line, SnapshotSaturation::Full, 1.0);
        const std::optional<QByteArray> data = outcome == SnapshotOutcome::Stored ? snapshotData() : std::nullopt;
        if (!data) {
            showSnapshotRefusal(outcome == SnapshotOutcome::Stored ? SnapshotOutcome::ReadFailed : outcome);
            return;
        }
        auto* sheet = new platform::ActivityViewController(
            platform_.screens, {platform_.files, platform_.application, platform_.pasteboard}, {*data});
        presentViewController(sheet, true);
    }
}

void ViewController::mailButtonPressed(QObject*)
{
    if (!renderSelectedLines(SnapshotSaturation::Full, 1.0))
        return;
    emailDocument();
}

void ViewController::emailDocument()
{
    // The composer always exists here; only a configured mail client is asked for.
    if (platform_.mail.canSendMail()) {
        QPointer<ViewController> self(this);
        platform::Timer::scheduledTimer(platform_.runLoop, 0.01, platform::Repeats::No, [self](platform::Timer&) {
            if (self)
                self->timerDisplayComposer();
        });
        return;
    }
    platform_.alerts.show(new platform::AlertView(QStringLiteral("Cannot send E-mail"),
                                                  QStringLiteral("Please set up an E-mail account"), nullptr, kOk, {}));
}

void ViewController::timerDisplayComposer()
{
    const std::optional<QByteArray> data = snapshotData();
    if (!data) {
        showSnapshotRefusal(SnapshotOutcome::ReadFailed);
        return;
    }
    auto* composer = new platform::MailComposeViewController(platform_.screens, platform_.mail);
    composer->setMailComposeDelegate(this);
    composer->setSubject(QStringLiteral("Lumin\u263A\uFE0E message"));
    composer->setMessageBody(QStringLiteral("Sent with Lumin\u263A\uFE0E2X on iOS"), false);
    composer->addAttachmentData(*data, QString(), QStringLiteral("image.jpg"));
    presentViewController(composer, true);
}

void ViewController::mailComposeControllerDidFinishWithResult(platform::MailComposeViewController*,
                                                              platform::MailComposeResult result, const QString&)
{
    dismissViewControllerAnimated(true);
    QString message;
    switch (result) {
    case platform::MailComposeResult::Cancelled:
        return;
    case platform::MailComposeResult::Saved:
        message = QStringLiteral("E-mail saved");
        break;
    case platform::MailComposeResult::Sent:
        message = QStringLiteral("E-mail sent");
        break;
    case platform::MailComposeResult::Failed:
        message = QStringLiteral("Send E-mail failed");
        break;
    default:
        message = QStringLiteral("E-mail not sent");
        break;
    }
    platform_.alerts.show(new platform::AlertView(std::nullopt, message, nullptr, kOk, {}));
}

void ViewController::facebook()
{
    if (!renderSelectedLines(SnapshotSaturation::SliderValue, 0.5))
        return;
    const QString service = platform::SocialComposeViewController::facebookServiceType();
    if (!platform_.social.isAvailableForServiceType(service)) {
        platform_.alerts.show(new platform::AlertView(
            QStringLiteral("Oops!"),
            QStringLiteral("You can't send a post right now! Make sure you have at least one Facebook account set "
                           "up. Go to your device Settings and scroll down to Facebook to sign up."),
            nullptr, kOK, {}));
        return;
    }
    auto* sheet = new platform::SocialComposeViewController(platform_.screens, service);
    presentViewController(sheet, true);
    img = platform::imageWithData(snapshotData().value_or(QByteArray()));
    sheet->setInitialText(QStringLiteral("Created with Lumino on iOS"));
    sheet->addImage(img);
    platform::AlertPresenter* alerts = &platform_.alerts;
    sheet->setCompletionHandler([alerts](int result) {
        if (result == platform::SocialComposeViewController::Done)
            alerts->show(new platform::AlertView(
                QStringLiteral("Success!"),
                QStringLiteral("Your message has been successfully uploaded to your Facebook page!"), nullptr, kOK,
                {}));
    });
}

} // namespace lumino
