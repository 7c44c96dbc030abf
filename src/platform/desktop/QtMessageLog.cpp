/*
 * Replaces Qt's message handler with one that formats each message by Qt's pattern and passes it
 * on with a prefix.
 */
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
    // Assembled whole first, so prefix, text and newline go out in one call.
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
