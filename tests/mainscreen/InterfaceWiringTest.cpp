#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

// Every outlet of the main screen is filled from the description, with a
// control of the right type.
TEST(MainScreenDescription, FillsEveryOutletOfTheController)
{
    MainScreenHarness screen;
    const QStringList problems = screen.load();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    const QMetaObject* meta = screen.controller->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QByteArrayView(p.name()) == "buttonSMS")
            continue; // made by code at start-up
        QObject* value = p.read(screen.controller).value<QObject*>();
        EXPECT_NE(value, nullptr) << "outlet " << p.name() << " is empty";
        if (value)
            EXPECT_EQ(value->objectName(), QString::fromLatin1(p.name()));
    }
    EXPECT_EQ(screen.controller->TBDisplayed->delegate(), screen.controller);
    EXPECT_EQ(screen.controller->tableView->dataSource(), screen.controller);
}

// The actions named by the description reach the controller by name.
TEST(MainScreenDescription, WiresEachControlToItsAction)
{
    MainScreenHarness screen;
    screen.load();
    const QHash<QString, QString> expected{
        {"l1Button", "l1Pressed"},       {"l2Button", "l2Pressed"},
        {"emoone", "emoonesegmentChanged"}, {"emotwo", "emotwosegmentChanged"},
        {"sliderColorText", "setColor"}, {"sliderColorText2", "setColor2"},
        {"textSpeed", "setSpeed"},       {"textSpeed2", "setSpeed2"},
        {"matrix", "matrixIndexChanged"}, {"vibrate", "vibSwitch"},
        {"loop", "loopSwitch"},          {"displayButton", "displayButton"},
        {"touchButton", "touchButton"},  {"addButton", "addButtonPressed"},
        {"infoButton", "infoButtonPressed"}, {"rateButton", "rateButtonPressed"},
    };
    EXPECT_EQ(screen.ui.actions(), expected);
    for (const QString& silent : {"emothree", "emoButton", "gbi"})
        EXPECT_FALSE(screen.ui.actions().contains(silent)) << silent.toStdString();
}

TEST(MainScreenDescription, FramesFollowTheScreenBounds)
{
    MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(1000, 450));
    screen.load();
    EXPECT_EQ(screen.controller->touchButton_->frame(), QRectF(0, 0, 1000, 450));
    screen.ui.relayout(QSizeF(1200, 500));
    EXPECT_EQ(screen.controller->touchButton_->frame(), QRectF(0, 0, 1200, 500));
    // A frame of fixed numbers is left where the app may have put it.
    screen.controller->l1Button->setFrame(QRectF(1, 2, 3, 4));
    screen.ui.relayout(QSizeF(1300, 500));
    EXPECT_EQ(screen.controller->l1Button->frame(), QRectF(1, 2, 3, 4));
}
