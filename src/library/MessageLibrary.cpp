// The message file store as the main screen uses it: listing the folder into
// `doclist`, the timestamp of a save, and saving a confirmed text.

#include "MessageStore.h"

#include "mainscreen/ViewController.h"
#include "platform/AlertView.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"

#include <QDateTime>

#include <cmath>

namespace lumino {

MessageStore ViewController::messageStore()
{
    if (!messageTexts_)
        messageTexts_ = std::make_shared<MessageTextCache>();
    return MessageStore(platform_.files, platform_.log, messageTexts_.get());
}

void ViewController::logFileListCount()
{
    platform_.log.write(platform::lcLibrary(), QStringLiteral("the fileList is %1").arg(quint16(doclist.size())));
}

void ViewController::updateDataInTable()
{
    doclist = messageStore().list();
    logFileListCount();
    if (tableView)
        tableView->reloadData();
}

QString ViewController::currentDateandTime()
{
    // The run loop's clock, in the machine's local time zone.
    const auto msecs = qint64(std::floor(platform_.runLoop.now() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool ViewController::addStringToFileList(const QString& text, QString* error)
{
    MessageStore store = messageStore();
    const QString stamp = currentDateandTime();
    const bool saved =
        !store.save(text, stamp, firstrun ? MessageStore::Samples::Yes : MessageStore::Samples::No, error).isEmpty();

    // A dump of the folder for diagnostics, built in one piece and logged
    // as one entry: with thousands of messages it is written at once.
    const QStringList paths = platform_.files.subpathsOfDirectory(store.folder());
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
    platform_.log.write(platform::lcLibrary(), dump);
    return saved;
}

void ViewController::saveConfirmedText(const QString& text)
{
    unsavedReason.clear();
    QString why;
    if (addStringToFileList(text, &why))
        return;
    unsavedReason = why;
    if (saveFailureReport == SaveFailureReport::Caller)
        return;
    // The line still takes the text; only the list will not have it.
    platform_.alerts.show(new platform::AlertView(
        QStringLiteral("Message not saved"),
        QStringLiteral("The message was not saved: %1. The sign shows it, but it is not in the list of saved "
                       "messages and will not be there next time.")
            .arg(why),
        nullptr, QStringLiteral("OK"), {}));
}

} // namespace lumino
