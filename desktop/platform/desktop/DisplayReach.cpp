#include "DisplayReach.h"

#include "WaylandSeat.h"

#include <QLocalSocket>

#include <algorithm>

#include <xcb/xcb.h>

namespace platform {

namespace {

// The value of Qt's option `name` ("-platform", "-display") among
// `arguments`, as "-name value" or "-name=value", one dash or two.
QString qtOption(const QStringList& arguments, QStringView name)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QStringView a = arguments.at(i);
        if (a.startsWith(u"--"))
            a = a.mid(1);
        if (a == name && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (a.startsWith(name) && a.mid(name.size()).startsWith(u'='))
            return a.mid(name.size() + 1).toString();
    }
    return {};
}

bool xAnswers(const QString& name)
{
    const QByteArray display = name.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandAnswers(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    return socket.waitForConnected(2000);
}

DisplayReach asked(bool answers, const QString& what)
{
    return {answers ? DisplayReach::Answers : DisplayReach::NoAnswer, what};
}

} // namespace

DisplayReach displayReach(const QStringList& qtArguments)
{
    QString platform = qtOption(qtArguments, u"-platform");
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // "wayland;xcb": Qt tries each in turn.
    const QStringList names = platform.split(u';', Qt::SkipEmptyParts);
    const auto named = [&](QStringView kind) {
        return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.startsWith(kind); });
    };
    // Any other platform (offscreen, vnc, ...) is Qt's to start, and Qt
    // says so itself when it cannot.
    if (!names.isEmpty() && !named(u"wayland") && !named(u"xcb"))
        return {DisplayReach::Answers, platform};

    DisplayReach reach;
    if (runsOnWayland(qtArguments)) {
        const QString socket = waylandSocketPath();
        reach = asked(waylandAnswers(socket), QStringLiteral("the Wayland compositor at %1").arg(socket));
        if (reach.state == DisplayReach::Answers)
            return reach;
    }
    if (!names.isEmpty() && !named(u"xcb"))
        return reach;
    QString xDisplay = qtOption(qtArguments, u"-display");
    if (xDisplay.isEmpty())
        xDisplay = qEnvironmentVariable("DISPLAY");
    if (!xDisplay.isEmpty())
        return asked(xAnswers(xDisplay), QStringLiteral("the X display \"%1\"").arg(xDisplay));
    if (reach.state == DisplayReach::None && named(u"xcb"))
        return {DisplayReach::NoAnswer, QStringLiteral("X11, with no display named")};
    return reach;
}

} // namespace platform
