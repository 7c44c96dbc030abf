// The message file store as the main screen uses it: listing the folder into
// `doclist_`, the timestamp of a save, and saving a confirmed text.

#include "MessageLibrary.h"

#include "platform/AlertView.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/controls/TextField.h"

#include <QDateTime>

#include <cmath>

namespace lumino {

MessageLibrary::MessageLibrary(Services services, Hooks hooks) : services_(services), hooks_(std::move(hooks))
{
}

MessageStore MessageLibrary::messageStore()
{
    if (!messageTexts_)
        messageTexts_ = std::make_shared<MessageTextCache>();
    return MessageStore(services_.files, services_.log, messageTexts_.get());
}

void MessageLibrary::logFileListCount()
{
    services_.log.write(platform::lcLibrary(), QStringLiteral("the fileList is %1").arg(quint16(doclist_.size())));
}

void MessageLibrary::updateDataInTable()
{
    doclist_ = messageStore().list();
    logFileListCount();
    if (outlets_.tableView)
        outlets_.tableView->reloadData();
}

QString MessageLibrary::currentDateandTime()
{
    // The run loop's clock, in the machine's local time zone.
    const auto msecs = qint64(std::floor(services_.runLoop.now() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool MessageLibrary::addStringToFileList(const QString& text, QString* error, MessageStore::Samples samples)
{
    MessageStore store = messageStore();
    const QString stamp = currentDateandTime();
    const bool saved =
        !store.save(text, stamp, samples, error).isEmpty();

    // A dump of the folder for diagnostics, built in one piece and logged
    // as one entry: with thousands of messages it is written at once. Only
    // the folder's own entries: a folder put inside it may hold any number
    // of files, none of them a message, and would swamp the log at every
    // save.
    const QStringList paths = services_.files.contentsOfDirectory(store.folder());
    qsizetype size = 3;
    for (const QString& path : paths)
        size += path.size() + 8;
    QString dump;
    dump.reserve(size);
    dump += u'(';
    for (qsizetype i = 0; i < paths.size(); ++i) {
        dump += QLatin1String("\n    \"");
        dump += paths[i];
        dump += u'"';
        if (i + 1 < paths.size())
            dump += u',';
    }
    dump += QLatin1String("\n)");
    services_.log.write(platform::lcLibrary(), dump);
    return saved;
}

QString MessageLibrary::saveConfirmedText(const QString& text, SaveFailureReport report)
{
    QString why;
    if (addStringToFileList(text, &why))
        return QString();
    if (report == SaveFailureReport::Caller)
        return why;
    // The line still takes the text; only the list will not have it.
    services_.alerts.show(new platform::AlertView(
        QStringLiteral("Message not saved"),
        QStringLiteral("The message was not saved: %1. The sign shows it, but it is not in the list of saved "
                       "messages and will not be there next time.")
            .arg(why),
        nullptr, QStringLiteral("OK"), {}));
    return why;
}

void MessageLibrary::addButtonPressed()
{
    if (!outlets_.TBDisplayed->text().isEmpty())
        saveConfirmedText(outlets_.TBDisplayed->text());
    if (outlets_.view)
        outlets_.view->endEditing(true);
}

} // namespace lumino
