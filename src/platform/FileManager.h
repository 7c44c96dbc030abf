#pragma once
// File operations on the app's data folder.
//
//   FileManager files(dataDir);
//   files.createDirectory(files.documentsDirectory());
//   files.writeAtomically(files.documentsDirectory() + "/a.txt", bytes);
//   QStringList names = files.contentsOfDirectory(files.documentsDirectory());
//
// Every operation is virtual so tests can inject faults (a full disk, a
// folder that cannot be listed) underneath the app's code.
//
// What this layer makes, only its owner may read: folders are created 0700
// and new files 0600 (umask permitting less), since saved messages and
// settings are private to the user. Nothing here ever removes a folder's
// content: removal takes one file or one link at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace platform {

// What the file system says about one file, to tell whether it changed since
// it was last read.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;     // last change of the content
    qint64 changedNs = 0;      // last change of the content or of the metadata
    quint64 inode = 0;         // a file replaced by another gets another one
    quint64 device = 0;
    // True when the file was last changed (content or metadata) long enough
    // ago that any change now gives it a new change time. A file changed
    // within the file system clock's current tick could change again and
    // keep its stamp, so only settled stamps may vouch for a content.
    bool settled = false;

    bool sameFileAs(const FileStamp& other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs
            && inode == other.inode && device == other.device;
    }
};

// Writes `data` to a temporary file beside `path` that then replaces it; on
// any failure (a full disk included) the target keeps its old content and
// `error` says why. A new file is readable by its owner only; a file that
// is replaced keeps its mode.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Whose a data folder is, which decides what start-up may do to its mode.
enum class FolderOwner {
    Lumino, // the platform's per-user location: Lumino's own
    User,   // a folder the user named (--data-dir): its mode is the user's choice
};

// Makes sure the data folder `path` exists: creates it (and any missing
// parent) with the folder readable by its owner only. A folder of Lumino's
// own that others can read or enter is made 0700, and `note` says so; a
// folder the user named keeps its mode. False, with the reason in `error`,
// when the folder cannot be made.
bool prepareDataFolder(const QString& path, FolderOwner owner, QString* error, QString* note);

class FileManager {
public:
    explicit FileManager(QString dataDirectory);
    virtual ~FileManager() = default;

    QString dataDirectory() const { return dataDir_; }
    // The app's documents folder: "Documents" in the data folder.
    QString documentsDirectory() const { return dataDir_ + QStringLiteral("/Documents"); }

    virtual bool fileExists(const QString& path) const;
    // Creates one directory (its parent must exist), for its owner only;
    // true on success.
    virtual bool createDirectory(const QString& path);

    enum class Entries {
        All,
        // Regular files, and links that lead to no folder (a dangling link
        // included, so that it can be removed). Folders, links to folders,
        // sockets, pipes and devices are left out.
        Files,
    };
    // Names of the entries directly inside `path`, in ascending order;
    // an empty list when the folder cannot be listed.
    virtual QStringList contentsOfDirectory(const QString& path, Entries which = Entries::All) const;
    // Every path under `path`, recursively, relative to it, in ascending order.
    virtual QStringList subpathsOfDirectory(const QString& path) const;
    // At most `limit` bytes of a regular file (`larger`, when given, says
    // whether it holds more), or nothing when it cannot be read. A pipe or a
    // device is never read, and nothing beyond the bound is.
    virtual std::optional<QByteArray> contentsAtPath(const QString& path, qint64 limit, bool* larger = nullptr) const;
    // The whole content of a regular file, or nothing when it cannot be read.
    std::optional<QByteArray> contentsAtPath(const QString& path) const
    {
        return contentsAtPath(path, kWholeFile);
    }
    static constexpr qint64 kWholeFile = std::numeric_limits<qint64>::max() - 1;
    // Writes to a temporary file in the same folder that then replaces the
    // target, so the target holds either its old or its new content. On
    // failure `error`, when given, says why (a full disk, a read-only folder).
    virtual bool writeAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
    // The stamp of a regular file (symbolic links followed); nothing when
    // there is none at `path`.
    virtual std::optional<FileStamp> stampOf(const QString& path) const;
    // The size of each of `names` inside `folder`, as `stampOf` gives it
    // (links followed; nothing for what is no regular file), in their order.
    // A long list is looked up by a few threads at once: each look-up waits
    // on the kernel, not on the others.
    virtual QList<std::optional<qint64>> sizesOf(const QString& folder, const QStringList& names) const;
    // The file system clock's now, in nanoseconds since the epoch.
    virtual qint64 fileSystemNowNs() const;
    // Removes a file, or a link (never what it leads to). A folder is never
    // removed, empty or not: false, and it is left as it was.
    virtual bool removeItem(const QString& path);

private:
    QString dataDir_;
};

} // namespace platform
