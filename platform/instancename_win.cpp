#include "instancename.h"

#include <QDir>
#include <vector>
#include <windows.h>

namespace platform {

InstanceAddress instanceAddress(const QString& dataFolder)
{
    // A pipe name; the temporary folder is the user's own there.
    const QString name = instanceName(dataFolder);
    return {name, QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock")), {}};
}

namespace {

// The TOKEN_USER of `process`, in a buffer of its own; empty when it cannot be read.
std::vector<unsigned char> tokenUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool read =
        size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) != FALSE;
    CloseHandle(token);
    return read ? user : std::vector<unsigned char>();
}

} // namespace

// Anyone may create a pipe of any name, also before the launcher does; its access list guards
// the launcher's own pipe, not a start from a pipe that another user made under that name.
QString checkServerUser(qintptr socketDescriptor)
{
    ULONG pid = 0;
    if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(socketDescriptor), &pid))
        return QStringLiteral("cannot tell who serves the pipe (error %1)").arg(GetLastError());
    HANDLE server = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!server)
        return QStringLiteral("cannot tell who serves the pipe (process %1, error %2)")
            .arg(pid)
            .arg(GetLastError());
    const std::vector<unsigned char> theirs = tokenUser(server);
    CloseHandle(server);
    const std::vector<unsigned char> ours = tokenUser(GetCurrentProcess());
    if (theirs.empty() || ours.empty())
        return QStringLiteral("cannot tell who serves the pipe (process %1)").arg(pid);
    const auto* their = reinterpret_cast<const TOKEN_USER*>(theirs.data());
    const auto* our = reinterpret_cast<const TOKEN_USER*>(ours.data());
    if (!EqualSid(their->User.Sid, our->User.Sid))
        return QStringLiteral("the pipe is served by another user (process %1)").arg(pid);
    return {};
}

} // namespace platform
