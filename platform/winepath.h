#pragma once
// Windows paths on a machine that keeps Windows in a Wine prefix: which folder a path like
// "C:\Program Files\app.exe" or "%windir%\notepad.exe" names there. The path and variable
// rules are pure functions; only mapThroughWine() and wineUserName() look at the prefix.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// $WINEPREFIX, else ~/.wine.
QString winePrefixFromEnvironment();

// A Windows path taken apart, resolved as Windows does: "." dropped, ".." stops at the drive
// root (or the share) instead of leaving it.
struct WindowsPathParts
{
    // The folders of the prefix's dosdevices/ that stand for the root: "c:" for a drive,
    // "unc", server and share for a network path.
    QStringList device;
    QStringList names; // below the root
    bool drive = false;
};

// Nothing when `path` starts from neither a drive ("C:\", "C:/", "C:") nor a share
// ("\\server\share").
std::optional<WindowsPathParts> splitWindowsPath(const QString& path);

struct WinePath
{
    QString path;
    bool driveRoot = false; // the folder of a drive letter itself ("C:\")
};

// The existing local path a Windows path names inside the prefix `prefix`: the drive letter is
// a link in dosdevices/ to a real folder, a share the folder dosdevices/unc/server/share.
// Windows names are case-insensitive and Wine creates its folders in lower case
// (drive_c/windows/system32) while links say "C:\WINDOWS\System32": each name matches exactly
// first, else the first entry that differs only in case. Nothing when the path leads to no
// existing path there, so that a target that is not there stays recognisably Windows text.
std::optional<WinePath> mapThroughWine(const QString& windowsPath, const QString& prefix);

// The Windows user whose profile Wine keeps in drive_c/users/: Wine names it after the Unix
// user `unixUser`; failing that, the one profile there that is not a shared one.
std::optional<QString> wineUserName(const QString& prefix, const QString& unixUser);

// What a Windows environment variable says inside a Wine prefix, as Wine sets them up, for the
// Windows user `user` (needed only by the variables of the user's profile). Names are
// case-insensitive; nothing for a variable this table does not know.
std::optional<QString> windowsVariable(const QString& name, const std::optional<QString>& user);

// "%windir%\notepad.exe" with every variable replaced; nothing when one is unknown.
std::optional<QString> expandWindowsVariables(const QString& text,
                                              const std::optional<QString>& user);

} // namespace platform
