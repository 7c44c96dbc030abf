#pragma once
// Every platform service as a test stand-in, on a fresh temporary data
// folder and a virtual clock.
//
//   TestPlatform p;                      // W x H = 896 x 414, "iPhone"
//   p.clock().advanceBy(10ms);
//   EXPECT_TRUE(p.log.contains("the fileList is 8"));
//
//   MainScreenHarness screen;            // the real description + ViewController
//   screen.load();                       // outlets and actions wired
//   screen.controller->viewDidLoad();

#include "RecordingServices.h"
#include "mainscreen/MainScreen.h"
#include "VirtualRunLoop.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/FileManager.h"
#include "platform/InterfaceDescription.h"
#include "platform/Platform.h"
#include "platform/RunLoop.h"
#include "platform/SettingsStore.h"
#include "platform/ViewControllerBase.h"

#include <QTemporaryDir>

#include <memory>

class TestPlatform {
public:
    explicit TestPlatform(QString model = QStringLiteral("iPhone"), QSizeF bounds = QSizeF(896, 414),
                          QString dataDir = QString());
    ~TestPlatform();

    VirtualRunLoopImplementation& clock() { return *clock_; }
    QString dataDir() const { return dataDir_; }
    QString documents() const { return dataDir_ + QStringLiteral("/Documents"); }
    QString settingsPath() const { return dataDir_ + QStringLiteral("/settings.json"); }
    // Gathers the services again after a test swapped one of them (a
    // faulty file manager, another device). Call before anything holds them.
    void rebuildServices();
    // A new store reading the settings file as written so far.
    std::unique_ptr<platform::SettingsStore> reopenSettings();

    std::unique_ptr<QTemporaryDir> tempDir;
    RecordingLog log;
    RecordingApplication application;
    RecordingSound sound;
    RecordingAlertPresenter alerts;
    FakeNetworkStatus network;
    RecordingMailService mail;
    RecordingPasteboard pasteboard;
    FakeSocialAccounts social;
    RecordingFullScreen fullScreen;
    platform::ScreenStack screens;

    std::unique_ptr<platform::RunLoop> runLoop;
    std::unique_ptr<platform::SettingsStore> settings;
    std::unique_ptr<platform::FileManager> files;
    std::unique_ptr<platform::Bundle> bundle;
    std::unique_ptr<platform::Device> device;
    std::unique_ptr<platform::Platform> services;

private:
    QString dataDir_;
    VirtualRunLoopImplementation* clock_ = nullptr;
};

// The main screen as the app assembles it (lumino::MainScreen), on the
// test platform.
class MainScreenHarness {
public:
    explicit MainScreenHarness(QString model = QStringLiteral("iPhone"), QSizeF bounds = QSizeF(896, 414),
                               QString dataDir = QString());
    ~MainScreenHarness();

    // Loads the description, creates the controller and wires it; returns
    // the outlets or actions that could not be wired.
    QStringList load();
    // `load` then the controller's start-up and first appearance.
    void start();

    TestPlatform platform;
    lumino::MainScreen screen;
    platform::InterfaceDescription& ui = screen.ui();
    lumino::ViewController* controller = nullptr;
};
