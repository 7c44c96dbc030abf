#include "SessionBus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An address of no transport: libdbus refuses it without trying anything.
constexpr char kNoSessionBus[] = "disabled:";
// A bus answers in milliseconds; one started by its socket as the session
// comes up, on a busy machine, within a few seconds.
constexpr int kTimeoutMs = 10000;

QString runtimeBusSocket(const QProcessEnvironment& environment)
{
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty())
        return QString();
    const QString path = runtime + QStringLiteral("/bus");
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return QString();
    return path;
}

// A D-Bus address value: "%2f" and the like stand for bytes.
QString unescape(const QString& value)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()));
}

} // namespace

bool namesSessionBus(const QProcessEnvironment& environment)
{
    const QString address = environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!address.isEmpty())
        return address != QLatin1String(kNoSessionBus);
    return !runtimeBusSocket(environment).isEmpty();
}

bool sessionBusAnswers(const QString& address, int timeoutMs)
{
    const QString first = address.section(QLatin1Char(';'), 0, 0);
    if (!first.startsWith(QLatin1String("unix:")))
        return true;
    QString path;
    bool abstract = false;
    for (const QString& pair : first.mid(5).split(QLatin1Char(','))) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = unescape(pair.section(QLatin1Char('='), 1));
        if (key == QLatin1String("path")) {
            path = value;
        } else if (key == QLatin1String("abstract")) {
            path = value;
            abstract = true;
        }
    }
    if (path.isEmpty())
        return true;

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return socket.error() != QLocalSocket::SocketTimeoutError;
    // The first line of authentication; any bus answers it at once (OK,
    // REJECTED or ERROR alike).
    const QByteArray uid = QByteArray::number(::getuid()).toHex();
    socket.write(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n");
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    const bool answered = socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(deadline.remainingTime()));
    socket.abort();
    return answered;
}

SessionBusCheck keepFromWaitingOnSessionBus()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    SessionBusCheck check;
    if (namesSessionBus(environment)) {
        check.address = environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (check.address.isEmpty())
            check.address = QStringLiteral("unix:path=") + runtimeBusSocket(environment);
        check.answers = sessionBusAnswers(check.address, kTimeoutMs);
        if (check.answers)
            return check;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus);
    return check;
}

} // namespace platform
