// The choice of the sign's screen on the main screen: shown with two screens
// or more, kept under "signScreen", handed to the full-screen service.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "platform/controls/SegmentedControl.h"
#include "settings/SettingsKeys.h"
#include "display/SignScreenChoice.h"

#include <gtest/gtest.h>

namespace {

// The main screen started with `screens` connected and `stored` kept
// ("" for no key).
struct Chooser {
    Chooser(const QStringList& screens, const QString& stored = QString())
    {
        h.platform.fullScreen.screens = screens;
        if (!stored.isEmpty()) {
            h.platform.settings->setString(lumino::keys::signScreen, stored);
            h.platform.settings->synchronize();
        }
        h.start();
        vc = h.controller;
    }
    platform::SegmentedControl* row() const { return vc->signScreen; }
    QVariant kept() { return h.platform.reopenSettings()->objectForKey(lumino::keys::signScreen); }

    MainScreenHarness h;
    lumino::ViewController* vc = nullptr;
};

} // namespace

TEST(SignScreenChoice, IsShownOnlyWithTwoScreensOrMore)
{
    struct Case {
        QStringList screens;
        bool shown;
    };
    const Case cases[] = {{{}, false}, {{"eDP-1"}, false}, {{"eDP-1", "HDMI-1"}, true}, {{"eDP-1", "HDMI-1", "DP-1"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screens.join(u',').toStdString());
        Chooser ch(c.screens);
        EXPECT_EQ(!ch.row()->isHidden(), c.shown);
        EXPECT_EQ(!ch.vc->signScreenLabel->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(ch.row()->titles(), QStringList{"Window"} + c.screens);
            EXPECT_EQ(ch.row()->selectedSegmentIndex(), 0) << "the window's own screen";
        }
        EXPECT_EQ(ch.h.platform.fullScreen.signScreen, QString());
    }
}

TEST(SignScreenChoice, TheUsersChoiceIsKeptAndHandedOn)
{
    Chooser ch({"eDP-1", "HDMI-1"});
    ch.row()->userSelect(2);
    EXPECT_EQ(ch.kept(), QVariant(QStringLiteral("HDMI-1")));
    EXPECT_EQ(ch.h.platform.fullScreen.signScreen, QStringLiteral("HDMI-1"));
    EXPECT_EQ(ch.row()->selectedSegmentIndex(), 2);
    // Back to the window's own: no key at all.
    ch.row()->userSelect(0);
    EXPECT_FALSE(ch.kept().isValid());
    EXPECT_EQ(ch.h.platform.fullScreen.signScreen, QString());
    // The command line's choice goes the same way.
    ch.vc->signScreenChoice().choose(QStringLiteral("eDP-1"));
    EXPECT_EQ(ch.kept(), QVariant(QStringLiteral("eDP-1")));
    EXPECT_EQ(ch.row()->selectedSegmentIndex(), 1);
}

TEST(SignScreenChoice, AKeptScreenComesBackWithTheNextStartAndWhenPluggedInAgain)
{
    {
        Chooser ch({"eDP-1", "HDMI-1"}, QStringLiteral("HDMI-1"));
        EXPECT_EQ(ch.h.platform.fullScreen.signScreen, QStringLiteral("HDMI-1"));
        EXPECT_EQ(ch.row()->selectedSegmentIndex(), 2);
    }
    // Kept but not connected now: no segment, and the service falls back to
    // the window's screen; the key stays for when it is back.
    Chooser ch({"eDP-1", "HDMI-1"}, QStringLiteral("DP-2"));
    EXPECT_EQ(ch.row()->selectedSegmentIndex(), -1);
    EXPECT_EQ(ch.h.platform.fullScreen.signScreen, QStringLiteral("DP-2"));
    ch.h.platform.fullScreen.connectScreens({"eDP-1", "HDMI-1", "DP-2"});
    EXPECT_EQ(ch.row()->titles(), (QStringList{"Window", "eDP-1", "HDMI-1", "DP-2"}));
    EXPECT_EQ(ch.row()->selectedSegmentIndex(), 3);
    // Unplugged down to one screen: the choice goes away, the key stays.
    ch.h.platform.fullScreen.connectScreens({"eDP-1"});
    EXPECT_TRUE(ch.row()->isHidden());
    EXPECT_EQ(ch.kept(), QVariant(QStringLiteral("DP-2")));
}
