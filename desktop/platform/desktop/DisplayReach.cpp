#include "DisplayReach.h"

#include "WaylandSeat.h"

#include <QLocalSocket>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace platform {

namespace {

// The value of Qt's option `name` ("-platform", "-display") among
// `arguments`: "-name value", one dash or two, as Qt reads it (Qt takes no
// "-name=value").
QString qtOption(const QStringList& arguments, QStringView name)
{
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        QStringView a = arguments.at(i);
        if (a.startsWith(u"--"))
            a = a.mid(1);
        if (a == name)
            return arguments.at(i + 1);
    }
    return {};
}

// Whether the X server at `name` takes a connection within `timeoutMs`. A
// server that is stopped, or a forward whose far end is gone, would hold
// xcb_connect for ever: the connection is tried on a thread of its own,
// left behind when it does not answer in time.
bool xAnswers(const QString& name, int timeoutMs)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = answer->get_future();
    std::thread([display = name.toLocal8Bit(), answer] {
        xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        const bool answers = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        answer->set_value(answers);
    }).detach();
    return answered.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready && answered.get();
}

bool waylandAnswers(const QString& socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    return socket.waitForConnected(timeoutMs);
}

constexpr int kTimeoutMs = 2000;

} // namespace

DisplayReach displayReach(const QStringList& qtArguments)
{
    QString platform = qtOption(qtArguments, u"-platform");
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString xDisplay = qtOption(qtArguments, u"-display");
    if (xDisplay.isEmpty())
        xDisplay = qEnvironmentVariable("DISPLAY");
    // Qt tries the platforms of a list ("xcb;wayland") in turn; without
    // one, Wayland in a Wayland session, then X.
    QStringList names = platform.split(u';', Qt::SkipEmptyParts);
    const bool chosen = !names.isEmpty();
    if (!chosen) {
        if (runsOnWayland(qtArguments))
            names << QStringLiteral("wayland");
        if (!xDisplay.isEmpty())
            names << QStringLiteral("xcb");
    }
    DisplayReach reach;
    for (const QString& name : names) {
        if (name.startsWith(u"wayland")) {
            const QString socket = waylandSocketPath();
            reach = {waylandAnswers(socket, kTimeoutMs) ? DisplayReach::Answers : DisplayReach::NoAnswer,
                     QStringLiteral("the Wayland compositor at %1").arg(socket)};
        } else if (name.startsWith(u"xcb")) {
            if (xDisplay.isEmpty())
                reach = {DisplayReach::NoAnswer, QStringLiteral("X11, with no display named")};
            else
                reach = {xAnswers(xDisplay, kTimeoutMs) ? DisplayReach::Answers : DisplayReach::NoAnswer,
                         QStringLiteral("the X display \"%1\"").arg(xDisplay)};
        } else {
            // Any other platform (offscreen, vnc, ...) is Qt's to start,
            // and Qt says so itself when it cannot.
            reach = {DisplayReach::Answers, name};
        }
        if (reach.state == DisplayReach::Answers)
            return reach;
    }
    return reach;
}

} // namespace platform
