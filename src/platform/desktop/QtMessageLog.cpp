#include "QtMessageLog.h"

#include "platform/Log.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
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
