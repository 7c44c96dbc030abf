#pragma once
// The saved messages: one UTF-8 text file per message in the documents
// folder, named after the moment of the save ("yyyyMMdd-HHmmss.txt").
//
//   MessageStore store(files, log);
//   QStringList names = store.list();                 // ascending, ".txt" only
//   store.save(QStringLiteral(" Hi "), QStringLiteral("20131123-210400"));
//   std::optional<QString> text = store.read(names.last());
//
// The folder is the store: there is no index file, so every operation works
// on what the folder holds at that moment. A save has to compare the new text
// with every saved message; given a MessageTextCache, it reads only the files
// that changed since it last read them (see MessageTextCache).
//
// Two decisions of this store protect what was saved before:
// - A save writes the new file first and removes earlier copies of the same
//   text only once the new file is safely on disk. A save that fails (full
//   disk, read-only folder) therefore leaves every earlier file in place.
// - A second save within the same second never replaces the first file: the
//   first file of a second takes "STAMP.txt", later ones "STAMP_002.txt",
//   "STAMP_003.txt" and so on, which sort after it and before the next second.

#include "platform/FileManager.h"
#include "platform/SettingsStore.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class FileManager;
class Log;
} // namespace platform

namespace lumino {

// The decoded text of each message file, remembered by name together with
// the file's stamp (size, modification and change times, inode). An entry
// serves only while the file's stamp is unchanged, and only files whose
// content was last changed a while ago are remembered, so a file changed in
// the same tick of the file system's clock is always read again. The store
// never removes a file on the word of this cache alone: a file the cache
// names as a copy is read again first.
class MessageTextCache {
public:
    struct Entry {
        platform::FileStamp stamp;
        std::optional<QString> text; // nothing: not valid UTF-8
        bool cut = false;            // the file holds more than a message
    };
    const Entry* find(const QString& name, const platform::FileStamp& stamp) const;
    void remember(const QString& name, Entry entry) { entries_.insert(name, std::move(entry)); }
    void forget(const QString& name) { entries_.remove(name); }
    // Drops the entries of files that are no longer listed.
    void keepOnly(const QStringList& names);
    qsizetype size() const { return entries_.size(); }
    // True the first time it is asked about `name`: a file longer than a
    // message is logged once, not at every read.
    bool firstCutOf(const QString& name)
    {
        if (cutLogged_.contains(name))
            return false;
        cutLogged_.insert(name);
        return true;
    }

private:
    QHash<QString, Entry> entries_;
    QSet<QString> cutLogged_;
};

class MessageStore {
public:
    // `texts`, when given, must outlive the store; it may be shared by the
    // stores made over the same folder one after the other.
    MessageStore(platform::FileManager& files, platform::Log& log, MessageTextCache* texts = nullptr);

    QString folder() const;
    QString pathOf(const QString& name) const;

    // Names (with ".txt") of the message files directly in the folder, in
    // the listing's ascending order; empty when the folder cannot be listed.
    // Folders (and links to folders) are no messages and are left out.
    QStringList list() const;

    // The decoded text of a message file; nothing when the file is missing,
    // cannot be read or is not valid UTF-8. A file longer than a message
    // (a text of kMaximumTextLength code units) is read only that far: its
    // text is its beginning, and the log says so once per file.
    std::optional<QString> read(const QString& name) const;

    // The longest text a message holds, in UTF-16 code units, and the most
    // UTF-8 bytes such a text takes (three per code unit at most).
    static constexpr qsizetype kMaximumTextLength = platform::SettingsStore::kMaximumTextLength;
    static constexpr qint64 kMaximumFileBytes = 3 * kMaximumTextLength;

    // Removes one message file (a link: the link only); false, and a line
    // in the log, when it could not be removed. A folder is never removed.
    bool remove(const QString& name);

    enum class Samples { No, Yes };
    // Saves `text` trimmed (see `trimmed`) under the timestamp `stamp` and
    // removes every other file whose text equals the trimmed text. With
    // `Samples::Yes` (the first run) the copies are removed and the eight
    // sample messages are written instead of the text. Returns the name
    // written, or an empty string when nothing could be written; `error`,
    // when given, then says why (and is emptied after a save that worked).
    QString save(const QString& text, const QString& stamp, Samples samples = Samples::No,
                 QString* error = nullptr);

    // Removes the space separators (Unicode category Zs) and tabs at both
    // ends; line breaks stay.
    static QString trimmed(const QString& text);
    // Strict UTF-8 decoding, code unit for code unit (a leading byte order
    // mark included), so every saved text reads back as itself; nothing when
    // the bytes are not valid UTF-8.
    static std::optional<QString> decode(const QByteArray& bytes);

    // A name that is free in the folder: "STAMP.txt", or the first free
    // "STAMP_NNN.txt" from 002 on.
    QString freeNameFor(const QString& stamp) const;

    struct Sample {
        const char* name;
        QString text;
    };
    // The sample messages of the first run, in the order they are written.
    static const QList<Sample>& samples();

private:
    void removeCopiesOf(const QString& text, const QString& keep);
    struct Read {
        bool readable = false;       // false: missing, or could not be read
        std::optional<QString> text; // nothing: not valid UTF-8
        bool cut = false;            // the file holds more than a message
    };
    // The text of a message file, read no further than a message.
    Read readBounded(const QString& name) const;
    // `readBounded`, answered from the cache where the file has not changed.
    Read readRemembered(const QString& name);

    platform::FileManager& files_;
    platform::Log& log_;
    MessageTextCache* texts_;
};

} // namespace lumino
