/*
 * Derives the launcher's socket and lock paths from one per-folder name, and checks which user
 * serves a connected socket by asking the kernel for its peer's user ID.
 */
#include "instancename.h"

#include "socketfolder.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

InstanceAddress instanceAddress(const QString& dataFolder)
{
    const SocketFolder folder =
        socketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    // Without a usable folder, server and lock file both stay empty and only the problem is passed
    // on.
    if (folder.path.isEmpty())
        return {{}, {}, folder.problem};
    const QString server = QDir(folder.path).filePath(instanceName(dataFolder));
    // The problem may be set even beside a valid path.
    return {server, server + QStringLiteral(".lock"), folder.problem};
}

QString checkServerUser(qintptr socketDescriptor)
{
    const int fd = int(socketDescriptor);
    uid_t peer = 0;
#ifdef SO_PEERCRED
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return QStringLiteral("cannot tell who serves the socket: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    peer = credentials.uid;
#else
    gid_t group = 0;
    if (::getpeereid(fd, &peer, &group) != 0)
        return QStringLiteral("cannot tell who serves the socket: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    // Effective user IDs are compared, so it is the rights a process runs with that count.
    if (peer != ::geteuid())
        return QStringLiteral("the socket is served by user %1").arg(peer);
    return {};
}

} // namespace platform
