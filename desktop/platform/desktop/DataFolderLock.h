#pragma once
// The one sign of a data folder: a lock on a file in the folder, held for as
// long as the process runs, so that no two signs ever write one folder, in
// whatever environment each was started.
//
//   DataFolderLock lock;
//   switch (lock.tryLock(dataDir, &error)) {
//   case DataFolderLock::Result::Held: ...this start is the sign...
//   case DataFolderLock::Result::HeldByAnother: ...hand over, or say why not...
//   case DataFolderLock::Result::Failed: ...a folder that takes no lock...
//   }
//
// The lock is the kernel's (flock), so it goes with the process however that
// ends, a crash or SIGKILL included; the file stays, and is taken again by
// the next sign.

#include <QString>

namespace platform {

class DataFolderLock {
public:
    enum class Result { Held, HeldByAnother, Failed };

    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // The file in the data folder that carries the lock.
    static QString lockPath(const QString& dataDir);

    // Takes the lock without waiting. `error` says why for Failed.
    Result tryLock(const QString& dataDir, QString* error);
    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace platform
