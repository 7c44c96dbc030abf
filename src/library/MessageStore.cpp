#include "MessageStore.h"

#include "platform/FileManager.h"
#include "platform/Log.h"

#include <QSet>
#include <QStringDecoder>

namespace lumino {

namespace {

const QString kExtension = QStringLiteral(".txt");

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

const MessageTextCache::Entry* MessageTextCache::find(const QString& name, const platform::FileStamp& stamp) const
{
    const auto it = entries_.constFind(name);
    if (it == entries_.constEnd() || !it->stamp.sameFileAs(stamp))
        return nullptr;
    return &*it;
}

void MessageTextCache::keepOnly(const QStringList& names)
{
    if (entries_.isEmpty())
        return;
    const QSet<QString> listed(names.begin(), names.end());
    for (auto it = entries_.begin(); it != entries_.end();)
        it = listed.contains(it.key()) ? std::next(it) : entries_.erase(it);
}

MessageStore::MessageStore(platform::FileManager& files, platform::Log& log, MessageTextCache* texts)
    : files_(files), log_(log), texts_(texts)
{
}

QString MessageStore::folder() const
{
    return files_.documentsDirectory();
}

QString MessageStore::pathOf(const QString& name) const
{
    return folder() + u'/' + name;
}

QStringList MessageStore::list() const
{
    QStringList names;
    // Only files: a folder named like a message is none, and is never offered
    // for deletion.
    for (const QString& name : files_.contentsOfDirectory(folder(), platform::FileManager::Entries::Files)) {
        // The extension is exactly "txt", after a non-empty base name.
        if (name.size() > kExtension.size() && name.endsWith(kExtension, Qt::CaseSensitive))
            names.append(name);
    }
    return names;
}

std::optional<QString> MessageStore::read(const QString& name) const
{
    return readBounded(name).text;
}

MessageStore::Read MessageStore::readBounded(const QString& name) const
{
    Read result;
    bool larger = false;
    std::optional<QByteArray> bytes = files_.contentsAtPath(pathOf(name), kMaximumFileBytes, &larger);
    if (!bytes)
        return result;
    result.readable = true;
    if (!larger) {
        result.text = decode(*bytes);
        return result;
    }
    // The bound may fall inside a character: its first bytes go.
    qsizetype end = bytes->size();
    for (qsizetype back = 1; back <= 3 && end - back >= 0; ++back) {
        const uchar c = uchar(bytes->at(end - back));
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const qsizetype length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if (length > back)
            end -= back; // the character begun here goes on past the bound
        break;
    }
    bytes->truncate(end);
    result.text = decode(*bytes);
    if (!result.text)
        return result;
    qsizetype units = std::min(result.text->size(), kMaximumTextLength);
    if (units > 0 && units < result.text->size() && result.text->at(units - 1).isHighSurrogate())
        --units;
    result.text->truncate(units);
    result.cut = true;
    if (!texts_ || texts_->firstCutOf(name))
        log_.write(platform::lcLibrary(),
                   QStringLiteral("the message file %1 is longer than a message (%2 characters); only its beginning "
                                  "is read")
                       .arg(name)
                       .arg(kMaximumTextLength));
    return result;
}

bool MessageStore::remove(const QString& name)
{
    if (files_.removeItem(pathOf(name)))
        return true;
    // A name that became a folder since the listing is left whole, as is any
    // file that cannot be removed.
    log_.write(platform::lcLibrary(), QStringLiteral("could not remove the message %1; it is left in the folder").arg(name));
    return false;
}

QString MessageStore::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> MessageStore::decode(const QByteArray& bytes)
{
    // A leading U+FEFF stays: it is part of the text that was saved, and
    // dropping it would make a saved message read back as another text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString MessageStore::freeNameFor(const QString& stamp) const
{
    QString name = stamp + kExtension;
    // '_' sorts after '.', so every later name of the second follows the first;
    // three digits keep them in order among themselves.
    for (int n = 2; files_.fileExists(pathOf(name)); ++n) {
        const QString counter = n <= 999 ? QString::number(n).rightJustified(3, u'0')
                                         : QStringLiteral("999_") + QString::number(n).rightJustified(9, u'0');
        name = stamp + u'_' + counter + kExtension;
    }
    return name;
}

MessageStore::Read MessageStore::readRemembered(const QString& name)
{
    if (!texts_)
        return readBounded(name);
    const QString path = pathOf(name);
    const std::optional<platform::FileStamp> before = files_.stampOf(path);
    if (!before) {
        texts_->forget(name);
        return readBounded(name);
    }
    if (const MessageTextCache::Entry* entry = texts_->find(name, *before))
        return {true, entry->text, entry->cut};
    texts_->forget(name);
    const Read read = readBounded(name);
    if (!read.readable)
        return read; // a read that failed may succeed next time
    // Remembered only when the file held still while it was read.
    const std::optional<platform::FileStamp> after = files_.stampOf(path);
    if (before->settled && after && after->sameFileAs(*before))
        texts_->remember(name, {*before, read.text, read.cut});
    return read;
}

void MessageStore::removeCopiesOf(const QString& text, const QString& keep)
{
    const QStringList names = list();
    if (texts_)
        texts_->keepOnly(names);
    // Strict UTF-8 gives each text one spelling, so a file of another size
    // cannot hold `text`: its size, from the file system, spares reading it
    // (the first save after start-up would otherwise read every file).
    const QByteArray bytes = text.toUtf8();
    const qint64 size = bytes.size();
    const QList<std::optional<qint64>> sizes = files_.sizesOf(folder(), names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name == keep)
            continue;
        if (sizes[i] && *sizes[i] != size)
            continue;
        if (size > kMaximumFileBytes) {
            // A text longer than a message (only this store's callers can
            // give one) is compared byte for byte, read no further than
            // the text itself.
            bool larger = false;
            const std::optional<QByteArray> saved = files_.contentsAtPath(pathOf(name), size, &larger);
            if (saved && !larger && *saved == bytes)
                remove(name);
            continue;
        }
        // A file that cannot be read or decoded is never a copy, nor is one
        // longer than a message, whatever its beginning.
        const Read saved = readRemembered(name);
        if (!saved.text || saved.cut || *saved.text != text)
            continue;
        // Removal rests on what the file holds now, never on a remembered text.
        if (texts_) {
            texts_->forget(name);
            const std::optional<QString> now = read(name);
            if (!now || *now != text)
                continue;
        }
        remove(name);
    }
}

QString MessageStore::save(const QString& text, const QString& stamp, Samples samples, QString* error)
{
    QString why;
    const QString message = trimmed(text);
    if (samples == Samples::Yes) {
        // The first sample holds the first run's own text, so copies go first
        // and the samples are written after them.
        removeCopiesOf(message, QString());
        QString written;
        for (const Sample& s : MessageStore::samples()) {
            const QString name = QString::fromLatin1(s.name) + kExtension;
            QString failure;
            if (files_.writeAtomically(pathOf(name), s.text.toUtf8(), &failure))
                written = name;
            else {
                why = failure;
                log_.write(platform::lcLibrary(), QStringLiteral("could not write the sample message %1: %2").arg(name, failure));
            }
        }
        if (error)
            *error = written.isEmpty() ? why : QString();
        return written;
    }

    const QString name = freeNameFor(stamp);
    if (!files_.writeAtomically(pathOf(name), message.toUtf8(), &why)) {
        // Nothing was removed yet: every earlier message is still there.
        log_.write(platform::lcLibrary(), QStringLiteral("could not save the message as %1 (%2); the saved messages are unchanged")
                       .arg(name, why));
        if (error)
            *error = QStringLiteral("%1 could not be written in the documents folder (%2)")
                         .arg(name, why.isEmpty() ? QStringLiteral("no reason given") : why);
        return QString();
    }
    if (error)
        error->clear();
    removeCopiesOf(message, name);
    return name;
}

const QList<MessageStore::Sample>& MessageStore::samples()
{
    static const QList<Sample> list{
        {"20131123-210400", QStringLiteral(u"I \u2764 Lumino")},
        {"20131123-210200", QStringLiteral(u"\U0001F388 Happy Birthday \U0001F382")},
        {"20131123-210100", QStringLiteral(u"Don't Disturb \U0001F479")},
        {"20131123-210500", QStringLiteral(u"Hello \U0001F603")},
        {"20131123-210000", QStringLiteral(u"\u26BE\uFE0F Let's Go Yankees \u261D\uFE0F")},
        {"20131123-200000", QStringLiteral(u"May I Kiss You? \U0001F48B")},
        {"20131122-200000", QStringLiteral(u"Merry Christmas \U0001F384")},
        {"20131122-210300", QStringLiteral(u"I \u2764\uFE0F Dogecoin \U0001F312\U0001F680")},
    };
    return list;
}

} // namespace lumino
