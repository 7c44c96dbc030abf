/*
 * Keeps the path of an instance's socket in a small file in the data folder, so that another start
 * can find it. Reading checks the recorded text, the socket's name, the socket itself and its
 * folder in turn, and gives an empty string as soon as one fails.
 */
#include "InstanceRendezvous.h"

#include "platform/FileManager.h"
#include "platform/RegularFile.h"
#include "platform/desktop/LocalInstanceChannel.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// A socket path is short: the kernel takes no more than this.
constexpr qint64 kLongestPath = sizeof(sockaddr_un::sun_path);

// lstat does not follow a symbolic link, so a link to a folder fails. Mode 0700 passes, 0750 does
// not.
bool isOwnPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0;
}

} // namespace

QString InstanceRendezvous::filePath(const QString& dataDir)
{
    return dataDir + QStringLiteral("/lumino.socket");
}

bool InstanceRendezvous::record(const QString& dataDir, const QString& socketPath, QString* error)
{
    return writeFileAtomically(filePath(dataDir), QFile::encodeName(socketPath) + '\n', error);
}

QString InstanceRendezvous::recordedPath(const QString& dataDir)
{
    // The extra byte leaves room for the newline that record adds.
    const RegularFileRead in = readRegularFile(filePath(dataDir), kLongestPath + 1);
    if (in.status != RegularFileRead::Status::Read || in.larger)
        return QString();
    QByteArray native = in.bytes;
    while (native.endsWith('\n'))
        native.chop(1);
    // The size must stay below the limit because the path's closing zero needs a place too: of 108
    // bytes on Linux, 107 are left.
    if (native.isEmpty() || !native.startsWith('/') || native.contains('\n') || native.contains('\0')
        || native.size() >= kLongestPath)
        return QString();
    // A copy of the data folder holds the record of the original's sign:
    // the socket's name says which data folder it serves.
    if (QFileInfo(QFile::decodeName(native)).fileName() != LocalInstanceChannel::socketNameFor(dataDir))
        return QString();
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return QString();
    // A socket directly under the root leaves an empty folder name and is refused.
    const QByteArray folder = native.left(native.lastIndexOf('/'));
    if (folder.isEmpty() || !isOwnPrivateFolder(folder))
        return QString();
    return QFile::decodeName(native);
}

} // namespace platform
