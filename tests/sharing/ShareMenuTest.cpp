/*
 * Drives the share paths of the main screen (menu, mail, app sheet, Facebook) on a test platform
 * and checks the alerts, screens and stored picture they leave behind. A share that passes its
 * checks renders the selected line, writes the JPEG to img.data and then presents a screen: the
 * app and Facebook sheets at once, the mail composer from a 0.01 s timer, so the mail tests
 * advance the clock by hand. Alerts pile up in alerts.shown, which also records the menus, so
 * tests clear that list or allow for the menu when counting. The last test builds the flow from
 * its own parts, without the main screen.
 */
#include "SharingFixture.h"

#include "platform/ActivityViewController.h"
#include "platform/ImageContext.h"
#include "platform/MailComposeViewController.h"
#include "platform/SocialComposeViewController.h"
#include "marquee/SignLine.h"
#include "marquee/SignModel.h"
#include "sharing/ShareFlow.h"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

using lumino::Line;
using platform::MailComposeResult;

namespace {

// The whole wording is compared, so a change to the app's text has to be made here too.
const QString kEmptyMessage = QStringLiteral(
    "Please type some text, switch to the line with the message (\u25B7), or select from the list to display your "
    "message");

// Replaces the file's contents, since WriteOnly truncates. The bytes are flushed when f goes out
// of scope, so they are on disk once the call returns. A failed ASSERT leaves this helper but not
// the calling test, which runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST_F(SharingTest, EmptyTextFieldShowsTheAlertAndRendersNothing)
{
    vc().TBDisplayed->setText(QString());
    vc().showActionSheet();
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    const auto& a = tp().alerts.shown.first();
    EXPECT_TRUE(a.hasTitle);
    EXPECT_EQ(a.title, QString());
    EXPECT_EQ(a.message, kEmptyMessage);
    EXPECT_EQ(a.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(tp().alerts.sheets.isEmpty());
    // The field is checked before anything is rendered, so no img.data appears.
    EXPECT_FALSE(snapshot().has_value());
}

TEST_F(SharingTest, MenuHasItsTitleAndEntriesAtTheirIndices)
{
    vc().showActionSheet();
    platform::ActionSheet* sheet = tp().alerts.lastSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("Share message with friends"));
    EXPECT_EQ(sheet->buttonTitles(),
              (QStringList{QStringLiteral("E-Mail"), QStringLiteral("Apps"), QStringLiteral("Cancel")}));
    // Cancel is the third title, hence index 2 counted from zero.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->delegate(), &vc().share()) << "the share flow answers its own menu";
}

// What each index of the menu leads to.
TEST_F(SharingTest, MenuIndicesLeadToMailAppsOrNothing)
{
    struct Case {
        int index;
        bool rendered;
        QString screen; // presented once the 0.01 s timer has run
    };
    // Index 5 lies past the three titles and must act like Cancel. The rows that render come last,
    // in the order mail, then apps.
    const QList<Case> cases{{2, false, QStringLiteral("Main")},
                            {5, false, QStringLiteral("Main")},
                            {0, true, QStringLiteral("MailComposer")},
                            {1, true, QStringLiteral("Activity")}};
    for (const Case& c : cases) {
        // Without this, the picture stored for index 0 would still be there when a later row asks
        // whether its own click rendered one.
        QFile::remove(snapshotPath());
        vc().showActionSheet();
        tp().alerts.lastSheet()->clickButton(c.index);
        // Needed for the composer, whose timer is 0.01 s; the app sheet is already up by then.
        tp().clock().advanceBy(10ms);
        EXPECT_EQ(snapshot().has_value(), c.rendered) << c.index;
        EXPECT_EQ(top()->screenName(), c.screen) << c.index;
        // A menu is entered in both lists, so they grow together: after the fourth row both hold
        // four. An extra alert would make shown the longer one.
        EXPECT_TRUE(tp().alerts.shown.size() == tp().alerts.sheets.size()) << "no alert for index " << c.index;
        // Clears away the composer or app sheet, so that the next row starts from the main screen.
        top()->dismissViewControllerAnimated(false);
    }
}

TEST_F(SharingTest, AppsHandsTheStoredBytesToTheActivitySheet)
{
    // Calls the menu's handler directly, with no menu behind it. The clock is not advanced, so the
    // sheet has to be presented within this call.
    vc().share().actionSheetClickedButtonAtIndex(nullptr, 1);
    auto* sheet = qobject_cast<platform::ActivityViewController*>(top());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->activityItems().size(), 1);
    EXPECT_EQ(sheet->activityItems().first(), *snapshot());
}

// The order matters: the picture is rendered and stored first, and the missing mail account is
// noticed afterwards, so the file exists although no composer opens.
TEST_F(SharingTest, MailWithoutAClientStoresThePictureThenSaysSo)
{
    tp().mail.configured = false;
    vc().mailButtonPressed(&vc());
    EXPECT_TRUE(snapshot().has_value());
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    const auto& a = tp().alerts.shown.first();
    EXPECT_EQ(a.title, QStringLiteral("Cannot send E-mail"));
    EXPECT_EQ(a.message, QStringLiteral("Please set up an E-mail account"));
    EXPECT_EQ(a.buttons, QStringList{QStringLiteral("Ok")});
    // No timer may be left behind, or a composer could still appear after the alert.
    EXPECT_EQ(tp().runLoop->pendingTimerCount(), 0);
}

// The composer comes 0.01 s later, with the file as it is when the timer fires.
TEST_F(SharingTest, ComposerAttachesTheSnapshotFileAsTheTimerFindsIt)
{
    vc().mailButtonPressed(&vc());
    EXPECT_EQ(top()->screenName(), QStringLiteral("Main"));
    // 9 ms and then 1 ms make up the 10 ms of the timer, so the checks pin the moment from both
    // sides: still the main screen at 9, the composer at 10.
    tp().clock().advanceBy(9ms);
    EXPECT_EQ(top()->screenName(), QStringLiteral("Main"));
    // A 4 x 4 picture cannot be mistaken for the rendered line. Writing it over the snapshot at 9
    // ms shows that the attachment is read when the timer fires, not kept from the time of the
    // tap.
    const QByteArray later = platform::jpegRepresentation(QImage(QSize(4, 4), QImage::Format_RGB32), 1.0);
    writeFile(snapshotPath(), later);
    tp().clock().advanceBy(1ms);

    auto* composer = qobject_cast<platform::MailComposeViewController*>(top());
    ASSERT_NE(composer, nullptr);
    const platform::MailMessage& m = composer->message();
    EXPECT_EQ(m.subject, QStringLiteral("Lumin\u263A\uFE0E message"));
    EXPECT_EQ(m.body, QStringLiteral("Sent with Lumin\u263A\uFE0E2X on iOS"));
    EXPECT_FALSE(m.isHTML);
    EXPECT_TRUE(m.toRecipients.isEmpty());
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments.first().data, later);
    // The file still holds the replacement, so opening the composer did not render the line again.
    EXPECT_EQ(m.attachments.first().data, *snapshot());
    EXPECT_EQ(m.attachments.first().mimeType, QString());
    EXPECT_EQ(m.attachments.first().fileName, QStringLiteral("image.jpg"));
    EXPECT_EQ(composer->mailComposeDelegate(), &vc().share()) << "the share flow answers its own composer";

    // Send hands exactly that message to the mail client.
    composer->send();
    ASSERT_EQ(tp().mail.handedOff.size(), 1);
    EXPECT_EQ(tp().mail.handedOff.first().attachments.first().data, later);
}

// Each way the composer can end, and the alert it gives.
TEST_F(SharingTest, EachComposerResultHasItsAlert)
{
    struct Case {
        const char* name;
        // Held as an int so that the table can carry 7, which gets the fallback message, beside
        // the results 0 to 3.
        int result;
        // True when the result comes as the mail client's answer to send(). Of the other two, 0
        // comes from cancel() and 7 is handed straight to the delegate.
        bool throughSend;
        QString message; // empty: no alert
    };
    const QList<Case> cases{
        {"cancelled", 0, false, QString()},
        {"saved", 1, true, QStringLiteral("E-mail saved")},
        {"sent", 2, true, QStringLiteral("E-mail sent")},
        {"failed", 3, true, QStringLiteral("Send E-mail failed")},
        {"other", 7, false, QStringLiteral("E-mail not sent")},
    };
    for (const Case& c : cases) {
        // Every row that has a message expects exactly one alert; without clearing, "sent" would
        // also find the one from "saved".
        tp().alerts.shown.clear();
        vc().mailButtonPressed(&vc());
        tp().clock().advanceBy(10ms);
        auto* composer = qobject_cast<platform::MailComposeViewController*>(top());
        ASSERT_NE(composer, nullptr) << c.name;
        if (c.throughSend) {
            // The answer has to be set before send(), because the client replies during that call
            // and the composer is gone when it returns.
            tp().mail.answer = MailComposeResult(c.result);
            composer->send();
        } else if (c.result == 0) {
            composer->cancel();
        } else {
            // The composer takes no part in this call, so the check below shows that the share
            // flow itself dismisses it.
            vc().share().mailComposeControllerDidFinishWithResult(composer, MailComposeResult(c.result), QString());
        }
        EXPECT_EQ(top(), &vc()) << c.name << ": the composer is dismissed";
        if (c.message.isEmpty()) {
            EXPECT_TRUE(tp().alerts.shown.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(tp().alerts.shown.size(), 1) << c.name;
        EXPECT_FALSE(tp().alerts.shown.first().hasTitle) << c.name;
        EXPECT_EQ(tp().alerts.shown.first().message, c.message) << c.name;
        EXPECT_EQ(tp().alerts.shown.first().buttons, QStringList{QStringLiteral("Ok")}) << c.name;
    }
}

// While the mail client takes the message the composer stays up; it answers once.
TEST_F(SharingTest, ComposerWaitsForTheHandOff)
{
    // Holds the client's reply back until finishPending(), which keeps the composer in its busy
    // state for the checks in between.
    tp().mail.answerAtOnce = false;
    vc().mailButtonPressed(&vc());
    tp().clock().advanceBy(10ms);
    auto* composer = qobject_cast<platform::MailComposeViewController*>(top());
    ASSERT_NE(composer, nullptr);
    composer->send();
    EXPECT_TRUE(composer->isBusy());
    composer->cancel(); // ignored while busy
    composer->send();   // so is a second send
    EXPECT_EQ(tp().mail.handedOff.size(), 1);
    EXPECT_EQ(top(), composer);
    tp().mail.finishPending(MailComposeResult::Failed);
    EXPECT_EQ(top(), &vc());
    // A single alert shows that the ignored cancel and second send did not produce results of
    // their own later.
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    EXPECT_EQ(tp().alerts.shown.first().message, QStringLiteral("Send E-mail failed"));
}

// A mail program that was still running when "E-mail saved" was said, and
// then failed: the failure is told as well, after the composer has gone.
TEST_F(SharingTest, AHandOffThatFailsAfterItWasSavedIsToldToo)
{
    vc().mailButtonPressed(&vc());
    tp().clock().advanceBy(10ms);
    auto* composer = qobject_cast<platform::MailComposeViewController*>(top());
    ASSERT_NE(composer, nullptr);
    tp().mail.answer = MailComposeResult::Saved;
    composer->send();
    EXPECT_EQ(top(), &vc());
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    EXPECT_EQ(tp().alerts.shown.first().message, QStringLiteral("E-mail saved"));
    tp().clock().advanceBy(1s);
    // The second result reaches the share flow after its composer was dismissed. The error text
    // passed here is not shown; the user gets the same general message as for an ordinary failure.
    tp().mail.answerAgain(MailComposeResult::Failed, QStringLiteral("no mail program"));
    ASSERT_EQ(tp().alerts.shown.size(), 2);
    EXPECT_EQ(tp().alerts.shown.last().message, QStringLiteral("Send E-mail failed"));
    EXPECT_EQ(tp().alerts.shown.last().buttons, QStringList{QStringLiteral("Ok")});
    // A later success changes nothing.
    tp().mail.answerAgain(MailComposeResult::Saved);
    EXPECT_EQ(tp().alerts.shown.size(), 2);
}

TEST_F(SharingTest, FacebookWithoutAnAccountStoresHalfQualityThenOops)
{
    vc().facebook();
    ASSERT_TRUE(snapshot().has_value());
    // The quality is read back from the file itself: at 0.5 the table is the standard one, while
    // the best quality would store all ones. Comparing the first eight entries is enough to tell
    // them apart.
    EXPECT_EQ(firstQuantisationTable(*snapshot())->mid(0, 8), standardLuminanceStart());
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    const auto& a = tp().alerts.shown.first();
    EXPECT_EQ(a.title, QStringLiteral("Oops!"));
    EXPECT_EQ(a.message, QStringLiteral("You can't send a post right now! Make sure you have at least one Facebook "
                                        "account set up. Go to your device Settings and scroll down to Facebook to "
                                        "sign up."));
    EXPECT_EQ(a.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(top(), &vc());
}

TEST_F(SharingTest, FacebookWithAnAccountPostsThePicture)
{
    // Being in this set is what counts as having an account; without the entry the call would end
    // in the "Oops!" alert.
    tp().social.configured.insert(platform::SocialComposeViewController::facebookServiceType());
    vc().facebook();
    auto* sheet = qobject_cast<platform::SocialComposeViewController*>(top());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->initialText(), QStringLiteral("Created with Lumino on iOS"));
    ASSERT_EQ(sheet->images().size(), 1);
    EXPECT_EQ(sheet->images().first().size(), vc().image->image().size());
    EXPECT_EQ(vc().share().img().size(), vc().image->image().size());

    // The same sheet is completed twice, which works because the app leaves it up. Cancelled must
    // stay silent, so the single alert counted afterwards belongs to Done.
    sheet->complete(platform::SocialComposeViewController::Cancelled);
    EXPECT_TRUE(tp().alerts.shown.isEmpty());
    sheet->complete(platform::SocialComposeViewController::Done);
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    EXPECT_EQ(tp().alerts.shown.first().title, QStringLiteral("Success!"));
    EXPECT_EQ(tp().alerts.shown.first().message,
              QStringLiteral("Your message has been successfully uploaded to your Facebook page!"));
    EXPECT_EQ(tp().alerts.shown.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(top(), sheet) << "the sheet is not dismissed by the app";
}

// A line typed but not confirmed has an empty preview: no share path may send
// the picture an earlier render left in the file.
TEST_F(SharingTest, EmptyPreviewNeverSendsAnEarlierPicture)
{
    // An ordinary mail share first, so that a real earlier picture lies in the file and could be
    // sent by mistake.
    vc().mailButtonPressed(&vc());
    tp().clock().advanceBy(10ms);
    top()->dismissViewControllerAnimated(false);
    const QByteArray earlier = *snapshot();
    tp().alerts.shown.clear();

    vc().subScrollingLabel->setText(QString());
    vc().subScrollingLabel->sizeToFit();
    // The field must hold text, or the menu would be replaced by the empty-field alert and the
    // render step never reached.
    vc().TBDisplayed->setText(QStringLiteral("typed, not confirmed"));
    // With an account in place, the empty preview is the one thing left to stop the Facebook path.
    tp().social.configured.insert(platform::SocialComposeViewController::facebookServiceType());

    const QList<std::pair<const char*, std::function<void()>>> paths{
        {"mail", [&] { vc().showActionSheet(); tp().alerts.lastSheet()->clickButton(0); }},
        {"apps", [&] { vc().showActionSheet(); tp().alerts.lastSheet()->clickButton(1); }},
        {"facebook", [&] { vc().facebook(); }},
    };
    for (const auto& [name, share] : paths) {
        tp().alerts.shown.clear();
        share();
        // Twice the composer's delay, so a timer started in spite of the refusal would have fired
        // before the checks.
        tp().clock().advanceBy(20ms);
        EXPECT_EQ(top(), &vc()) << name << ": nothing is presented";
        EXPECT_TRUE(tp().mail.handedOff.isEmpty()) << name;
        // The old file is left as it was, so the refusal has to come from the failed render and
        // not from a missing file.
        EXPECT_EQ(*snapshot(), earlier) << name;
        ASSERT_FALSE(tp().alerts.shown.isEmpty()) << name;
        // The last entry is the refusal. On the mail and apps paths the menu comes before it in
        // the list; on the Facebook path it stands alone.
        const auto& a = tp().alerts.shown.last();
        EXPECT_EQ(a.title, QStringLiteral("Nothing to share yet")) << name;
        EXPECT_TRUE(a.message.contains(QStringLiteral("Press Done"))) << name;
    }
}

// Neither line selected: nothing is rendered, and nothing earlier is sent.
TEST_F(SharingWithoutLine, NoSelectedLineSendsNothing)
{
    ASSERT_FALSE(vc().l1 || vc().l2);
    vc().mailButtonPressed(&vc());
    tp().clock().advanceBy(20ms);
    EXPECT_EQ(top(), &vc());
    EXPECT_FALSE(snapshot().has_value());
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    EXPECT_EQ(tp().alerts.shown.first().title, QStringLiteral("Nothing to share yet"));
}

// A snapshot that cannot be written is not replaced by the one before it.
TEST_F(SharingTest, FailedSnapshotWriteSendsNothing)
{
    vc().mailButtonPressed(&vc());
    tp().clock().advanceBy(10ms);
    top()->dismissViewControllerAnimated(false);
    tp().alerts.shown.clear();
    // The documents folder becomes a place no file can be written to.
    QFile::remove(snapshotPath());
    // A directory now occupies the snapshot's own path, so opening it for writing fails. The
    // earlier file had to be removed first, because mkdir fails where the name is taken.
    ASSERT_TRUE(QDir(tp().documents()).mkdir(QStringLiteral("img.data")));

    vc().mailButtonPressed(&vc());
    tp().clock().advanceBy(20ms);
    EXPECT_EQ(top(), &vc());
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    // A failed write has its own title, distinct from "Nothing to share yet", which stands for
    // having no picture at all.
    EXPECT_EQ(tp().alerts.shown.first().title, QStringLiteral("Cannot share"));
}

namespace {

// The screen the flow presents on, standing for the main screen.
class PresentingScreen final : public platform::ViewControllerBase {
public:
    using platform::ViewControllerBase::ViewControllerBase;
    QString screenName() const override { return QStringLiteral("Main"); }
};

} // namespace

// The share flow on its own, with no main screen: two lines, a field and a
// picture view of its own. It answers its own menu, shares the line it is
// told is selected, and refuses when none is.
TEST(ShareFlowPart, AnswersItsOwnMenuForTheSelectedLine)
{
    // Declared first and so destroyed last: the screen, the lines and the flow below are built on
    // its services.
    TestPlatform tp;
    lumino::SignModel model;
    PresentingScreen screen(tp.screens);
    tp.screens.setRoot(&screen);
    const lumino::SignLineServices lineServices{*tp.runLoop, *tp.settings, *tp.device, model};
    lumino::SignLine one(lumino::signLineConfig(Line::One), lineServices, {});
    lumino::SignLine two(lumino::signLineConfig(Line::Two), lineServices, {});
    platform::Label preview1, display1, preview2, display2;
    platform::Slider color1, speed1, color2, speed2;
    // The colour slider's value over 359 gives the hue, so this range covers the full circle, with
    // red at both ends.
    color1.setRange(0, 359);
    color2.setRange(0, 359);
    one.attach({&preview1, &display1, &color1, &speed1});
    two.attach({&preview2, &display2, &color2, &speed2});
    // Line one's preview stays empty, so a picture can only come from line two. Fitting the label
    // matters as well, because the picture's size is worked out from the label's bounds.
    preview2.setText(QStringLiteral("Two"));
    preview2.sizeToFit();
    platform::TextField field;
    platform::ImageView image;
    // The flow asks for the selection through a lambda that captures this variable by reference,
    // so assigning it later takes effect without building a new flow.
    std::optional<Line> selected;
    lumino::ShareFlow share({*tp.runLoop, *tp.files, tp.alerts, tp.screens, tp.application, tp.mail, tp.pasteboard,
                             tp.social, screen},
                            one, two, {[&] { return selected; }});
    share.attach({&field, &image});
    // The snapshot is written into this folder, so it has to exist before the first share.
    QDir().mkpath(tp.documents());

    field.setText(QStringLiteral("Two"));
    share.showActionSheet();
    platform::ActionSheet* menu = tp.alerts.lastSheet();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->delegate(), &share);

    menu->clickButton(1); // "Apps", no line selected
    EXPECT_EQ(tp.screens.top(), &screen);
    // The menu is the first entry and the refusal the second.
    ASSERT_EQ(tp.alerts.shown.size(), 2);
    EXPECT_EQ(tp.alerts.shown.last().title, QStringLiteral("Nothing to share yet"));

    selected = Line::Two;
    share.showActionSheet();
    tp.alerts.lastSheet()->clickButton(1);
    auto* sheet = qobject_cast<platform::ActivityViewController*>(tp.screens.top());
    ASSERT_NE(sheet, nullptr) << "line 2's picture is offered";
    ASSERT_EQ(sheet->activityItems().size(), 1);
    // value_or keeps a missing snapshot from being read through an empty optional.
    EXPECT_EQ(sheet->activityItems().first(), share.snapshotData().value_or(QByteArray()));
    EXPECT_FALSE(image.image().isNull()) << "the picture view shows what was shared";
    // The screen is a local that is destroyed before tp, so the platform must let go of its
    // address first.
    tp.screens.setRoot(nullptr);
}
