#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/controls/Button.h"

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
        {"signScreen", "signScreenChanged"},
    };
    EXPECT_EQ(screen.ui.actions(), expected);
    for (const QString& silent : {"emothree", "emoButton", "gbi", "signScreenLabel"})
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

// Every control of both screens that takes input has the name a screen
// reader says, from the description: its own title where it shows one, else
// its label.
TEST(ScreenDescriptions, NameEveryControlForScreenReaders)
{
    for (const char* path : {":/lumino/ui/MainScreen.json", ":/lumino/ui/InfoScreen.json"}) {
        platform::InterfaceDescription ui;
        ASSERT_TRUE(ui.load(QString::fromLatin1(path), QSizeF(896, 414))) << ui.errorString().toStdString();
        for (const QString& name : ui.viewNames()) {
            const auto* control = ui.viewAs<platform::Control>(name);
            // A disabled control is text on the screen (the captions, a legend).
            if (control && control->isEnabled())
                EXPECT_FALSE(control->accessibilityLabel().isEmpty()) << path << ": " << name.toStdString();
        }
    }
}

// Glyph buttons carry a purpose, not the glyph; a titled button is its title.
TEST(ScreenDescriptions, GlyphButtonsAreNamedByPurpose)
{
    MainScreenHarness screen;
    screen.load();
    auto* c = screen.controller;
    EXPECT_EQ(screen.ui.view(QStringLiteral("addButton"))->accessibilityLabel(), u"Save message");
    EXPECT_EQ(c->infoButton->accessibilityLabel(), u"About Lumino");
    EXPECT_EQ(c->l1Button->accessibilityLabel(), u"Line 1");
    EXPECT_EQ(c->displayButton_->accessibilityLabel(), u"DISPLAY");
    EXPECT_FALSE(c->displayButton_->accessibilityHint().isEmpty());
    // A button without a label set says its title, and follows it.
    platform::Button plain;
    plain.setTitle(QStringLiteral("Done"));
    EXPECT_EQ(plain.accessibilityLabel(), u"Done");
    plain.setAccessibilityLabel(QStringLiteral("Close"));
    EXPECT_EQ(plain.accessibilityLabel(), u"Close");
}

// The share button is the app's own; it takes its name from the
// description when start-up adds it to the screen.
TEST(ScreenDescriptions, NameTheShareButtonTheAppAdds)
{
    MainScreenHarness screen;
    screen.start();
    ASSERT_NE(screen.controller->buttonSMS, nullptr);
    EXPECT_EQ(screen.controller->buttonSMS->accessibilityLabel(), u"Share");
    EXPECT_FALSE(screen.controller->buttonSMS->accessibilityHint().isEmpty());
}
