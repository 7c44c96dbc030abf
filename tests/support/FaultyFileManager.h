#pragma once
// A file manager that fails on request, for the store's bad days: a full
// disk (every write fails and leaves the target as it was), a folder that
// cannot be listed or created, files that cannot be read or removed.
//
//   FaultyFileManager& files = installFaultyFileManager(screen.platform);
//   files.failWrites = true;          // before screen.load()

#include "TestPlatform.h"

#include "platform/FileManager.h"

class FaultyFileManager final : public platform::FileManager {
public:
    using platform::FileManager::FileManager;

    bool failWrites = false;
    bool failListing = false;
    bool failReads = false;
    bool failRemovals = false;
    bool failDirectoryCreation = false;
    int writesAttempted = 0;

    bool createDirectory(const QString& path) override
    {
        return failDirectoryCreation ? false : platform::FileManager::createDirectory(path);
    }

    QStringList contentsOfDirectory(const QString& path, Entries which = Entries::All) const override
    {
        return failListing ? QStringList() : platform::FileManager::contentsOfDirectory(path, which);
    }
    using platform::FileManager::contentsAtPath;
    std::optional<QByteArray> contentsAtPath(const QString& path, qint64 limit, bool* larger) const override
    {
        return failReads ? std::nullopt : platform::FileManager::contentsAtPath(path, limit, larger);
    }
    bool writeAtomically(const QString& path, const QByteArray& data, QString* error = nullptr) override
    {
        ++writesAttempted;
        if (failWrites) {
            if (error)
                *error = QStringLiteral("No space left on device");
            return false;
        }
        return platform::FileManager::writeAtomically(path, data, error);
    }
    bool removeItem(const QString& path) override
    {
        return failRemovals ? false : platform::FileManager::removeItem(path);
    }
};

// Puts a FaultyFileManager on the test platform's data folder in place of
// the plain one. Call before anything holds the platform's services.
inline FaultyFileManager& installFaultyFileManager(TestPlatform& p)
{
    auto files = std::make_unique<FaultyFileManager>(p.dataDir());
    FaultyFileManager& result = *files;
    p.files = std::move(files);
    p.rebuildServices();
    return result;
}
