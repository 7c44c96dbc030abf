// The share menu and its paths: mail, the activity sheet ("Apps") and the
// Facebook post, each sending the snapshot picture of the selected line.

#include "ShareFlow.h"

#include "platform/ActivityViewController.h"
#include "platform/AlertView.h"
#include "platform/FileManager.h"
#include "platform/ImageContext.h"
#include "platform/SocialComposeViewController.h"
#include "platform/ViewControllerBase.h"
#include "platform/controls/TextField.h"
#include "platform/Timer.h"

#include <QPointer>

namespace lumino {

namespace {

// Two spellings of the button, both shown to the user: the mail alerts use "Ok", the menu's and
// the Facebook post's use "OK".
const QString kOk = QStringLiteral("Ok");
const QString kOK = QStringLiteral("OK");

// The composer shows one tick after the menu's answer.
constexpr platform::Seconds kComposerDelay = std::chrono::milliseconds(10);

} // namespace

// Both lines and everything in `services` are held by reference, so they must outlive the flow.
// The outlets stay null until `attach`, which has to come before the menu or a render.
ShareFlow::ShareFlow(Services services, const SignLine& one, const SignLine& two, Hooks hooks)
    : services_(services), one_(one), two_(two), hooks_(std::move(hooks))
{
}

// Tests the text field, while `renderSnapshot` tests the preview label. Text typed but not
// confirmed therefore opens the menu and is refused only after a choice is made.
void ShareFlow::showActionSheet()
{
    if (outlets_.TBDisplayed->text().isEmpty()) {
        services_.alerts.show(new platform::AlertView(
            QString(),
            QStringLiteral("Please type some text, switch to the line with the message (\u25B7), or select from the "
                           "list to display your message"),
            nullptr, kOK, {}));
        return;
    }
    // The order of these titles is what `actionSheetClickedButtonAtIndex` relies on: it tells them
    // apart by position, 0 and 1.
    services_.alerts.show(new platform::ActionSheet(QStringLiteral("Share message with friends"), this,
                                                    QStringLiteral("Cancel"),
                                                    {QStringLiteral("E-Mail"), QStringLiteral("Apps")}));
}

void ShareFlow::actionSheetClickedButtonAtIndex(platform::ActionSheet*, int index)
{
    if (index == 0) {
        mailButtonPressed();
        return;
    }
    // Cancel and any other index end here, before the snapshot file is touched.
    if (index != 1)
        return;
    const std::optional<Line> line = selectedLine();
    if (!line) {
        showSnapshotRefusal(SnapshotOutcome::EmptyLine);
        return;
    }
    {
        const SnapshotOutcome outcome = renderSnapshot(*line, SnapshotSaturation::Full, 1.0);
        // The sheet gets the bytes read back from the file, and the file is read only after a
        // `Stored` outcome; otherwise a picture from an earlier render could be sent.
        const std::optional<QByteArray> data = outcome == SnapshotOutcome::Stored ? snapshotData() : std::nullopt;
        if (!data) {
            // No data after `Stored` means the reading failed; in the other cases the render's own
            // outcome names the reason.
            showSnapshotRefusal(outcome == SnapshotOutcome::Stored ? SnapshotOutcome::ReadFailed : outcome);
            return;
        }
        auto* sheet = new platform::ActivityViewController(
            services_.screens, {services_.files, services_.application, services_.pasteboard}, {*data});
        services_.presenter.presentViewController(sheet, true);
    }
}

// The render must come first: the later mail steps only read the snapshot file and never draw it.
void ShareFlow::mailButtonPressed()
{
    if (!renderSelectedLines(SnapshotSaturation::Full, 1.0))
        return;
    emailDocument();
}

void ShareFlow::emailDocument()
{
    // The composer always exists here; only a configured mail client is asked for.
    if (services_.mail.canSendMail()) {
        // The flow lives as long as its screen; a screen gone by then shows nothing.
        QPointer<platform::ViewControllerBase> screen(&services_.presenter);
        // Returns at once; the composer opens from the run loop, and the attachment is whatever
        // the snapshot file holds when the timer fires.
        platform::Timer::scheduledTimer(services_.runLoop, kComposerDelay, platform::Repeats::No,
                                        [this, screen](platform::Timer&) {
                                            if (screen)
                                                timerDisplayComposer();
                                        });
        return;
    }
    services_.alerts.show(new platform::AlertView(QStringLiteral("Cannot send E-mail"),
                                                  QStringLiteral("Please set up an E-mail account"), nullptr, kOk, {}));
}

void ShareFlow::timerDisplayComposer()
{
    const std::optional<QByteArray> data = snapshotData();
    // The file may have gone since the render, as the delay lies between them, so the read is
    // checked again here.
    if (!data) {
        showSnapshotRefusal(SnapshotOutcome::ReadFailed);
        return;
    }
    auto* composer = new platform::MailComposeViewController(services_.screens, services_.mail);
    composer->setMailComposeDelegate(this);
    // "E-mail saved" may have been said while the mail program still ran;
    // its failure afterwards is told too. The flow lives as long as its
    // screen; a screen gone by then shows nothing.
    QPointer<platform::ViewControllerBase> screen(&services_.presenter);
    composer->setLateFailureHandler([this, screen](const QString&) {
        if (screen)
            services_.alerts.show(
                new platform::AlertView(std::nullopt, QStringLiteral("Send E-mail failed"), nullptr, kOk, {}));
    });
    composer->setSubject(QStringLiteral("Lumin\u263A\uFE0E message"));
    composer->setMessageBody(QStringLiteral("Sent with Lumin\u263A\uFE0E2X on iOS"), false);
    // The stored file is named img.data, so the attachment is given a name of its own with a JPEG
    // ending.
    composer->addAttachmentData(*data, QString(), QStringLiteral("image.jpg"));
    services_.presenter.presentViewController(composer, true);
}

void ShareFlow::mailComposeControllerDidFinishWithResult(platform::MailComposeViewController*,
                                                         platform::MailComposeResult result, const QString&)
{
    // Comes before the switch so that the composer is dismissed for each result, including a
    // cancelled one, which returns without an alert.
    services_.presenter.dismissViewControllerAnimated(true);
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
    services_.alerts.show(new platform::AlertView(std::nullopt, message, nullptr, kOk, {}));
}

void ShareFlow::facebook()
{
    // `SliderValue` uses the colour slider's number as the saturation too, brought into 0 to 1: at
    // 0 the text is white, at 0.5 half saturated, and from 1 up the same as in the mail picture.
    // This runs before the account check, so an empty line is reported first, and the stored
    // picture is replaced even when no post can be made.
    if (!renderSelectedLines(SnapshotSaturation::SliderValue, 0.5))
        return;
    const QString service = platform::SocialComposeViewController::facebookServiceType();
    if (!services_.social.isAvailableForServiceType(service)) {
        services_.alerts.show(new platform::AlertView(
            QStringLiteral("Oops!"),
            QStringLiteral("You can't send a post right now! Make sure you have at least one Facebook account set "
                           "up. Go to your device Settings and scroll down to Facebook to sign up."),
            nullptr, kOK, {}));
        return;
    }
    auto* sheet = new platform::SocialComposeViewController(services_.screens, service);
    services_.presenter.presentViewController(sheet, true);
    // Decoded from the stored JPEG, so the post carries the picture as compressed at quality 0.5;
    // the member keeps it for `img()` after this call.
    img_ = platform::imageWithData(snapshotData().value_or(QByteArray()));
    sheet->setInitialText(QStringLiteral("Created with Lumino on iOS"));
    sheet->addImage(img_);
    // The handler captures the presenter alone, not `this`, so it does not need the flow to be
    // alive when the post ends, but the presenter must be.
    platform::AlertPresenter* alerts = &services_.alerts;
    sheet->setCompletionHandler([alerts](int result) {
        // Any result other than `Done` ends without an alert.
        if (result == platform::SocialComposeViewController::Done)
            alerts->show(new platform::AlertView(
                QStringLiteral("Success!"),
                QStringLiteral("Your message has been successfully uploaded to your Facebook page!"), nullptr, kOK,
                {}));
    });
}

} // namespace lumino
