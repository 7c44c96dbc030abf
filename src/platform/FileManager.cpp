#include "FileManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QStringList FileManager::contentsOfDirectory(const QString& path) const
{
    QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name);
}

QStringList FileManager::subpathsOfDirectory(const QString& path) const
{
    QStringList result;
    const QDir base(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(base.relativeFilePath(it.next()));
    result.sort();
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

bool FileManager::writeAtomically(const QString& path, const QByteArray& data)
{
    return writeFileAtomically(path, data);
}

bool FileManager::removeItem(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace platform
