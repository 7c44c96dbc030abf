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

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Writes `data` to a temporary file beside `path` that then replaces it; on
// any failure (a full disk included) the target keeps its old content and
// `error` says why.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

class FileManager {
public:
    explicit FileManager(QString dataDirectory);
    virtual ~FileManager() = default;

    QString dataDirectory() const { return dataDir_; }
    // The app's documents folder: "Documents" in the data folder.
    QString documentsDirectory() const { return dataDir_ + QStringLiteral("/Documents"); }

    virtual bool fileExists(const QString& path) const;
    // Creates one directory (its parent must exist); true on success.
    virtual bool createDirectory(const QString& path);
    // Names of the entries directly inside `path`, in ascending order;
    // an empty list when the folder cannot be listed.
    virtual QStringList contentsOfDirectory(const QString& path) const;
    // Every path under `path`, recursively, relative to it, in ascending order.
    virtual QStringList subpathsOfDirectory(const QString& path) const;
    // The whole content of a regular file, or nothing when it cannot be read.
    virtual std::optional<QByteArray> contentsAtPath(const QString& path) const;
    // Writes to a temporary file in the same folder that then replaces the
    // target, so the target holds either its old or its new content.
    virtual bool writeAtomically(const QString& path, const QByteArray& data);
    virtual bool removeItem(const QString& path);

private:
    QString dataDir_;
};

} // namespace platform
