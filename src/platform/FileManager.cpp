#include "FileManager.h"

#include "RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

FileManager::FileManager(QString dataDirectory) : dataDir_(std::move(dataDirectory)) {}

bool FileManager::fileExists(const QString& path) const
{
    return QFileInfo::exists(path);
}

bool FileManager::createDirectory(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

namespace {

// What a directory entry is itself (a link is a link, whatever it leads to).
enum class EntryType { Folder, File, Link, Other };

struct Entry {
    QString name;
    EntryType type;
};

EntryType typeOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryType::Folder;
    if (S_ISREG(mode))
        return EntryType::File;
    if (S_ISLNK(mode))
        return EntryType::Link;
    return EntryType::Other;
}

// The entries directly inside `path` (without "." and ".."), unsorted.
// False when the folder cannot be read.
bool readEntries(const QString& path, QList<Entry>* entries)
{
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        EntryType type = EntryType::Other;
        switch (e->d_type) {
        case DT_DIR: type = EntryType::Folder; break;
        case DT_REG: type = EntryType::File; break;
        case DT_LNK: type = EntryType::Link; break;
        case DT_UNKNOWN: {
            struct stat info {};
            if (::fstatat(::dirfd(dir), e->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = typeOf(info.st_mode);
            break;
        }
        default: break;
        }
        entries->append({QFile::decodeName(e->d_name), type});
    }
    ::closedir(dir);
    return true;
}

// A link counts as a file unless it leads to a folder or to something that
// is neither; one that leads nowhere is a file, so that it can be removed.
bool linkCountsAsFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return S_ISREG(info.st_mode);
}

void collectSubpaths(const QString& path, const QString& prefix, QStringList* result)
{
    QList<Entry> entries;
    if (!readEntries(path, &entries))
        return;
    for (const Entry& entry : std::as_const(entries)) {
        result->append(prefix + entry.name);
        // Links are not followed: the dump covers the folder's own tree.
        if (entry.type == EntryType::Folder)
            collectSubpaths(path + u'/' + entry.name, prefix + entry.name + u'/', result);
    }
}

} // namespace

// Straight from the directory, names only: looking up every entry's details,
// as QDir does before sorting, costs more than the listing in a large folder.
// Only links are looked up, and only when files are asked for.
QStringList FileManager::contentsOfDirectory(const QString& path, Entries which) const
{
    QList<Entry> entries;
    if (!readEntries(path, &entries))
        return {};
    QStringList names;
    names.reserve(entries.size());
    for (const Entry& entry : std::as_const(entries)) {
        if (which == Entries::Files) {
            const bool isFile = entry.type == EntryType::File
                || (entry.type == EntryType::Link && linkCountsAsFile(path + u'/' + entry.name));
            if (!isFile)
                continue;
        }
        names.append(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QStringList FileManager::subpathsOfDirectory(const QString& path) const
{
    QStringList result;
    collectSubpaths(path, QString(), &result);
    std::sort(result.begin(), result.end());
    return result;
}

std::optional<QByteArray> FileManager::contentsAtPath(const QString& path, qint64 limit, bool* larger) const
{
    RegularFileRead in = readRegularFile(path, limit);
    if (in.status != RegularFileRead::Status::Read)
        return std::nullopt;
    if (larger)
        *larger = in.larger;
    return std::move(in.bytes);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    const bool isNew = !QFileInfo::exists(path);
    // Unbuffered, so a short write shows here and not in a flush whose
    // failure the commit would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The temporary file takes the umask's mode; a file replaced keeps its
    // own, which the save file copies.
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            file.commit();
            return false;
        }
        written += n;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool FileManager::writeAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(path, data, error);
}

std::optional<FileStamp> FileManager::stampOf(const QString& path) const
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    FileStamp stamp;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = ns(info.st_mtim);
    stamp.changedNs = ns(info.st_ctim);
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    // File times come from the kernel's coarse clock; two seconds is far
    // beyond its tick (and beyond the two-second times of some file systems).
    const qint64 lastChange = std::max(stamp.modifiedNs, stamp.changedNs);
    stamp.settled = fileSystemNowNs() - lastChange > qint64(2) * 1000000000;
    return stamp;
}

QList<std::optional<qint64>> FileManager::sizesOf(const QString& folder, const QStringList& names) const
{
    QList<std::optional<qint64>> sizes(names.size());
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return sizes;
    std::optional<qint64>* const out = sizes.data(); // detached here, before any thread writes
    const auto lookUp = [dir, out, &names](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            struct stat info {};
            if (::fstatat(dir, QFile::encodeName(names[i]).constData(), &info, 0) == 0 && S_ISREG(info.st_mode))
                out[i] = qint64(info.st_size);
        }
    };
    // Below a few thousand names a thread costs more than it saves.
    constexpr qsizetype kNamesPerThread = 2048;
    const qsizetype threads = std::clamp<qsizetype>(names.size() / kNamesPerThread, 1,
                                                    std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<std::thread> helpers;
    const qsizetype share = (names.size() + threads - 1) / threads;
    for (qsizetype t = 1; t < threads; ++t) {
        const qsizetype begin = t * share;
        const qsizetype end = std::min(names.size(), (t + 1) * share);
        try {
            helpers.emplace_back(lookUp, begin, end);
        } catch (const std::system_error&) {
            lookUp(begin, end); // no thread to be had: this one does it
        }
    }
    lookUp(0, std::min(names.size(), share));
    for (std::thread& helper : helpers)
        helper.join();
    ::close(dir);
    return sizes;
}

qint64 FileManager::fileSystemNowNs() const
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool FileManager::removeItem(const QString& path)
{
    // unlink(2) takes a file or a link and refuses a folder: whatever the
    // path turned into since it was listed, no folder's content goes with it.
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

} // namespace platform

namespace platform {

bool prepareDataFolder(const QString& path, FolderOwner owner, QString* error, QString* note)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            *error = QStringLiteral("%1 is not a folder").arg(path);
            return false;
        }
        if (owner == FolderOwner::Lumino && (info.st_mode & 0077) != 0) {
            // A folder that cannot be made private still holds the user's
            // messages: start, and say so.
            const int failure = ::chmod(native.constData(), 0700) == 0 ? 0 : errno;
            *note = failure == 0
                ? QStringLiteral("the data folder %1 could be read by other users; it is now private (mode 0700)")
                      .arg(path)
                : QStringLiteral("the data folder %1 can be read by other users and cannot be made private: %2")
                      .arg(path, qt_error_string(failure));
        }
        return true;
    }
    // Parents as the user's umask makes them: they are not Lumino's.
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("cannot create the folder %1").arg(parent);
        return false;
    }
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        const int failure = errno;
        *error = QStringLiteral("cannot create the data folder %1: %2").arg(path, qt_error_string(failure));
        return false;
    }
    return true;
}

} // namespace platform
