#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Starting the launcher at login: a desktop entry in the user's autostart folder (Linux and the
// other XDG desktops), a value under the user's Run key (Windows). The file or the value is the
// whole state: nothing of it is kept in line.db, so one removed in the desktop's own startup
// settings is off, and the launcher says so the next time it looks.
class Autostart
{
public:
    // `program`: the executable to start, by its absolute path. `place`: the autostart folder
    // (POSIX) or the registry key (Windows, "HKEY_CURRENT_USER\\..."); standardPlace() when
    // empty. Tests give places of their own.
    explicit Autostart(QString program, QString place = {});

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset or not absolute); on Windows
    // HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
    static QString standardPlace();

    // The file or value exists, is not turned off (Hidden=true, or GNOME's
    // X-GNOME-Autostart-enabled=false), and starts this program.
    bool isOn() const;
    // Writes the file or value, or removes it. Turning off leaves alone an entry that starts
    // another program. False, with the reason in the user's language in `error`, when the
    // change could not be made.
    bool setOn(bool on, QString* error = nullptr) const;

    const QString& program() const { return m_program; }
    const QString& place() const { return m_place; }

private:
    QString m_program;
    QString m_place;
};

// The argument of a start at login, by which the launcher tells it from a start by hand.
inline constexpr char AutostartArgument[] = "--autostart";
// The file's name in the autostart folder, and the value's name under the Run key.
inline constexpr char AutostartFileName[] = "ondrel.desktop";
inline constexpr char AutostartValueName[] = "Ondrel";

// One argument of an Exec line: in double quotes when it holds a reserved character, with '"',
// '`', '$' and '\' escaped inside them; '%' doubled (it would start a field code).
QString execArgument(const QString& argument);
// The autostart desktop entry that starts `program` with AutostartArgument, as UTF-8; nothing
// for a path that no desktop entry can hold (a line end in it).
std::optional<QByteArray> autostartEntry(const QString& program);
// The program an autostart entry starts (the first word of its Exec); nothing when the bytes
// are no desktop entry or its Exec is unusable.
std::optional<QString> autostartProgram(QByteArrayView entry);
// Whether an autostart entry is turned off in the desktop's startup settings.
bool autostartEntryDisabled(QByteArrayView entry);

// The Run value that starts `program` (a native path) with AutostartArgument: the path in
// double quotes, which a Windows path can never hold.
QString runCommand(const QString& program);
// The program a Run value starts: its quoted first word, or everything before the first blank.
QString runProgram(const QString& command);

} // namespace platform
