/*
 * Decides from the arguments and environment whether Qt will run on Wayland and, if so, asks the
 * compositor for its globals by speaking the wire protocol directly on a local socket. The seat
 * and activation checks both search the one list that query returns. Nothing is cached: each query
 * opens its own connection and blocks the caller until it is answered or gives up.
 */
#include "WaylandSeat.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <algorithm>

#include <cstring>

namespace platform {

namespace {

// The Wayland wire format: each message is the object's id, then its size
// (header included) in the high half and its opcode in the low half, then
// the arguments, each a 32-bit word or a length-prefixed padded string.
void put(QByteArray& out, quint32 word)
{
    out.append(reinterpret_cast<const char*>(&word), sizeof word);
}

quint32 wordAt(const QByteArray& in, qsizetype at)
{
    // Copied, since `at` need not be aligned; the caller makes sure four bytes are there.
    quint32 word = 0;
    std::memcpy(&word, in.constData() + at, sizeof word);
    return word;
}

// The protocol fixes the display's id at 1; the client picks the others, in the order its requests
// create them.
constexpr quint32 kDisplay = 1, kRegistry = 2, kCallback = 3;

} // namespace

bool runsOnWayland(const QStringList& qtArguments)
{
    for (qsizetype i = 0; i < qtArguments.size(); ++i) {
        const QString& a = qtArguments.at(i);
        QString name;
        // Qt reads "-platform NAME" only, never "-platform=NAME".
        if ((a == u"-platform" || a == u"--platform") && i + 1 < qtArguments.size())
            name = qtArguments.at(i + 1);
        // The prefix also matches variants such as "wayland-egl"; an empty name settles nothing.
        if (!name.isEmpty())
            return name.startsWith(u"wayland");
    }
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen.startsWith(u"wayland");
    // Qt's own choice without one: Wayland in a Wayland session.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" || qEnvironmentVariableIsEmpty("DISPLAY"));
}

std::optional<bool> waylandHasSeat(const QString& socketPath, int timeoutMs)
{
    const std::optional<QStringList> globals = waylandGlobals(socketPath, timeoutMs);
    if (!globals)
        return std::nullopt;
    return globals->contains(QStringLiteral("wl_seat"));
}

QString waylandSocketPath()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (!QDir::isAbsolutePath(display))
        display = qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + display;
    return display;
}

FrontRequest frontRequestHere()
{
    if (!runsOnWayland({}))
        return FrontRequest::Brought;
    // A compositor that could not be asked counts as not offering activation.
    const std::optional<QStringList> globals = waylandGlobals(waylandSocketPath());
    return globals && globals->contains(QStringLiteral("xdg_activation_v1")) ? FrontRequest::Asked
                                                                              : FrontRequest::NotOffered;
}

std::optional<QStringList> waylandGlobals(const QString& socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    QByteArray request;
    put(request, kDisplay);
    // Twelve bytes: the 8-byte header and one new id.
    put(request, (12u << 16) | 1u); // wl_display.get_registry(new id)
    put(request, kRegistry);
    put(request, kDisplay);
    put(request, (12u << 16) | 0u); // wl_display.sync(new id): done after every global
    put(request, kCallback);
    socket.write(request);
    socket.flush();

    // Started after connecting, which has its own `timeoutMs`, so a call can take nearly twice
    // that.
    QElapsedTimer clock;
    clock.start();
    QByteArray in;
    QStringList globals;
    while (clock.elapsed() < timeoutMs) {
        // One read may bring several messages or part of one; only whole ones are consumed.
        while (in.size() >= 8) {
            const quint32 object = wordAt(in, 0);
            const quint32 sizeAndOpcode = wordAt(in, 4);
            const qsizetype size = qsizetype(sizeAndOpcode >> 16);
            const quint32 opcode = sizeAndOpcode & 0xffffu;
            // A size of 0 would remove nothing below and loop forever.
            if (size < 8)
                return std::nullopt; // not the protocol we speak
            if (in.size() < size)
                break;
            if (object == kRegistry && opcode == 0 && size >= 16) { // wl_registry.global(name, interface, version)
                // The length counts the closing NUL: "wl_seat" has 8, of which 7 are kept, in a
                // message of 16 + 8 + 4 = 28 bytes.
                const quint32 length = wordAt(in, 12);
                if (qsizetype(length) <= size - 16 && length > 0)
                    globals.append(QString::fromLatin1(in.constData() + 16, qsizetype(length) - 1));
            } else if (object == kCallback && opcode == 0) { // wl_callback.done
                return globals;
            } else if (object == kDisplay && opcode == 0) { // wl_display.error
                return std::nullopt;
            }
            in.remove(0, size);
        }
        // At least 1 ms, as a negative wait would never time out.
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed()))))
            break;
        in += socket.readAll();
    }
    // A list cut short is dropped, so a missing name means not offered.
    return std::nullopt;
}

bool avoidSeatlessTextInput(const QStringList& qtArguments)
{
    if (!qEnvironmentVariableIsEmpty("QT_IM_MODULE") || !runsOnWayland(qtArguments))
        return false;
    // An unknown answer (nullopt) also differs from false, so only a confirmed lack of a seat goes
    // on.
    if (waylandHasSeat(waylandSocketPath()) != false)
        return false;
    // Changes the whole process's environment, so a second call finds the variable set and returns
    // false.
    qputenv("QT_IM_MODULE", "none");
    return true;
}

} // namespace platform
