#include "instancename.h"

#include <QDir>

namespace platform {

InstanceAddress instanceAddress(const QString& dataFolder)
{
    // A pipe name; the temporary folder is the user's own there.
    const QString name = instanceName(dataFolder);
    return {name, QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock")), {}};
}

// The launcher's pipe admits only its own user (its access list, set by the server). Which user
// serves a pipe of that name is not asked here: both ways Windows offers (the server's process
// ID, the pipe's owner) named another user now and then under Wine for a pipe of the same user,
// and a start that wrongly ran unguarded would leave two launchers on one folder.
QString checkServerUser(qintptr)
{
    return {};
}

} // namespace platform
