#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

// The "[Desktop Entry]" group of a freedesktop desktop entry file (a Linux launcher file).
// Values have their string escapes (\s \n \t \r \\) undone; keys keep their locale suffix,
// so "Name[zh_CN]" is a key of its own.
class DesktopEntry
{
public:
    // Reads UTF-8 bytes. Returns nothing when there is no "[Desktop Entry]" group.
    static std::optional<DesktopEntry> parse(QByteArrayView bytes);

    QString value(const QString& key) const { return m_values.value(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }

    // The value of a localised key for a locale name such as "zh_CN", "sr_RS@latin" or
    // "de_DE.UTF-8": key[lang_COUNTRY@MODIFIER], key[lang_COUNTRY], key[lang@MODIFIER],
    // key[lang], then the plain key.
    QString localizedValue(const QString& key, const QString& locale) const;

private:
    QHash<QString, QString> m_values;
};

// Splits an Exec value into the program and its arguments by the desktop-entry quoting rules
// (double quotes; inside them a backslash escapes `"`, "`", `$` and `\`) and removes the field
// codes that would stand for files, URLs, the icon, the name or the entry itself (%f %F %u %U
// %i %c %k and the deprecated %d %D %n %N %v %m); "%%" becomes "%". An argument that was
// nothing but field codes disappears. No shell ever sees the result.
// Returns nothing, with a reason in `error` when given, for an unterminated quote, a trailing
// backslash, an unknown field code or a line without a program.
std::optional<QStringList> splitExec(const QString& exec, QString* error = nullptr);

// The program and arguments that start an Application entry.
struct EntryCommand
{
    QString program;
    QStringList arguments;
};

// Builds the command of an Application entry: its Exec split by splitExec, a program named
// without a '/' looked up with `findProgram` (which answers a full path, or nothing). An entry
// with Terminal=true runs in the user's terminal emulator, as desktops start it:
// `terminal -e program arguments...`, where the terminal is `terminalVariable` (the value of
// $TERMINAL, one program name or path) when it is set and found, else x-terminal-emulator
// (Debian's choice of terminal, which takes "-e" followed by the command). Returns nothing when
// the Exec line is unusable or a program is missing, with the reason in the user's language in
// `error` when given.
std::optional<EntryCommand> entryCommand(const DesktopEntry& entry, const QString& terminalVariable,
                                         const std::function<QString(const QString&)>& findProgram,
                                         QString* error = nullptr);

// Desktop entries are small text files; anything larger is not one we want to read.
inline constexpr qsizetype MaxDesktopEntrySize = 1024 * 1024;

} // namespace platform
