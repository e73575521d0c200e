/*
 * Builds and reads back the two texts that start the launcher at login: a desktop entry and a Run
 * command. autostartEntry() quotes the program for Exec and then escapes the result as a string
 * value; autostartProgram() undoes the two layers in reverse, DesktopEntry::parse() first and
 * splitExec() second. runCommand() and runProgram() form the same kind of pair for the registry.
 * These functions work on text alone, without touching the disk or the registry.
 */
#include "autostart.h"

#include "desktopentry.h"

#include <algorithm>

namespace platform {

namespace {

// The characters that make an Exec argument need its double quotes.
bool reserved(QChar c)
{
    static constexpr QStringView Reserved = u" \t\n\"'\\><~|&;$*?#()`";
    return Reserved.contains(c);
}

// A desktop entry's string escapes, undone by its reader before the Exec rules apply.
QString stringEscaped(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (QChar c : value) {
        // Line ends need no case here: autostartEntry() refuses a program path that holds one.
        if (c == u'\\')
            escaped += u"\\\\";
        else if (c == u'\t')
            escaped += u"\\t";
        else
            escaped += c;
    }
    return escaped;
}

std::optional<QString> valueOf(QByteArrayView entry, const QString& key)
{
    const std::optional<DesktopEntry> parsed = DesktopEntry::parse(entry);
    if (!parsed || !parsed->contains(key))
        return std::nullopt;
    // Trimmed so that "true" followed by a blank still compares equal to "true".
    return parsed->value(key).trimmed();
}

} // namespace

QString execArgument(const QString& argument)
{
    QString percentDoubled = argument;
    percentDoubled.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // An empty argument has to be quoted, or it would vanish between the blanks. '%' is not
    // reserved, so a path special only for that is doubled but left bare.
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), reserved))
        return percentDoubled;
    QString quoted = QStringLiteral("\"");
    for (QChar c : std::as_const(percentDoubled)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

std::optional<QByteArray> autostartEntry(const QString& program)
{
    // A string value has no way to hold a line end inside Exec's quotes.
    if (program.contains(u'\n') || program.contains(u'\r'))
        return std::nullopt;
    // The order mirrors the reader's. One backslash in the path becomes two by quoting and four by
    // the string escape; parse() brings it back to two and splitExec() to one.
    const QString exec =
        stringEscaped(execArgument(program) + u' ' + QLatin1String(AutostartArgument));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=Ondrel\n"
                                         "GenericName=Launcher panel\n"
                                         "GenericName[zh_CN]=启动面板\n"
                                         "Comment=Starts the launcher panel at login\n"
                                         "Comment[zh_CN]=登录时启动 Ondrel\n"
                                         "Exec=%1\n"
                                         "Icon=ondrel\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec);
    return entry.toUtf8();
}

std::optional<QString> autostartProgram(QByteArrayView entry)
{
    const std::optional<QString> exec = valueOf(entry, QStringLiteral("Exec"));
    if (!exec)
        return std::nullopt;
    const std::optional<QStringList> words = splitExec(*exec);
    if (!words || words->isEmpty())
        return std::nullopt;
    return words->first();
}

bool autostartEntryDisabled(QByteArrayView entry)
{
    // The autostart rules: a Hidden entry is as good as deleted. GNOME's startup settings turn
    // an entry off with their own key instead.
    return valueOf(entry, QStringLiteral("Hidden")) == QLatin1String("true") ||
           valueOf(entry, QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false");
}

QString runCommand(const QString& program)
{
    return u'"' + program + QStringLiteral("\" ") + QLatin1String(AutostartArgument);
}

QString runProgram(const QString& command)
{
    const QString trimmed = command.trimmed();
    if (trimmed.startsWith(u'"')) {
        // For "C:\a" --autostart the closing quote is at 5, and the 4 characters after the opening
        // one are the path. Without a closing quote the whole rest is taken.
        const qsizetype end = trimmed.indexOf(u'"', 1);
        return end < 0 ? trimmed.mid(1) : trimmed.mid(1, end - 1);
    }
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

// `place` is moved from only after the emptiness test has read it.
Autostart::Autostart(QString program, QString place)
    : m_program(std::move(program)), m_place(place.isEmpty() ? standardPlace() : std::move(place))
{
}

} // namespace platform
