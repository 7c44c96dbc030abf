#include "FileManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace platform {

FileManager::FileManager(QString dataDirectory) : dataDir_(std::move(dataDirectory)) {}

bool FileManager::fileExists(const QString& path) const
{
    return QFileInfo::exists(path);
}

bool FileManager::createDirectory(const QString& path)
{
    return QDir().mkdir(path);
}

namespace {

// The names directly inside `path` (without "." and ".."), unsorted, and
// for each whether it is a directory (a symbolic link never counts as one).
// False when the folder cannot be read.
bool readNames(const QString& path, QList<std::pair<QString, bool>>* entries)
{
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat info {};
            isDir = ::fstatat(::dirfd(dir), e->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        entries->append({QFile::decodeName(e->d_name), isDir});
    }
    ::closedir(dir);
    return true;
}

void collectSubpaths(const QString& path, const QString& prefix, QStringList* result)
{
    QList<std::pair<QString, bool>> entries;
    if (!readNames(path, &entries))
        return;
    for (const auto& [name, isDir] : std::as_const(entries)) {
        result->append(prefix + name);
        if (isDir)
            collectSubpaths(path + u'/' + name, prefix + name + u'/', result);
    }
}

} // namespace

// Straight from the directory, names only: looking up every entry's details,
// as QDir does before sorting, costs more than the listing in a large folder.
QStringList FileManager::contentsOfDirectory(const QString& path) const
{
    QList<std::pair<QString, bool>> entries;
    if (!readNames(path, &entries))
        return {};
    QStringList names;
    names.reserve(entries.size());
    for (const auto& entry : std::as_const(entries))
        names.append(entry.first);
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

std::optional<QByteArray> FileManager::contentsAtPath(const QString& path) const
{
    QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows here and not in a flush whose
    // failure the commit would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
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

qint64 FileManager::fileSystemNowNs() const
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool FileManager::removeItem(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace platform
