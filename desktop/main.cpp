// Process entry: builds the platform services, the application delegate and
// the main screen, wires them together and runs the event loop.

#include "app/AppDelegate.h"
#include "shell/BrokerConnection.h"
#include "app/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/SecondStart.h"
#include "shell/StandardInputMessage.h"
#include "shell/SignScreenOption.h"
#include "shell/Terminal.h"
#include "shell/WebConnection.h"
#include "platform/desktop/WaylandSeat.h"
#include "mainscreen/MainScreen.h"
#include "mainscreen/ViewController.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/SettingsStore.h"
#include "platform/ViewControllerBase.h"
#include "remote/MessageApplier.h"
#include "remote/RemoteRequestServer.h"
#include "remote/ViewControllerGestures.h"
#include "platform/desktop/ActivationWatcher.h"
#include "platform/desktop/ApplicationIcon.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/DesktopMailService.h"
#include "platform/desktop/DesktopNetworkStatus.h"
#include "platform/desktop/DesktopPasteboard.h"
#include "platform/desktop/DesktopSocialAccounts.h"
#include "platform/desktop/DesktopSound.h"
#include "platform/desktop/DisplayReach.h"
#include "platform/desktop/LocalInstanceChannel.h"
#include "platform/desktop/QtMessageLog.h"
#include "platform/desktop/QtRunLoopImplementation.h"
#include "platform/desktop/SceneGraphSetup.h"
#include "platform/desktop/SessionBus.h"
#include "platform/desktop/TerminationWatcher.h"
#include "platform/desktop/WindowActivation.h"
#include "display/SignScreenChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

#include <vector>

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

using lumino::terminal::print;

// Qt reads options of its own from the arguments it gets, and would take
// our `--display` for X11's: it gets the program's name and its own options
// only.
struct QtArguments {
    QtArguments(char* program, const QStringList& options)
    {
        for (const QString& a : options)
            bytes.push_back(a.toLocal8Bit());
        argv.push_back(program);
        for (QByteArray& a : bytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = int(argv.size()) - 1;
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> argv;
    int argc = 0;
};

// The data folder, made ready; empty after saying at the terminal why not.
// Needs an application object for the per-user location.
QString prepareDataFolder(const lumino::CommandLine& options)
{
    const QString dataDir = options.dataDir.value_or(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QString error, note;
    if (!platform::prepareDataFolder(dataDir, options.dataDir ? platform::FolderOwner::User : platform::FolderOwner::Lumino,
                                     &error, &note)) {
        print(stderr, QStringLiteral("lumino: %1\n").arg(error));
        return {};
    }
    if (!note.isEmpty())
        platform::StandardErrorLog().write(platform::lcApp(), note);
    return dataDir;
}

// For start-up measurements (bench/StartupBench.cpp): one line on standard
// output as soon as the first frame has been put on the screen.
void reportFirstFrame(QQuickWindow* window)
{
    if (!qEnvironmentVariableIsSet("LUMINO_REPORT_FIRST_FRAME"))
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::fputs("lumino: first frame\n", stdout);
            std::fflush(stdout);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

} // namespace

int main(int argc, char* argv[])
{
    platform::installQtMessageLog();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(lumino::CommandLine::argumentText(argv[i]));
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
    if (options.screen == QStringLiteral("help")) {
        QtArguments qtArguments(argv[0], options.qtArguments);
        QGuiApplication app(qtArguments.argc, qtArguments.argv.data());
        return *lumino::checkSignScreen(*options.screen);
    }
    lumino::MessageRequest message = options.message;
    if (!lumino::readStandardInput(options, &message))
        return lumino::terminal::kExitBadInput;

    // One application object for the whole run, of the kind chosen first:
    // when an application object ends, Qt's post-routines drop what Qt Quick
    // installed as it loaded (its accessibility factory among them), so a
    // throwaway one would leave the window without an accessible tree.
    // Without a display that answers only a second start can succeed, and
    // that needs no GUI, as a script over ssh has none: Qt would end the
    // process on a display it cannot reach before the message is handed over.
    const platform::DisplayReach reach = platform::displayReach(options.qtArguments);
    const bool display = reach.state == platform::DisplayReach::Answers;
    // Before the application: Qt's Wayland text input crashes without a seat.
    const bool seatless = display && platform::avoidSeatlessTextInput(options.qtArguments);
    QtArguments qtArguments(argv[0], display ? options.qtArguments : QStringList());
    std::unique_ptr<QCoreApplication> app;
    if (display)
        app = std::make_unique<QGuiApplication>(qtArguments.argc, qtArguments.argv.data());
    else
        app = std::make_unique<QCoreApplication>(qtArguments.argc, qtArguments.argv.data());
    QCoreApplication::setApplicationName(QStringLiteral("Lumino"));

    // The data folder, and the Lumino that may already run for it.
    const QString dataDir = prepareDataFolder(options);
    if (dataDir.isEmpty())
        return 1;
    if (options.webAddress || options.webNewToken)
        return lumino::webPairingCommand(dataDir, options);
    // A screen that is not there is refused before any hand-over, as at a first start.
    if (display && options.screen)
        if (const std::optional<int> status = lumino::checkSignScreen(*options.screen))
            return *status;
    lumino::SecondStart second(dataDir);
    if (const std::optional<int> status = second.handOver(message))
        return *status;
    if (const std::optional<int> status = second.claim(message))
        return *status;

    if (reach.state == platform::DisplayReach::NoAnswer) {
        print(stderr, QStringLiteral("lumino: the window system cannot be started: %1 does not answer. Check "
                                     "-platform and -display, or DISPLAY and WAYLAND_DISPLAY.\n")
                          .arg(reach.what));
        return lumino::terminal::kExitBadInput;
    }
    if (!display) {
        print(stderr, QStringLiteral("lumino: no display to show the window on (neither DISPLAY nor "
                                     "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or under a "
                                     "virtual display: xvfb-run -a ./run\n"));
        return 1;
    }

    QGuiApplication::setApplicationVersion(QStringLiteral(LUMINO_SHORT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lumino.Lumino"));
    // For every window, the file dialog's among them.
    QGuiApplication::setWindowIcon(platform::applicationIcon());

    platform::StandardErrorLog log;
    // Only a start that shows the window asks the session bus (SessionBus.h).
    if (const platform::SessionBusCheck bus = platform::keepFromWaitingOnSessionBus(); !bus.answers)
        log.warn(platform::lcApp(), QStringLiteral("the session bus (%1) does not answer: the screen saver is not held "
                                                   "off, and a screen reader cannot reach the sign")
                                        .arg(bus.address));
    if (seatless)
        log.write(platform::lcApp(), QStringLiteral("the Wayland compositor offers no seat: no input method is used"));
    // Before any window exists: the renderer and the sign's face.
    platform::chooseSceneGraphBackend(log);
    platform::useVerdanaLikeFace();
    platform::RunLoop runLoop(std::make_unique<platform::QtRunLoopImplementation>());
    platform::LocalInstanceChannel channel(second.socketPath(), log, runLoop);
    if (const std::optional<int> status = second.listen(channel, message, log))
        return *status;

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

    lumino::AppDelegate delegate(services);
    delegate.applicationDidFinishLaunchingWithOptions();
    // Ctrl+Q, the window closing and the session's SIGTERM all end here.
    platform::TerminationWatcher termination(log);
    QObject::connect(&termination, &platform::TerminationWatcher::willTerminate, &delegate,
                     &lumino::AppDelegate::applicationWillTerminate);

    lumino::MainScreen screen;
    lumino::MainWindow window(services, screen, alerts);
    window.desktopWindow().setSignScale(options.signScale);
    if (!window.open())
        return 1;
    // --screen chooses as the choice in the window does, and is kept.
    if (options.screen)
        screen.controller()->signScreenChoice().choose(*options.screen);
    delegate.setWindow(window.window());
    reportFirstFrame(window.window());

    platform::ActivationWatcher activation;
    QObject::connect(&activation, &platform::ActivationWatcher::didBecomeActive, &delegate,
                     &lumino::AppDelegate::applicationDidBecomeActive);
    QObject::connect(&activation, &platform::ActivationWatcher::willResignActive, &delegate,
                     &lumino::AppDelegate::applicationWillResignActive);
    activation.watch(window.window());

    // Requests of later starts, and the message options of this one, are
    // applied as the user would apply them.
    lumino::ViewControllerGestures gestures(*screen.controller());
    lumino::RemoteRequestServer remote(channel, gestures, log);
    remote.setAfterApply([&window] { platform::bringToFront(window.window()); });
    // Requests from a message broker, when one is configured.
    lumino::BrokerConnection broker(dataDir, options.broker, gestures, *screen.controller(), runLoop, log);
    // The remote page, when one is asked for.
    lumino::WebConnection web(dataDir, options.web, gestures, *screen.controller(), runLoop, log);
    services.remotePairing = &web;
    if (!message.isEmpty())
        QMetaObject::invokeMethod(
            app.get(),
            [&] {
                // The one who started it is at the terminal, not yet at the window.
                const lumino::MessageApplier::Result result = lumino::MessageApplier::apply(message, gestures);
                if (!result.notShown.isEmpty())
                    print(stderr,
                          QStringLiteral("lumino: the sign stays on the main screen: %1\n").arg(result.reason()));
                else if (!result.unsaved.isEmpty())
                    print(stderr, QStringLiteral("lumino: the sign shows the message, but %1\n").arg(result.unsaved));
            },
            Qt::QueuedConnection);

    // --show-last: the lines kept from the last run, as DISPLAY shows them.
    if (options.showLast && message.isEmpty())
        QMetaObject::invokeMethod(app.get(), [&gestures] { gestures.enterDisplay(); }, Qt::QueuedConnection);

    const int status = QCoreApplication::exec();
    channel.setHandler(nullptr);
    broker.stop();
    web.stop();
    return status;
}
