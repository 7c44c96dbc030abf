// The frames that start-up sets itself hold after the description's frames
// are laid out again for new screen bounds.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"

#include <gtest/gtest.h>

// The table's width after a relayout is Startup.TheTableIs290PointsWideUnlessTheScreenIsElongated's.
TEST(MainScreenRelayout, ThePanelAndItsButtonsFollowEveryNewBounds)
{
    struct Case {
        const char* model;
        QSizeF bounds;
    };
    const Case cases[] = {
        {"iPad", {1400, 800}},   {"iPad", {1000, 400}},      {"iPhone", {1400, 800}},
        {"iPhone", {1000, 500}}, {"iPod touch", {828, 414}}, {"iPod touch", {827, 414}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.bounds.width()));
        MainScreenHarness screen(QString::fromLatin1(c.model));
        screen.start();
        lumino::ViewController* vc = screen.controller;
        screen.platform.device->setScreenBounds(c.bounds);
        screen.ui.relayout(c.bounds);
        // The info button keeps to the bottom-right corner of the controls'
        // panel, which stays inside the window right of the list.
        const QRectF panel = vc->settingsView->frame();
        EXPECT_TRUE(QRectF(QPointF(0, 0), c.bounds).contains(panel));
        EXPECT_GE(panel.left(), vc->tableView->frame().right());
        const QPointF info = vc->infoButton->center();
        EXPECT_EQ(info, panel.bottomRight() - QPointF(32, 32)) << "the info button left the panel's corner";
        EXPECT_EQ(vc->buttonSMS->frame(), QRectF(info.x() - 20, info.y() - 80, 40, 40));
    }
}

TEST(MainScreenRelayout, BeforeStartUpARelayoutLeavesTheDescriptionsFrames)
{
    MainScreenHarness screen(QStringLiteral("iPad"));
    screen.load();
    screen.ui.relayout(QSizeF(1000, 500));
    EXPECT_EQ(screen.controller->tableView->frame(), QRectF(0, 0, 322, 500));
    EXPECT_EQ(screen.controller->buttonSMS, nullptr);
}
