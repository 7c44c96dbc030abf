// Changes a person makes in the real window reach the state topic: the
// loop switch, and the display button that shows the sign.

#include "FakeBrokerLink.h"
#include "ui/LiveWindow.h"

#include "remote/ViewControllerGestures.h"
#include "remote/ViewControllerSignState.h"
#include "remote/mqtt/BrokerClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Clicks travel through the QML scene to the view controller, and the BrokerClient publishes the
// resulting state as JSON into a FakeBrokerLink, whose record the test reads back. Time is the
// test platform's clock, moved by hand, so a click's state can be looked for only after the clock
// has advanced by kStateDelay.
Q_IMPORT_QML_PLUGIN(LuminoPlugin)

using lumino::mqtt::BrokerClient;

TEST(BrokerWindowTest, WhatAPersonChangesAtTheWindowReachesTheStateTopic)
{
    LiveWindow w;
    ASSERT_TRUE(w.loaded);
    lumino::ViewController& vc = *w.vc;
    lumino::ViewControllerGestures gestures(vc);
    lumino::ViewControllerSignState state(vc.signModel());
    FakeBrokerLink link;
    lumino::mqtt::BrokerSettings settings;
    settings.host = "127.0.0.1";
    settings.prefix = "lumino/hall";
    BrokerClient client(link, gestures, state, *w.screen.platform.runLoop, w.screen.platform.log, settings);
    QString error;
    ASSERT_TRUE(client.start(QString(), &error));
    link.connect();
    // Parses the newest payload afresh at each call. last() needs a non-empty list, so the size is
    // asserted before the first use.
    const auto lastState = [&] { return QJsonDocument::fromJson(link.on("lumino/hall/state").last()).object(); };
    // The clock has not moved since connect(), so this first state must go out during the
    // connection itself.
    ASSERT_EQ(link.on("lumino/hall/state").size(), 1);
    ASSERT_FALSE(lastState().value("display").toString().isEmpty()) << link.on("lumino/hall/state").last().toStdString();
    const bool loopWas = lastState().value("loop").toBool();
    EXPECT_EQ(loopWas, vc.loop->isOn());

    w.click(QStringLiteral("loop"));
    ASSERT_EQ(vc.loop->isOn(), !loopWas) << "the click reached the switch";
    w.screen.platform.clock().advanceBy(BrokerClient::kStateDelay);
    // One click may add exactly one state: 1 + 1 = 2.
    ASSERT_EQ(link.on("lumino/hall/state").size(), 2);
    EXPECT_EQ(lastState().value("loop"), !loopWas);
    EXPECT_EQ(lastState().value("show"), false);

    w.click(QStringLiteral("displayButton"));
    w.screen.platform.clock().advanceBy(BrokerClient::kStateDelay);
    EXPECT_EQ(lastState().value("show"), true);
    client.stop();
}
