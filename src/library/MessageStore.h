#pragma once
// The saved messages: one UTF-8 text file per message in the documents
// folder, named after the moment of the save ("yyyyMMdd-HHmmss.txt").
//
//   MessageStore store(files, log);
//   QStringList names = store.list();                 // ascending, ".txt" only
//   store.save(QStringLiteral(" Hi "), QStringLiteral("20131123-210400"));
//   std::optional<QString> text = store.read(names.last());
//
// The folder is the store: there is no index and nothing is cached, so every
// operation works on what the folder holds at that moment.
//
// Two decisions of this store protect what was saved before:
// - A save writes the new file first and removes earlier copies of the same
//   text only once the new file is safely on disk. A save that fails (full
//   disk, read-only folder) therefore leaves every earlier file in place.
// - A second save within the same second never replaces the first file: the
//   first file of a second takes "STAMP.txt", later ones "STAMP_002.txt",
//   "STAMP_003.txt" and so on, which sort after it and before the next second.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class FileManager;
class Log;
} // namespace platform

namespace lumino {

class MessageStore {
public:
    MessageStore(platform::FileManager& files, platform::Log& log);

    QString folder() const;
    QString pathOf(const QString& name) const;

    // Names (with ".txt") of the message files directly in the folder, in
    // the listing's ascending order; empty when the folder cannot be listed.
    QStringList list() const;

    // The decoded text of a message file; nothing when the file is missing,
    // cannot be read or is not valid UTF-8.
    std::optional<QString> read(const QString& name) const;

    // Removes one message file; false when it could not be removed.
    bool remove(const QString& name);

    enum class Samples { No, Yes };
    // Saves `text` trimmed (see `trimmed`) under the timestamp `stamp` and
    // removes every other file whose text equals the trimmed text. With
    // `Samples::Yes` (the first run) the copies are removed and the eight
    // sample messages are written instead of the text. Returns the name
    // written, or an empty string when nothing could be written.
    QString save(const QString& text, const QString& stamp, Samples samples = Samples::No);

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

    platform::FileManager& files_;
    platform::Log& log_;
};

} // namespace lumino
