#pragma once

#include <QString>

namespace platform {

// Where the launcher keeps line.db and its pictures (skn/images/).
struct DataLocation
{
    enum class Reason
    {
        BesideProgram,   // the build folder or a portable folder: beside the executable
        InstalledLayout, // <prefix>/bin/ondrel of a standard installation: the user's own
        ReadOnlyProgram, // the executable's folder cannot be written: the user's own
    };
    QString folder;
    Reason reason = Reason::BesideProgram;
    // The line.db found beside the program can only be read (its folder or the file itself).
    bool readOnly = false;
};

// The data folder for an executable in `programDir`. Beside it when a line.db is there already,
// writable or not. Otherwise beside it too, as a portable folder has it, unless it runs from a
// standard installation (`<prefix>/bin` with the desktop entry in
// `<prefix>/share/applications`), which many users may share, or its folder cannot be
// written; then `$XDG_DATA_HOME/ondrel` (by default ~/.local/share/ondrel; on Windows the
// user's local application data). The folder is not created here.
// On Windows the standard installation is the installer's: ondrel-installed.txt beside the
// program, a file that only the installer puts there.
DataLocation dataLocation(const QString& programDir);

// The user's own data folder, where an installed launcher keeps its data.
QString userDataFolder();

// One line for people: where the data lives and why.
QString describe(const DataLocation& location);

} // namespace platform
