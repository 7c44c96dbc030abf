// Process entry: builds the platform services, the application delegate and
// the main screen, wires them together and runs the event loop.

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "mainscreen/ViewController.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/FileManager.h"
#include "platform/InterfaceDescription.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/SettingsStore.h"
#include "platform/ViewControllerBase.h"
#include "platform/desktop/ActivationWatcher.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/DesktopMailService.h"
#include "platform/desktop/DesktopNetworkStatus.h"
#include "platform/desktop/DesktopPasteboard.h"
#include "platform/desktop/DesktopSocialAccounts.h"
#include "platform/desktop/DesktopSound.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/QtRunLoopImplementation.h"
#include "platform/desktop/SceneGraphSetup.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const lumino::CommandLine options = lumino::CommandLine::parse(arguments);
    if (!options.error.isEmpty()) {
        print(stderr, QStringLiteral("lumino: %1\n").arg(options.error));
        return 2;
    }
    if (options.help) {
        print(stdout, lumino::CommandLine::usage());
        return 0;
    }
    if (options.version) {
        print(stdout, QStringLiteral("lumino %1 (%2)\n").arg(QStringLiteral(LUMINO_SHORT_VERSION),
                                                             QStringLiteral(LUMINO_BUNDLE_VERSION)));
        return 0;
    }
    if (!hasDisplay()) {
        print(stderr, QStringLiteral("lumino: no display to show the window on (neither DISPLAY nor "
                                     "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or under a "
                                     "virtual display: xvfb-run -a ./run\n"));
        return 1;
    }

    // Qt reads "--display" as the X display to use: it sees no option of ours.
    std::vector<char*> qtArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--display" || a == "--display2") {
            ++i;
            continue;
        }
        if (!a.startsWith("--display=") && !a.startsWith("--display2="))
            qtArgs.push_back(argv[i]);
    }
    int qtArgc = int(qtArgs.size());
    qtArgs.push_back(nullptr);
    QGuiApplication app(qtArgc, qtArgs.data());
    QGuiApplication::setApplicationName(QStringLiteral("Lumino"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMINO_SHORT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumino"));

    platform::StandardErrorLog log;
    platform::chooseSceneGraphBackend(log);
    platform::useVerdanaLikeFace();
    const QString dataDir = options.dataDir.value_or(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!QDir().mkpath(dataDir)) {
        print(stderr, QStringLiteral("lumino: cannot create the data folder %1\n").arg(dataDir));
        return 1;
    }

    platform::RunLoop runLoop(std::make_unique<platform::QtRunLoopImplementation>());
    platform::SettingsStore settings(dataDir + QStringLiteral("/settings.json"), log);
    platform::FileManager files(QDir(dataDir).absolutePath());
    platform::Bundle bundle(QStringLiteral(":/lumino/resources"),
                            {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral(LUMINO_SHORT_VERSION)},
                             {QStringLiteral("CFBundleVersion"), QStringLiteral(LUMINO_BUNDLE_VERSION)}});
    platform::Device device(options.deviceModel.value_or(platform::Device::detectModel()),
                            platform::Device::detectSystemVersion(), platform::Device::detectHardwareIdentifier(),
                            QSizeF(896, 414));
    platform::DesktopApplication application(log);
    platform::DesktopSound sound(log);
    platform::DesktopAlertPresenter alerts;
    platform::ScreenStack screens;
    platform::DesktopNetworkStatus network;
    platform::DesktopMailService mail(files, log);
    platform::DesktopPasteboard pasteboard;
    platform::DesktopSocialAccounts social;
    platform::Platform services{runLoop, settings, files,   bundle,  log,  device,     application,
                                sound,   alerts,   screens, network, mail, pasteboard, social};

    platform::InterfaceDescription mainInterface;
    if (!mainInterface.load(QStringLiteral(":/lumino/ui/MainScreen.json"), device.screenBounds())) {
        log.write(QStringLiteral("interface: %1").arg(mainInterface.errorString()));
        return 1;
    }

    lumino::AppDelegate delegate(services);
    delegate.applicationDidFinishLaunchingWithOptions();

    lumino::ViewController controller(services);
    QStringList unwired;
    mainInterface.connect(&controller, &unwired);
    for (const QString& m : std::as_const(unwired))
        log.write(QStringLiteral("interface: not wired: %1").arg(m));
    screens.setRoot(&controller);
    controller.viewDidLoad();
    controller.viewWillAppear(false);

    platform::DesktopWindow window(device, mainInterface, log);
    window.setProperty(QStringLiteral("alerts"), &alerts);
    window.setProperty(QStringLiteral("screens"), &screens);
    if (!window.load())
        return 1;
    services.fullScreen = &window;
    delegate.setWindow(window.window());
    if (options.display || options.display2)
        controller.startInDisplayMode(options.display, options.display2);

    platform::ActivationWatcher activation;
    QObject::connect(&activation, &platform::ActivationWatcher::didBecomeActive, &delegate,
                     &lumino::AppDelegate::applicationDidBecomeActive);
    QObject::connect(&activation, &platform::ActivationWatcher::willResignActive, &delegate,
                     &lumino::AppDelegate::applicationWillResignActive);
    activation.watch(window.window());

    const int status = app.exec();
    delegate.applicationWillTerminate();
    return status;
}
