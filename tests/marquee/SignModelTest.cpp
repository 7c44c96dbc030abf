// The sign's model on its own: each value as last set, word of a change
// only when a value changes, and "showing" as display mode sets it. And on
// the real main screen: what the parts apply is what the model holds.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "marquee/SignModel.h"
#include "marquee/SignLine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using lumino::Line;
using lumino::SignModel;

TEST(SignModelTest, HoldsWhatWasSetAndSaysSoOnlyOnAChange)
{
    SignModel model;
    QSignalSpy changed(&model, &SignModel::changed);
    QSignalSpy showing(&model, &SignModel::showingChanged);

    model.setText(Line::Two, QStringLiteral("Two"));
    model.setHue(Line::One, 42);
    model.setSpeed(Line::Two, 4.5f);
    model.setGrid(2);
    model.setLoop(true);
    model.setBeep(true);
    model.setBeepLabel(QStringLiteral("Beep"));
    EXPECT_EQ(changed.count(), 7);
    EXPECT_EQ(model.line(Line::Two).text, QStringLiteral("Two"));
    EXPECT_EQ(model.line(Line::One).text, QString()) << "line 1 untouched";
    EXPECT_EQ(model.line(Line::One).hue, 42.0f);
    EXPECT_EQ(model.line(Line::Two).hue, 0.0f);
    EXPECT_EQ(model.line(Line::Two).speed, 4.5f);
    EXPECT_EQ(model.grid(), 2);
    EXPECT_TRUE(model.loop());
    EXPECT_TRUE(model.beep());
    EXPECT_EQ(model.beepLabel(), QStringLiteral("Beep"));

    // The same values again say nothing.
    model.setText(Line::Two, QStringLiteral("Two"));
    model.setGrid(2);
    model.setShowing(false);
    EXPECT_EQ(changed.count(), 7);
    EXPECT_EQ(showing.count(), 0);

    model.setShowing(true);
    EXPECT_TRUE(model.showing());
    EXPECT_EQ(showing.count(), 1);
    EXPECT_EQ(changed.count(), 8);
}

// The main screen's parts write the model where they apply a change, and
// "showing" follows display mode, not a view's hidden flag.
TEST(SignModelTest, TheMainScreensPartsKeepIt)
{
    MainScreenHarness screen;
    screen.start();
    lumino::ViewController& vc = *screen.controller;
    const SignModel& model = vc.signModel();
    // Start-up: the first run's texts, colours and speeds.
    EXPECT_EQ(model.line(Line::One).text, QStringLiteral(u"Hi \U0001F603"));
    EXPECT_EQ(model.line(Line::Two).text, QStringLiteral(u"I \u2764\uFE0F Lumino"));
    EXPECT_EQ(model.line(Line::One).hue, 325.0f);
    EXPECT_EQ(model.line(Line::Two).hue, 235.0f);
    EXPECT_EQ(model.line(Line::One).speed, 2.0f);
    EXPECT_EQ(model.line(Line::Two).speed, 3.0f);
    EXPECT_TRUE(model.loop());
    EXPECT_TRUE(model.beep());
    EXPECT_EQ(model.beepLabel(), QStringLiteral("Vibrate"));

    vc.textSpeed->userSetValue(5);
    vc.selectLine(Line::Two);
    vc.sliderColorText2->userSetValue(100);
    vc.matrix->userSelect(1);
    vc.loop->userToggle();
    EXPECT_EQ(model.line(Line::Two).hue, 100.0f);
    EXPECT_EQ(model.line(Line::One).speed, 5.0f);
    EXPECT_EQ(model.grid(), 1);
    EXPECT_FALSE(model.loop());

    vc.TBDisplayed->setText(QStringLiteral("Door open"));
    vc.textFieldShouldReturn(vc.TBDisplayed);
    EXPECT_EQ(model.line(Line::Two).text, QStringLiteral("Door open"));

    // Only line 2 shows: display mode runs line 1's label at line 2's speed,
    // and the model keeps each line's own.
    vc.line(Line::One).showText(QString(), lumino::SignLine::FirstStep::AtOnce);
    vc.displayButton(nullptr);
    EXPECT_TRUE(model.showing());
    EXPECT_EQ(model.line(Line::One).speed, 5.0f);
    vc.touchButton_->setHidden(true);
    EXPECT_TRUE(model.showing()) << "a view's flag is not the rule";
    vc.touchButton(nullptr);
    EXPECT_FALSE(model.showing());
}
