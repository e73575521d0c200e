#include "datadir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {

// Whether a file can be made in `folder`: what SQLite needs for its journal, so a writable
// line.db in a folder that is not writable does not count.
bool canWriteIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ondrel-write-test-XXXXXX")));
    return probe.open();
}

bool isInstalledLayout(const QString& programDir)
{
#ifdef Q_OS_WIN
    // A Windows installation is the portable folder.
    Q_UNUSED(programDir);
    return false;
#else
    const QDir bin(programDir);
    return bin.dirName() == QLatin1String("bin") &&
           QFileInfo::exists(bin.filePath(QStringLiteral("../share/applications/ondrel.desktop")));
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
    return QStringLiteral("%1 (beside the program)").arg(folder);
}

} // namespace platform
