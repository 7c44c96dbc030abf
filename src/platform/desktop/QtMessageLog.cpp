#include "QtMessageLog.h"

#include "platform/Log.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

namespace platform {

namespace {

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt gives up on a window system it cannot start (`-platform NAME` that
    // does not exist, `-display :N` that cannot be reached) by aborting. Its
    // reasons came just before, as warnings; this is a bad option or a
    // missing display, said as such, and the exit status of bad options.
    if (type == QtFatalMsg && message.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        writeToStandardError(QByteArrayLiteral(
            "lumino: the window system cannot be started (see above): check -platform and -display, "
            "or DISPLAY and WAYLAND_DISPLAY\n"));
        ::_exit(2);
    }
    const QString formatted = qFormatLogMessage(type, context, message);
    if (formatted.isEmpty())
        return; // the pattern leaves this kind of message out
    QByteArray entry = QByteArrayLiteral("lumino: ");
    entry.append(formatted.toUtf8());
    entry.append('\n');
    writeToStandardError(entry);
}

} // namespace

void installQtMessageLog()
{
    qInstallMessageHandler(&writeMessage);
}

} // namespace platform
