#include "QtMessageLog.h"

#include "platform/Log.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

namespace platform {

namespace {

// Qt Multimedia repeats its warnings at every play (with no sound server,
// "Failed to connect" at every beep): each of them is logged the first time
// only. Messages come from the audio thread too.
bool firstTime(const QMessageLogContext& context, const QString& message)
{
    if (!context.category || qstrncmp(context.category, "qt.multimedia", 13) != 0)
        return true;
    static QMutex mutex;
    static QSet<QString> seen;
    QMutexLocker lock(&mutex);
    const QString key = QString::fromLatin1(context.category) + u'\n' + message;
    if (seen.contains(key))
        return false;
    seen.insert(key);
    return true;
}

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
    if (!firstTime(context, message))
        return;
    const QString formatted = qFormatLogMessage(type, context, message);
    if (formatted.isEmpty())
        return; // the pattern leaves this kind of message out
    LogPriority priority = LogPriority::Info;
    switch (type) {
    case QtDebugMsg:
        priority = LogPriority::Debug;
        break;
    case QtInfoMsg:
        priority = LogPriority::Info;
        break;
    case QtWarningMsg:
        priority = LogPriority::Warning;
        break;
    case QtCriticalMsg:
        priority = LogPriority::Error;
        break;
    case QtFatalMsg:
        priority = LogPriority::Critical;
        break;
    }
    writeToStandardError(standardErrorEntry(priority, formatted));
}

} // namespace

void installQtMessageLog()
{
    qInstallMessageHandler(&writeMessage);
}

} // namespace platform
