#pragma once
// Reading a small file of the data folder that anyone with access to the
// folder could have replaced by something else: a pipe (whose open and read
// would wait for a writer for ever), a device (an endless source of bytes),
// a folder. Only a regular file is read, and only up to a bound.
//
//   const RegularFileRead in = readRegularFile(path, 64 * 1024);
//   if (in.status == RegularFileRead::Status::Read && !in.larger) use(in.bytes);
//
// The file is opened without waiting (O_NONBLOCK), so a pipe with no writer
// cannot hold the caller, and what was opened is checked to be a regular
// file (fstat on the open file, so a swap after a look at the path changes
// nothing).

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

struct RegularFileRead {
    enum class Status {
        Read,       // `bytes` holds the file's first bytes, see `larger`
        Missing,    // nothing at the path (a dangling link included)
        NotRegular, // a folder, a pipe, a socket or a device
        Failed,     // it could not be opened or read; `error` says why
    };
    Status status = Status::Failed;
    // At most `limit` bytes of the file.
    QByteArray bytes;
    // True when the file holds more than `limit` bytes.
    bool larger = false;
    // The opened file's mode bits, for a check of who may read it.
    mode_t mode = 0;
    QString error;
};

// Reads at most `limit` bytes of the regular file at `path` (links
// followed), never blocking on what is not a regular file.
RegularFileRead readRegularFile(const QString& path, qint64 limit);

} // namespace platform
