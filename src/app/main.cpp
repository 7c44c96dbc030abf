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
#include "remote/MessageApplier.h"
#include "remote/RemoteRequest.h"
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
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/InputReader.h"
#include "platform/desktop/LocalInstanceChannel.h"
#include "platform/desktop/QtMessageLog.h"
#include "platform/desktop/QtRunLoopImplementation.h"
#include "platform/desktop/SceneGraphSetup.h"
#include "platform/desktop/TerminationWatcher.h"
#include "platform/desktop/WindowActivation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

#include <unistd.h>
#include <vector>

// Takes a start from its arguments to its exit status. The checks that can end it without a window
// come first: unusable arguments, help and version, standard input, the data folder, a hand-over
// to a running instance and a missing display. After them main builds the services as locals, then
// the delegate, controller and window on top of them, and enters the event loop. Declaration order
// matters, because locals are destroyed in reverse and the services have to outlive what is built
// from them. Messages from this start's options and from later starts act on the sign through one
// shared gestures object.
Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

// True when Qt is told which platform to use (`-platform offscreen` needs no
// display) or a desktop session is there.
bool hasDisplay(const QStringList& qtArguments)
{
    // Both `-platform offscreen` and `-platform=offscreen` match. The prefix test includes the
    // equals sign, so that a different option such as `-platformtheme` does not count as a
    // platform choice.
    for (const QString& a : qtArguments)
        if (a == u"-platform" || a == u"--platform" || a.startsWith(u"-platform=") || a.startsWith(u"--platform="))
            return true;
    // A variable that is set but empty counts as missing.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void print(FILE* stream, const QString& text)
{
    // The converted bytes are a temporary that lives to the end of this statement, long enough for
    // fputs.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Exit statuses of a start that hands its message over or cannot start.
constexpr int kExitApplied = 0;
constexpr int kExitNotApplied = 1;
// The same number main returns for arguments it cannot parse.
constexpr int kExitBadInput = 2;
// The sign shows the message but could not save it, or took the request and
// never said what became of it.
constexpr int kExitNotKept = 3;

// Hands `message` to the Lumino that already runs on `socketPath`. Returns
// the exit status when it did (or failed to), nothing when none runs.
std::optional<int> handOver(const QString& socketPath, const lumino::MessageRequest& message)
{
    // Without a path there is no channel to ask, so the caller goes on as if none were running.
    if (socketPath.isEmpty())
        return std::nullopt;
    QByteArray answer;
    QString error;
    switch (platform::LocalInstanceChannel::send(socketPath, lumino::RemoteRequest::encode(message), &answer, {},
                                                 &error)) {
    // The one result of send that lets this start go on; the others end it with a status.
    case platform::LocalInstanceChannel::SendResult::NotRunning:
        return std::nullopt;
    case platform::LocalInstanceChannel::SendResult::NotTaken:
    case platform::LocalInstanceChannel::SendResult::Failed:
        print(stderr, QStringLiteral("lumino: cannot reach the Lumino that runs for this data folder: %1\n").arg(error));
        return kExitNotApplied;
    // The request may have been taken, hence kExitNotKept rather than kExitNotApplied. The error
    // completes the sentence, so it has to read as its predicate.
    case platform::LocalInstanceChannel::SendResult::NoAnswer:
        print(stderr, QStringLiteral("lumino: the Lumino that runs for this data folder %1\n").arg(error));
        return kExitNotKept;
    case platform::LocalInstanceChannel::SendResult::Answered:
        break;
    }
    lumino::RemoteRequest::Outcome outcome;
    // False does not always mean refused: with ShownNotSaved the sign has already changed, and a
    // script must be able to tell that from a request that had no effect.
    if (!lumino::RemoteRequest::decodeAnswer(answer, &error, &outcome)) {
        if (outcome == lumino::RemoteRequest::Outcome::ShownNotSaved) {
            print(stderr, QStringLiteral("lumino: the running Lumino shows the new message, but %1\n").arg(error));
            return kExitNotKept;
        }
        print(stderr, QStringLiteral("lumino: the running Lumino refused the request: %1\n").arg(error));
        return kExitNotApplied;
    }
    // An empty message is still sent; it asks for nothing but the window, so the note differs.
    print(stdout, message.isEmpty()
                      ? QStringLiteral("lumino: Lumino already runs for this data folder; its window was brought to the front\n")
                      : QStringLiteral("lumino: the running Lumino shows the new message\n"));
    return kExitApplied;
}

// Reads the line text that `--display -` asks for, to the end of the input;
// false after printing why not.
bool readStandardInput(const lumino::CommandLine& options, lumino::MessageRequest* message)
{
    // Standard input is left alone unless an option asks for it; otherwise a plain start from a
    // terminal would wait for typing.
    if (!options.textFromStandardInput && !options.text2FromStandardInput)
        return true;
    // The limit allows three bytes per UTF-16 unit plus two for a line ending: a limit of 100
    // characters would give 302 bytes. Four-byte UTF-8 sequences fit as well, since they become
    // two units.
    const platform::InputRead in = platform::readAllInput(STDIN_FILENO, lumino::CommandLine::kMaximumInputBytes);
    // Starts from the reader's own error, which is what gets printed for a status that neither
    // branch below handles.
    QString error = in.error;
    QString text;
    if (in.status == platform::InputRead::Status::TooLong)
        error = QStringLiteral("the text on standard input is longer than %1 characters")
                    .arg(lumino::MessageRequest::kMaximumTextLength);
    else if (in.status == platform::InputRead::Status::Complete)
        text = lumino::CommandLine::textFromInput(in.bytes, &error);
    // Checked before the message is written to, so on failure the caller's message keeps its old
    // text.
    if (!error.isEmpty()) {
        print(stderr, QStringLiteral("lumino: %1\n").arg(error));
        return false;
    }
    (options.textFromStandardInput ? message->text : message->text2) = text;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Comes before everything else, so that Qt messages from parsing and from the probe below go
    // through it too.
    platform::installQtMessageLog();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const lumino::CommandLine options = lumino::CommandLine::parse(arguments);
    // Checked before help and version, so a bad argument next to `--help` gives the error and
    // status 2, not the usage text.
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
    // A copy, because options is const and the text from standard input still has to be filled in.
    lumino::MessageRequest message = options.message;
    if (!readStandardInput(options, &message))
        return kExitBadInput;

    // Qt reads options of its own from the arguments it gets, and would take
    // our `--display` for X11's: it gets the program's name and its own
    // options only. The probe needs none of them.
    int probeArgc = 1;
    // An argument array ends with a null pointer that argc does not count.
    char* probeArgv[] = {argv[0], nullptr};
    std::vector<QByteArray> qtArgumentBytes;
    for (const QString& a : options.qtArguments)
        qtArgumentBytes.push_back(a.toLocal8Bit());
    // These are pointers into qtArgumentBytes, so that vector must stay unchanged for as long as
    // app lives. The loop goes by reference because data() on a copy would point to a buffer that
    // is gone after the iteration.
    std::vector<char*> qtArgv{argv[0]};
    for (QByteArray& a : qtArgumentBytes)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    // Leaves out the closing null pointer: `-platform offscreen` makes four entries, and qtArgc is
    // 3.
    int qtArgc = int(qtArgv.size()) - 1;

    // The data folder, and the channel of the Lumino that may already run for it.
    QString dataDir;
    QString socketPath;
    {
        // Qt allows one application object at a time. The probe lives in this block alone and is
        // gone before QGuiApplication is built; it needs no display, so a hand-over works without
        // one.
        QCoreApplication probe(probeArgc, probeArgv);
        QCoreApplication::setApplicationName(QStringLiteral("Lumino"));
        // The standard location ends in the application name, so the name has to be set before
        // this line.
        dataDir = options.dataDir.value_or(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QString error, note;
        if (!platform::prepareDataFolder(dataDir,
                                         options.dataDir ? platform::FolderOwner::User : platform::FolderOwner::Lumino,
                                         &error, &note)) {
            print(stderr, QStringLiteral("lumino: %1\n").arg(error));
            return 1;
        }
        // A note can come with success as well. It goes to a temporary log, since the one main
        // uses is built later.
        if (!note.isEmpty())
            platform::StandardErrorLog().write(platform::lcApp(), note);
        socketPath = platform::LocalInstanceChannel::socketPathFor(dataDir, &error);
        if (socketPath.isEmpty())
            print(stderr, QStringLiteral("lumino: a second start cannot reach this one: %1\n").arg(error));
        // Asked before the display check and before any settings are opened, so a second start
        // leaves the running instance's settings file alone.
        if (const std::optional<int> status = handOver(socketPath, message))
            return *status;
    }

    // QGuiApplication ends the process itself when it cannot open a display, so this is the last
    // point where a helpful message can be printed.
    if (!hasDisplay(options.qtArguments)) {
        print(stderr, QStringLiteral("lumino: no display to show the window on (neither DISPLAY nor "
                                     "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or under a "
                                     "virtual display: xvfb-run -a ./run\n"));
        return 1;
    }

    // Qt keeps a reference to qtArgc and the pointer to the array, so both have to outlive app;
    // they are declared earlier in main for that.
    QGuiApplication app(qtArgc, qtArgv.data());
    QGuiApplication::setApplicationName(QStringLiteral("Lumino"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMINO_SHORT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lumino.Lumino"));
    // For every window, the file dialog's among them.
    QGuiApplication::setWindowIcon(platform::applicationIcon());

    // Declared ahead of the objects that take it, so it is still there while they are destroyed.
    platform::StandardErrorLog log;
    // Before any window exists: the renderer and the sign's face.
    platform::chooseSceneGraphBackend(log);
    platform::useVerdanaLikeFace();
    platform::RunLoop runLoop(std::make_unique<platform::QtRunLoopImplementation>());
    // Built even when the path is empty, because the request server below needs a channel object;
    // it just does not listen then.
    platform::LocalInstanceChannel channel(socketPath, log, runLoop);
    if (!socketPath.isEmpty()) {
        switch (channel.listen()) {
        case platform::LocalInstanceChannel::ListenResult::Listening:
            log.write(platform::lcRemote(), QStringLiteral("instance channel: listening on %1").arg(socketPath));
            break;
        case platform::LocalInstanceChannel::ListenResult::AlreadyRunning:
            // Another start got there first.
            if (const std::optional<int> status = handOver(socketPath, message))
                return *status;
            // Reached when handOver found none running after all: the other start has ended in the
            // meantime, and this one goes on.
            break;
        // Not fatal: the sign works as usual, but later starts cannot reach it.
        case platform::LocalInstanceChannel::ListenResult::Failed:
            log.write(platform::lcRemote(), QStringLiteral("instance channel: %1").arg(channel.errorString()));
            break;
        }
    }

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
    // The layout is loaded for the device's screen bounds, so device has to exist by now.
    if (!mainInterface.load(QStringLiteral(":/lumino/ui/MainScreen.json"), device.screenBounds())) {
        log.write(platform::lcQml(), QStringLiteral("interface: %1").arg(mainInterface.errorString()));
        return 1;
    }

    lumino::AppDelegate delegate(services);
    delegate.applicationDidFinishLaunchingWithOptions();
    // Ctrl+Q, the window closing and the session's SIGTERM all end here.
    platform::TerminationWatcher termination(log);
    QObject::connect(&termination, &platform::TerminationWatcher::willTerminate, &delegate,
                     &lumino::AppDelegate::applicationWillTerminate);

    lumino::ViewController controller(services);
    QStringList unwired;
    mainInterface.connect(&controller, &unwired);
    // An outlet or action without a counterpart in the controller is logged and does not stop the
    // start.
    for (const QString& m : std::as_const(unwired))
        log.write(platform::lcQml(), QStringLiteral("interface: not wired: %1").arg(m));
    screens.setRoot(&controller);
    // The interface is connected by now, so the controller can use its wired parts here.
    // services.fullScreen is not set until the window has loaded, so neither of these two calls
    // can count on it.
    controller.viewDidLoad();
    controller.viewWillAppear(false);

    platform::DesktopWindow window(device, mainInterface, log);
    // Both properties are set before load, so that they are there when the window's contents are
    // created.
    window.setProperty(QStringLiteral("alerts"), &alerts);
    window.setProperty(QStringLiteral("screens"), &screens);
    if (!window.load())
        return 1;
    services.fullScreen = &window;
    // window.window() is used from here on, after load has succeeded.
    delegate.setWindow(window.window());
    // For start-up measurements (bench/StartupBench.cpp): one line on standard
    // output as soon as the first frame has been put on the screen.
    if (qEnvironmentVariableIsSet("LUMINO_REPORT_FIRST_FRAME"))
        QObject::connect(
            window.window(), &QQuickWindow::frameSwapped, window.window(),
            [] {
                // Runs directly on the thread that emits frameSwapped, which can be the render
                // thread, so it must not touch window or controller. The connection ends after the
                // first frame.
                std::fputs("lumino: first frame\n", stdout);
                // Standard output is fully buffered when it goes to a pipe; without the flush the
                // line would reach a measuring program late.
                std::fflush(stdout);
            },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));

    platform::ActivationWatcher activation;
    QObject::connect(&activation, &platform::ActivationWatcher::didBecomeActive, &delegate,
                     &lumino::AppDelegate::applicationDidBecomeActive);
    QObject::connect(&activation, &platform::ActivationWatcher::willResignActive, &delegate,
                     &lumino::AppDelegate::applicationWillResignActive);
    // Comes after both connections, so that an activation reported from here on finds the delegate
    // listening.
    activation.watch(window.window());

    // Requests of later starts, and the message options of this one, are
    // applied as the user would apply them.
    lumino::ViewControllerGestures gestures(controller);
    lumino::RemoteRequestServer remote(channel, gestures, log);
    // Captures window by reference, which holds because window is declared before remote and so
    // outlives it.
    remote.setAfterApply([&window] { platform::bringToFront(window.window()); });
    // Queued, so it runs once app.exec handles events and not during set-up. The captured
    // references stay valid, as main does not return before exec does.
    if (!message.isEmpty())
        QMetaObject::invokeMethod(
            &app,
            [&] {
                // The one who started it is at the terminal, not yet at the window.
                const QString unsaved = lumino::MessageApplier::apply(message, gestures);
                // The sign has changed but the message was not saved. This start keeps running,
                // whereas a hand-over with the same outcome exits with kExitNotKept.
                if (!unsaved.isEmpty())
                    print(stderr, QStringLiteral("lumino: the sign shows the message, but %1\n").arg(unsaved));
            },
            Qt::QueuedConnection);

    const int status = app.exec();
    // The channel is declared before controller, gestures and remote and so outlives them. With
    // its handler cleared, it has nothing to call while they are being destroyed.
    channel.setHandler(nullptr);
    return status;
}
