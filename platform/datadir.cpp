#include "datadir.h"

#include "core/writable.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

bool isInstalledLayout(const QString& programDir)
{
#ifdef Q_OS_WIN
    // Only the installer puts this file beside the program; an unpacked portable folder has
    // none, whatever folder it is unpacked into.
    return QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("ondrel-installed.txt")));
#else
    // The entry is named by the application ID; installations made before it was chosen
    // carry ondrel.desktop, and their users' data stays in their own folder.
    const QDir bin(programDir);
    if (bin.dirName() != QLatin1String("bin"))
        return false;
    for (const char* entry : {"../share/applications/org.ondrel.Ondrel.desktop",
                              "../share/applications/ondrel.desktop"}) {
        if (QFileInfo::exists(bin.filePath(QLatin1String(entry))))
            return true;
    }
    return false;
#endif
}

} // namespace

QString userDataFolder()
{
    // XDG_DATA_HOME when it is set to an absolute path, else ~/.local/share.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("ondrel"));
}

DataLocation dataLocation(const QString& programDir)
{
    // A line.db already beside the program is the user's data, whatever the layout: on a
    // read-only medium or share, or copied into a folder only an administrator may write, it is
    // read where it is rather than replaced by an empty one elsewhere.
    const QString beside = QDir(programDir).filePath(QStringLiteral("line.db"));
    if (QFileInfo(beside).isFile()) {
        const bool readOnly = !QFileInfo(beside).isWritable() || !canWriteIn(programDir);
        return {programDir, DataLocation::Reason::BesideProgram, readOnly};
    }
    if (isInstalledLayout(programDir))
        return {userDataFolder(), DataLocation::Reason::InstalledLayout};
    if (!canWriteIn(programDir))
        return {userDataFolder(), DataLocation::Reason::ReadOnlyProgram};
    return {programDir, DataLocation::Reason::BesideProgram};
}

QString describe(const DataLocation& location)
{
    const QString folder = QDir::toNativeSeparators(location.folder);
    switch (location.reason) {
    case DataLocation::Reason::InstalledLayout:
        return QStringLiteral("%1 (the user's own: an installed launcher)").arg(folder);
    case DataLocation::Reason::ReadOnlyProgram:
        return QStringLiteral("%1 (the user's own: the program's folder cannot be written)")
            .arg(folder);
    case DataLocation::Reason::BesideProgram:
        break;
    }
    if (location.readOnly)
        return QStringLiteral("%1 (beside the program; read-only: nothing can be changed)")
            .arg(folder);
    return QStringLiteral("%1 (beside the program)").arg(folder);
}

} // namespace platform
