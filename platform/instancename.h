#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// The name under which the launcher that serves `dataFolder` listens for other starts on the
// same folder (a local socket, a named pipe on Windows): the same for every spelling of one
// folder (links resolved, on Windows without regard to case), different for different
// folders, and short enough for the system's limits on such names wherever the folder lies.
QString instanceName(const QString& dataFolder);

// Where the launcher that serves a data folder is reached.
struct InstanceAddress
{
    // What the launcher listens on and later starts connect to: on POSIX a socket path in a
    // folder that only this user can make names in, on Windows the pipe name. Empty when there
    // is no such place: then the start runs without looking for other launchers.
    QString server;
    // The file through which starts on one folder take turns while they decide.
    QString lockFile;
    // Why `server` is empty, or what was passed over on the way; one line for the user.
    QString problem;
};
InstanceAddress instanceAddress(const QString& dataFolder);

// Whether the process at the other end of the connected local socket `socketDescriptor` (a
// QLocalSocket's) runs as this user: empty when it does, else why it does not, or why that
// could not be told. A request is handed to no one else. On Windows it is always empty: there
// the pipe's access list keeps other users out of the launcher's own pipe.
QString checkServerUser(qintptr socketDescriptor);

} // namespace platform
