/*
 * Builds the test services around one data folder and a virtual clock, then loads the main screen
 * on them. The constructor makes the parts that need arguments, and rebuildServices gathers them
 * with the recording members into the one object the harness passes to the screen. The harness's
 * controller stays null until load has run.
 */
#include "TestPlatform.h"

#include "mainscreen/ViewController.h"

#include <QDir>

TestPlatform::TestPlatform(QString model, QSizeF bounds, QString dataDir)
{
    if (dataDir.isEmpty()) {
        tempDir = std::make_unique<QTemporaryDir>();
        dataDir = tempDir->path();
    }
    dataDir_ = dataDir;
    auto impl = std::make_unique<VirtualRunLoopImplementation>();
    // Taken before the move below, which hands the object to the run loop and leaves impl null.
    clock_ = impl.get();
    runLoop = std::make_unique<platform::RunLoop>(std::move(impl));
    settings = std::make_unique<platform::SettingsStore>(settingsPath(), log);
    files = std::make_unique<platform::FileManager>(dataDir_);
    bundle = std::make_unique<platform::Bundle>(
        QStringLiteral(":/lumino/resources"),
        QHash<QString, QString>{{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.1")},
                                {QStringLiteral("CFBundleVersion"), QStringLiteral("2.1.0")}});
    device = std::make_unique<platform::Device>(model, QStringLiteral("16.1"), QStringLiteral("x86_64"), bounds);
    rebuildServices();
}

// Destroys the previous services object, so a pointer to it dangles, and resets fullBounds to the
// device's current bounds.
void TestPlatform::rebuildServices()
{
    services = std::make_unique<platform::Platform>(platform::Platform{
        *runLoop, *settings, *files, *bundle, log, *device, application, sound, alerts, screens, network, mail, pasteboard, social});
    fullScreen.attach(device.get());
    services->fullScreen = &fullScreen;
}

TestPlatform::~TestPlatform() = default;

std::unique_ptr<platform::SettingsStore> TestPlatform::reopenSettings()
{
    return std::make_unique<platform::SettingsStore>(settingsPath(), log);
}

MainScreenHarness::MainScreenHarness(QString model, QSizeF bounds, QString dataDir)
    : platform(std::move(model), bounds, std::move(dataDir))
{
}

MainScreenHarness::~MainScreenHarness() = default;

QStringList MainScreenHarness::load()
{
    QStringList missing;
    screen.load(*platform.services, &missing);
    controller = screen.controller();
    return missing;
}

// Drops the list of unwired names; a test that checks it calls load itself.
void MainScreenHarness::start()
{
    load();
    screen.start();
}
