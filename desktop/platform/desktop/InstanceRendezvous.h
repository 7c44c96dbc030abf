#pragma once
// Where the sign of a data folder listens, written down in the data folder
// itself, so that a later start finds it whatever its own environment says
// ($XDG_RUNTIME_DIR set in a desktop session, unset under cron, ssh or sudo).
//
//   InstanceRendezvous::record(dataDir, channel.socketPath(), &error);   // the sign
//   const QString path = InstanceRendezvous::recordedPath(dataDir);      // a later start
//
// A recorded path is taken only when it is a socket of this user's in a
// folder of this user's that no one else can open (a path another user
// planted leads nowhere), named for this data folder (a copy of the folder
// does not lead to the original's sign).

#include <QString>

namespace platform {

class InstanceRendezvous {
public:
    // The file in the data folder that holds the socket's path.
    static QString filePath(const QString& dataDir);
    // Records `socketPath` (atomically, for the user only); false with
    // `error` set when it cannot be written.
    static bool record(const QString& dataDir, const QString& socketPath, QString* error);
    // The recorded path when it can be trusted (see above); empty otherwise.
    static QString recordedPath(const QString& dataDir);
};

} // namespace platform
