/*
 * Presses the main screen's rate button, answers the prompt it raises, and checks the button, the
 * opened address and the stored marks. The fixture loads a main screen on a test platform and
 * prompt() stands for one press; clicking index 0 declines, index 1 rates. Marks are read back
 * through reopened settings, and two of the tests carry them on, one into a new version and one
 * into a new start. The last test drives the button's own class without a screen, in the order
 * attach, restore, purchase.
 */
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "rating/Ratewise.h"
#include "settings/SettingsKeys.h"
#include "rating/RateButton.h"

#include <gtest/gtest.h>

using lumino::ratewise::kRatewiseRatedCurrentVersion;

namespace {

// A new fixture, and with it a new harness, is made for each test. It shares its name with the
// class under test, so that class has to be written lumino::RateButton below.
class RateButton : public ::testing::Test {
protected:
    void SetUp() override { screen.load(); }
    lumino::ViewController& vc() { return *screen.controller; }
    TestPlatform& tp() { return screen.platform; }
    // Goes through the controller, as a press on the screen would. Two calls give two alerts: a
    // press raises a new prompt even while the last one is unanswered.
    platform::AlertView* prompt()
    {
        vc().rateButtonPressed(vc().rateButton);
        return tp().alerts.lastAlert();
    }
    MainScreenHarness screen;
};

} // namespace

TEST_F(RateButton, PromptHasItsTextsAndButtons)
{
    platform::AlertView* alert = prompt();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->hasTitle());
    EXPECT_EQ(alert->message(), QStringLiteral("Please support us by rating Lumino 2X to get the Loop mode for free!"));
    EXPECT_EQ(alert->buttonTitles(), (QStringList{QStringLiteral("No, thanks"), QStringLiteral("Rate Lumino 2X!")}));
    EXPECT_EQ(alert->delegate(), &vc().rateButtonPart()) << "the rate button answers its own prompt";
    EXPECT_EQ(vc().rateButtonPart().askToPurchase(), alert);
}

TEST_F(RateButton, NoThanksChangesNothing)
{
    // Counted before the press, so the comparison below covers both raising the prompt and
    // declining it.
    const int flushes = tp().settings->synchronizeCount();
    prompt()->clickButton(0);
    EXPECT_FALSE(vc().rateButton->isHidden());
    EXPECT_FALSE(vc().rateButtonPart().rated11());
    EXPECT_FALSE(tp().settings->hasObjectForKey(lumino::keys::ratedSaved11));
    EXPECT_FALSE(tp().settings->hasObjectForKey(kRatewiseRatedCurrentVersion));
    EXPECT_EQ(tp().settings->synchronizeCount(), flushes);
    EXPECT_TRUE(tp().application.opened.isEmpty());
    // A later press asks again.
    EXPECT_NE(prompt(), nullptr);
    // The count shows that the second press made a new alert; a non-null result alone could be the
    // first one, which stays in the list after its answer.
    EXPECT_EQ(tp().alerts.alerts.size(), 2);
}

TEST_F(RateButton, RateOpensTheReviewPageHidesTheButtonAndKeepsBothMarks)
{
    prompt()->clickButton(1);
    ASSERT_EQ(tp().application.opened.size(), 1);
    EXPECT_EQ(tp().application.opened.first().toString(),
              QStringLiteral("itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type="
                             "Purple+Software&id=1617171717"));
    EXPECT_TRUE(vc().rateButton->isHidden());
    EXPECT_TRUE(vc().rateButtonPart().rated11());

    // What a restart reads back from the file.
    auto reopened = tp().reopenSettings();
    EXPECT_EQ(reopened->integerForKey(lumino::keys::ratedSaved11), 1);
    EXPECT_TRUE(reopened->boolForKey(kRatewiseRatedCurrentVersion));
}

TEST_F(RateButton, AnswersOfOtherAlertsAreIgnored)
{
    platform::AlertView* first = prompt();
    platform::AlertView* second = prompt();
    ASSERT_NE(first, second);
    first->clickButton(1); // no longer the prompt in askToPurchase
    // This alert names the rate button as its delegate, so its answer does reach the button, and
    // index 1 is "Y", the same index as rating. Only its identity tells it from the prompt.
    platform::AlertView other(std::nullopt, QStringLiteral("x"), &vc().rateButtonPart(), QStringLiteral("OK"), {QStringLiteral("Y")});
    other.clickButton(1);
    vc().rateButtonPart().alertViewClickedButtonAtIndex(nullptr, 1);
    EXPECT_FALSE(vc().rateButton->isHidden());
    EXPECT_FALSE(tp().settings->hasObjectForKey(lumino::keys::ratedSaved11));
    // The real prompt still works, so the ignored answers did not use it up.
    second->clickButton(1);
    EXPECT_TRUE(vc().rateButton->isHidden());
}

// The rated mark for the version goes with an update; the button's own mark stays.
TEST_F(RateButton, AnUpdateClearsTheVersionMarkButNotTheButtonsMark)
{
    lumino::Ratewise::appLaunched(*tp().services);
    prompt()->clickButton(1);
    platform::Bundle updated(QStringLiteral(":/lumino/resources"),
                             {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.2")},
                              {QStringLiteral("CFBundleVersion"), QStringLiteral("2.2.0")}});
    // The second launch shares the settings with the first and differs in its bundle alone, so the
    // cleared mark comes from the change of version.
    platform::Platform next{*tp().runLoop, *tp().settings, *tp().files, updated, tp().log, *tp().device,
                            tp().application, tp().sound, tp().alerts, tp().screens, tp().network, tp().mail,
                            tp().pasteboard, tp().social};
    lumino::Ratewise::appLaunched(next);
    auto reopened = tp().reopenSettings();
    EXPECT_FALSE(reopened->boolForKey(kRatewiseRatedCurrentVersion));
    EXPECT_EQ(reopened->integerForKey(lumino::keys::ratedSaved11), 1);
}

// The part alone, with no main screen: it is handed its button, asks, and
// answers its own prompt.
TEST(RateButtonPart, AnswersItsOwnPromptWithoutTheMainScreen)
{
    TestPlatform tp;
    platform::Button button;
    lumino::RateButton rate({tp.alerts, tp.application, *tp.settings});
    rate.attach(&button);
    rate.restore();
    EXPECT_FALSE(button.isHidden());

    rate.purchase();
    platform::AlertView* prompt = tp.alerts.lastAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->delegate(), &rate);
    prompt->clickButton(1);
    EXPECT_TRUE(button.isHidden());
    EXPECT_TRUE(rate.rated11());
    ASSERT_EQ(tp.application.opened.size(), 1);
    EXPECT_EQ(tp.application.opened.first().scheme(), QStringLiteral("itms-apps"));
    EXPECT_EQ(tp.reopenSettings()->integerForKey(lumino::keys::ratedSaved11), 1);

    // A new start with the mark stored hides the button at once.
    platform::Button again;
    // Built on the same settings as the first part, with a new button that starts visible:
    // restore() has to hide it without a prompt.
    lumino::RateButton restarted({tp.alerts, tp.application, *tp.settings});
    restarted.attach(&again);
    restarted.restore();
    EXPECT_TRUE(again.isHidden());
}
