/*
 * Drives the info screen through its action methods and checks the effects on a test platform,
 * which records the screens shown, the alerts raised and the addresses opened. Most tests reach
 * the screen as the app does, from the main controller through open(), and then look at what is on
 * top of the screen stack. Platform state that decides an outcome, such as whether mail is
 * configured or which URL schemes can be opened, has to be set before the action that reads it.
 * The fixture is built anew for each test, so these changes do not carry over.
 */
#include "support/TestPlatform.h"

#include "info/FlipsideViewController.h"
#include "mainscreen/ViewController.h"
#include "platform/MailComposeViewController.h"
#include "settings/BuiltInSettings.h"

#include <gtest/gtest.h>

namespace {

class InfoScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test uses a
        // controller whose description loaded with problems.
        const QStringList problems = screen.load();
        ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
    // Goes through the main controller and takes whatever is then on top of the stack. The cast
    // gives null if that is another kind of screen; only the first test checks for it, the others
    // use the pointer directly.
    lumino::FlipsideViewController* open()
    {
        screen.controller->infoButtonPressed(screen.controller);
        return qobject_cast<lumino::FlipsideViewController*>(tp().screens.top());
    }
    TestPlatform& tp() { return screen.platform; }

    MainScreenHarness screen;
};

} // namespace

TEST_F(InfoScreen, DescriptionCreatesEveryOutletAndWiresEveryAction)
{
    lumino::FlipsideViewController* info = open();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->wiringProblems().isEmpty()) << info->wiringProblems().join(u'\n').toStdString();
    EXPECT_EQ(info->screenName(), QStringLiteral("FlipSide"));
    EXPECT_EQ(info->delegate(), screen.controller);
    // The braced list compiles only while these seven pointers share one type.
    for (auto* outlet : {info->supportButton, info->reviewButton, info->appsButton, info->giftButton,
                         info->facebook, info->twitter, info->remoteButton})
        EXPECT_NE(outlet, nullptr);
    ASSERT_NE(info->copyrightLabel, nullptr);

    // Loads the description a second time, apart from the open screen, so the action table is read
    // from the resource itself.
    platform::InterfaceDescription ui;
    ASSERT_TRUE(ui.load(lumino::FlipsideViewController::descriptionPath(), QSizeF(896, 414)));
    const QHash<QString, QString> expected{
        {"supportButton", "supportButtonPressed"}, {"reviewButton", "reviewButtonPressed"},
        {"appsButton", "appsButtonPressed"},       {"giftButton", "giftButtonPressed"},
        {"facebook", "facebookButtonPressed"},     {"twitter", "twitterButtonPressed"},
        {"remoteButton", "remoteButtonPressed"},  {"doneButton", "done"},
    };
    // The whole table is compared, so an extra action fails here just as a missing or renamed one
    // does.
    EXPECT_EQ(ui.actions(), expected);
}

TEST_F(InfoScreen, VersionLineIsTheNoticeAndTheShortVersion)
{
    lumino::FlipsideViewController* info = open();
    EXPECT_EQ(info->copyrightLabel->text(), lumino::builtin::copyrightNotice + QStringLiteral(" (v.2.1)"));
}

TEST_F(InfoScreen, SupportMailCarriesVersionsAndModel)
{
    lumino::FlipsideViewController* info = open();
    info->supportButtonPressed(nullptr);
    auto* composer = qobject_cast<platform::MailComposeViewController*>(tp().screens.top());
    ASSERT_NE(composer, nullptr);
    // The flag outlives the press; displayMailComposer() called with no support press before it
    // gives the recommend mail instead, as a later test shows.
    EXPECT_TRUE(info->support);
    const platform::MailMessage& m = composer->message();
    // Short version 2.1, system 16.1, hardware "x86_64".
    EXPECT_EQ(m.subject, QStringLiteral("LMN2X_v2.1_iOS16.1_Simulator"));
    EXPECT_EQ(m.body, QStringLiteral("Type your question here: \n\n\n"));
    EXPECT_FALSE(m.isHTML);
    EXPECT_EQ(m.toRecipients, QStringList{lumino::builtin::supportAddress});
    EXPECT_EQ(composer->mailComposeDelegate(), info);

    // However it ends, the composer goes and nothing is shown.
    tp().mail.answer = platform::MailComposeResult::Failed;
    // The answer must be in place before send(), which ends the composer with it. Even a failed
    // mail raises no alert.
    composer->send();
    EXPECT_EQ(tp().screens.top(), info);
    EXPECT_TRUE(tp().alerts.shown.isEmpty());
}

TEST_F(InfoScreen, SubjectNamesAnUnlistedModelByItsIdentifier)
{
    // The device goes first, then the services that refer to it, then a controller built on those.
    tp().device = std::make_unique<platform::Device>(QStringLiteral("iPhone"), QStringLiteral("17.0"),
                                                     QStringLiteral("iPhone15,2"), QSizeF(896, 414));
    // The services refer to the device by reference; rebuild them around the new one.
    tp().services = std::make_unique<platform::Platform>(platform::Platform{
        *tp().runLoop, *tp().settings, *tp().files, *tp().bundle, tp().log, *tp().device, tp().application,
        tp().sound, tp().alerts, tp().screens, tp().network, tp().mail, tp().pasteboard, tp().social});
    // Built by hand, because open() would start from the main controller that SetUp loaded before
    // the device changed. The subject needs no composer: system 17.0 and model iPhone15,2 go in as
    // they are, where x86_64 became "Simulator" above.
    lumino::FlipsideViewController info(*tp().services);
    EXPECT_EQ(info.supportSubject(), QStringLiteral("LMN2X_v2.1_iOS17.0_iPhone15,2"));
}

TEST_F(InfoScreen, WithoutAMailClientTheSupportActionSaysSoAndStaysSupport)
{
    // Without a configured account no composer is pushed: the info screen stays on top and one
    // alert takes its place.
    tp().mail.configured = false;
    lumino::FlipsideViewController* info = open();
    info->supportButtonPressed(nullptr);
    EXPECT_TRUE(info->support);
    EXPECT_EQ(tp().screens.top(), info);
    // Fatal, since first() below needs a non-empty list.
    ASSERT_EQ(tp().alerts.shown.size(), 1);
    EXPECT_EQ(tp().alerts.shown.first().title, QStringLiteral("Cannot send mail"));
    EXPECT_EQ(tp().alerts.shown.first().message, QStringLiteral("Please set up an E-mail account"));
    EXPECT_EQ(tp().alerts.shown.first().buttons, QStringList{QStringLiteral("Ok")});
}

TEST_F(InfoScreen, RecommendMailBeforeAnySupportAction)
{
    lumino::FlipsideViewController* info = open();
    info->displayMailComposer();
    auto* composer = qobject_cast<platform::MailComposeViewController*>(tp().screens.top());
    ASSERT_NE(composer, nullptr);
    // The user picks who gets a recommendation, so no recipient is filled in, unlike the support
    // mail.
    EXPECT_TRUE(composer->message().toRecipients.isEmpty());
    // The trailing space is part of the expected subject.
    EXPECT_EQ(composer->message().subject, QStringLiteral("Pixora Express "));
    EXPECT_EQ(composer->message().body,
              QStringLiteral("Hi!\n\nTake a minute and check out Pixora Express app in the App Store. You'll like "
                             "it:\n\n")
                  + lumino::builtin::storePageAddress);
}

TEST_F(InfoScreen, StoreLinksOpenTheirAddresses)
{
    lumino::FlipsideViewController* info = open();
    info->reviewButtonPressed(nullptr);
    info->appsButtonPressed(nullptr);
    info->giftButtonPressed(nullptr);
    // Addresses are recorded in the order of the presses, and the count must hold before the list
    // is indexed.
    ASSERT_EQ(tp().application.opened.size(), 3);
    EXPECT_EQ(tp().application.opened[0], QUrl(lumino::builtin::reviewButtonAddress));
    EXPECT_EQ(tp().application.opened[1], QUrl(lumino::builtin::developerPageAddress));
    EXPECT_EQ(tp().application.opened[2].toString(),
              QStringLiteral("https://buy.itunes.apple.com/WebObjects/MZFinance.woa/wa/giftSongsWizard?gift=1&"
                             "salableAdamId=1617171717&productType=C&pricingParameter=STDQ&mt=8&ign-mscache=1"));
}

// Each social button opens the service's app when one handles its address, the web page otherwise.
TEST_F(InfoScreen, SocialLinksFallBackToTheWeb)
{
    // `appScheme` must be the scheme of `app`, as it alone decides which of the two addresses is
    // expected.
    struct Case {
        const char* name;
        void (lumino::FlipsideViewController::*press)(QObject*);
        QString appScheme;
        QUrl app;
        QUrl web;
    };
    // facebookButtonPressed is tied to the instagram scheme: with it openable the app address with
    // the handle opens, without it the web address.
    const QList<Case> cases{
        {"photo sharing", &lumino::FlipsideViewController::facebookButtonPressed, QStringLiteral("instagram"),
         QUrl(QStringLiteral("instagram://user?username=") + lumino::builtin::photoSharingHandle),
         QUrl(lumino::builtin::photoSharingWebAddress)},
        {"short messages", &lumino::FlipsideViewController::twitterButtonPressed, QStringLiteral("twitter"),
         QUrl(lumino::builtin::shortMessageAppAddress), QUrl(lumino::builtin::shortMessageWebAddress)},
    };
    lumino::FlipsideViewController* info = open();
    for (const Case& c : cases) {
        // Openings pile up across presses, so the list is emptied before each one; the comparison
        // then also proves that a press opens exactly one address.
        tp().application.opened.clear();
        tp().application.openableSchemes.remove(c.appScheme);
        (info->*c.press)(nullptr);
        EXPECT_EQ(tp().application.opened, QList<QUrl>{c.web}) << c.name;

        tp().application.opened.clear();
        tp().application.openableSchemes.insert(c.appScheme);
        (info->*c.press)(nullptr);
        EXPECT_EQ(tp().application.opened, QList<QUrl>{c.app}) << c.name;
    }
}

// Done returns to the main screen, which fits again only the previews whose labels have a text.
TEST_F(InfoScreen, DoneReturnsAndRefitsThePreviewsWithText)
{
    auto* vc = screen.controller;
    vc->subScrollingLabel->setText(QStringLiteral("Hello"));
    // The 1 x 1 frames at odd places are markers: a label that is fitted again loses its marker,
    // one left alone keeps it.
    vc->subScrollingLabel->setFrame(QRectF(5, 6, 1, 1));
    vc->subScrollingLabel2->clearText();
    vc->subScrollingLabel2->setFrame(QRectF(7, 8, 1, 1));

    lumino::FlipsideViewController* info = open();
    info->done(nullptr);
    EXPECT_EQ(tp().screens.top(), vc);
    // Sized, then put back at the start of its strip: left edge at the strip's
    // right end (half a point off for an odd width), top at 0.
    EXPECT_NEAR(vc->subScrollingLabel->frame().left(), 190, 0.5);
    EXPECT_EQ(vc->subScrollingLabel->frame().top(), 0);
    // Any width above the marker's 1 shows that "Hello" was measured; the exact figure depends on
    // the font.
    EXPECT_GT(vc->subScrollingLabel->frame().width(), 1);
    // The cleared label still has its marker frame, so it was neither sized nor moved.
    EXPECT_EQ(vc->subScrollingLabel2->frame(), QRectF(7, 8, 1, 1));
}
