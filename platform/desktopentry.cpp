/*
 * Reads desktop entries and works out the command they start. The text goes through two layers
 * that must be undone in this order: parse() removes the string escapes and stores the values,
 * then splitExec() removes the Exec quoting and the field codes. entryCommand() joins the steps,
 * looks the program up and puts a terminal in front when the entry asks for one. Failures come
 * back as an empty optional, with a reason in `error` where the function takes one and the caller
 * passed it.
 */
#include "desktopentry.h"
#include <QCoreApplication>

namespace platform {

namespace {

QString unescapeValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has nothing to escape and is kept; the test also keeps the
        // read of the next character in range.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            value.append(c);
            continue;
        }
        // The pair is consumed together, so an escaped backslash followed by "s" yields a
        // backslash and the letter, not a blank.
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's':
            value.append(QLatin1Char(' '));
            break;
        case 'n':
            value.append(QLatin1Char('\n'));
            break;
        case 't':
            value.append(QLatin1Char('\t'));
            break;
        case 'r':
            value.append(QLatin1Char('\r'));
            break;
        case '\\':
            value.append(QLatin1Char('\\'));
            break;
        default:
            // Not a string escape: keep both characters, so that the Exec quoting (\" \$ \`)
            // still sees its own escapes.
            value.append(c);
            value.append(next);
        }
    }
    return value;
}

// Field codes that are accepted and replaced by nothing. splitExec() handles "%%" itself and
// rejects a code that is not listed here.
bool isFieldCodeRemoved(QChar code)
{
    static const QString removed = QStringLiteral("fFuUickdDnNvm");
    return removed.contains(code);
}

} // namespace

// Fails only when there is no [Desktop Entry] group; lines that cannot be read as key and value
// are skipped.
std::optional<DesktopEntry> DesktopEntry::parse(QByteArrayView bytes)
{
    const QString text = QString::fromUtf8(bytes);
    DesktopEntry entry;
    bool found = false;
    bool inGroup = false;
    // The lines are views into `text`, which has to outlive the loop.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Any other header ends the group, so the Exec of an action group further down cannot
            // be mistaken for the entry's own.
            inGroup = trimmed == QLatin1String("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // A localized key is stored whole, brackets included, as localizedValue() looks it up.
        const QString key = line.first(equals).trimmed().toString();
        if (key.isEmpty())
            continue;
        // Only the first "=" divides: "Exec=env A=b" has the value "env A=b". Trailing blanks stay
        // in the value.
        const QStringView raw = line.sliced(equals + 1);
        // Blanks after "=" are not part of the value; leading blanks are kept only via "\s".
        qsizetype start = 0;
        while (start < raw.size() &&
               (raw[start] == QLatin1Char(' ') || raw[start] == QLatin1Char('\t')))
            ++start;
        // The first occurrence of a key wins; a repeated key is an error in the file.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescapeValue(raw.sliced(start)));
    }
    if (!found)
        return std::nullopt;
    return entry;
}

// Tries the most specific name first. For sr_RS.UTF-8@latin the modifier and then the encoding are
// cut off, and the keys tried end in [sr_RS@latin], [sr_RS], [sr@latin] and [sr], before the plain
// key.
QString DesktopEntry::localizedValue(const QString& key, const QString& locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part in the match.
    QString name = locale;
    QString modifier;
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = name.mid(at + 1);
        name.truncate(at);
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    const QString lang = underscore >= 0 ? name.left(underscore) : name;
    const QString country = underscore >= 0 ? name.mid(underscore + 1) : QString();

    QStringList candidates;
    if (!lang.isEmpty()) {
        if (!country.isEmpty() && !modifier.isEmpty())
            candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
        if (!country.isEmpty())
            candidates << lang + QLatin1Char('_') + country;
        if (!modifier.isEmpty())
            candidates << lang + QLatin1Char('@') + modifier;
        candidates << lang;
    }
    for (const QString& candidate : std::as_const(candidates)) {
        const QString localized = key + QLatin1Char('[') + candidate + QLatin1Char(']');
        // Presence decides, not content: a translation that is there but empty still wins.
        if (m_values.contains(localized))
            return m_values.value(localized);
    }
    return m_values.value(key);
}

// Works in two passes: first words, then field codes. `"/opt/my app/x" --n=%% %f` gives three
// words and then two arguments, "/opt/my app/x" and "--n=%". A returned list has at least one
// element and its first is not empty, which entryCommand() relies on.
std::optional<QStringList> splitExec(const QString& exec, QString* error)
{
    auto fail = [error](const QString& reason) -> std::optional<QStringList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    // Quoting is undone before field codes are looked at, so a quoted "%f" is a field code too.
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are looked at, so that "" counts as a word although it adds no
        // character. Quoted and bare parts that touch form one word: a"b c"d is "ab cd".
        inWord = true;
        if (c == QLatin1Char('"')) {
            bool closed = false;
            for (++i; i < exec.size(); ++i) {
                const QChar q = exec[i];
                if (q == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                // Inside double quotes a backslash escapes just these four characters; before any
                // other it stands for itself. Skipping the escaped character keeps \" from ending
                // the quotes.
                if (q == QLatin1Char('\\') && i + 1 < exec.size()) {
                    const QChar next = exec[i + 1];
                    if (next == QLatin1Char('"') || next == QLatin1Char('`') ||
                        next == QLatin1Char('$') || next == QLatin1Char('\\')) {
                        word.append(next);
                        ++i;
                        continue;
                    }
                }
                word.append(q);
            }
            if (!closed)
                return fail(QStringLiteral("unterminated double quote"));
        } else if (c == QLatin1Char('\'')) {
            // Not in the rules, but common in real entries ("sh -c '...'"): everything up to
            // the next single quote is literal, as a shell would read it.
            const qsizetype end = exec.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return fail(QStringLiteral("unterminated single quote"));
            word.append(QStringView(exec).sliced(i + 1, end - i - 1));
            // Leaves `i` on the closing quote; the loop's own step moves past it.
            i = end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 == exec.size())
                return fail(QStringLiteral("trailing backslash"));
            word.append(exec[++i]);
        } else {
            word.append(c);
        }
    }
    if (inWord)
        words << word;

    QStringList arguments;
    for (const QString& w : std::as_const(words)) {
        QString argument;
        // Tells a word that held nothing but removed codes, which is dropped, from one written as
        // empty, which is kept. "%f" disappears, "" stays an empty argument, and "--x=%f" becomes
        // "--x=".
        bool onlyFieldCodes = !w.isEmpty();
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w[i] != QLatin1Char('%')) {
                argument.append(w[i]);
                onlyFieldCodes = false;
                continue;
            }
            if (i + 1 == w.size())
                return fail(QStringLiteral("lone percent sign"));
            const QChar code = w[++i];
            if (code == QLatin1Char('%')) {
                argument.append(code);
                onlyFieldCodes = false;
            } else if (!isFieldCodeRemoved(code)) {
                return fail(QStringLiteral("unknown field code %") + code);
            }
        }
        if (!onlyFieldCodes)
            arguments << argument;
    }
    // A program written as "" would otherwise pass as a first argument with no name.
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return fail(QStringLiteral("no program"));
    return arguments;
}

std::optional<EntryCommand> entryCommand(const DesktopEntry& entry, const QString& terminalVariable,
                                         const std::function<QString(const QString&)>& findProgram,
                                         QString* error)
{
    auto fail = [error](const QString& reason) -> std::optional<EntryCommand> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // A name with a slash is already a path and is used as given; only a bare name is searched
    // for.
    auto locate = [&findProgram](const QString& name) {
        return name.contains(QLatin1Char('/')) ? name : findProgram(name);
    };

    std::optional<QStringList> words = splitExec(entry.value(QStringLiteral("Exec")));
    if (!words)
        return fail(QCoreApplication::translate("desktopentry", "启动器文件的 Exec 无法使用"));
    // Takes the program off the list, so `words` holds just its arguments from here on.
    const QString name = words->takeFirst();
    const QString program = locate(name);
    if (program.isEmpty())
        return fail(QCoreApplication::translate("desktopentry", "找不到程序 ") + name);

    // The key is a boolean: "true" or "false". Older entries wrote 1 and 0.
    const QString terminal = entry.value(QStringLiteral("Terminal")).trimmed();
    // Anything else, a missing key included, means that no terminal is needed.
    if (terminal.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0 &&
        terminal != QLatin1String("1"))
        return EntryCommand{program, *words};

    // Started without one, a console program runs and ends unseen.
    const QString fallback = QStringLiteral("x-terminal-emulator");
    // A terminal that is set but not found falls back to the general one. If that is missing too,
    // the error names the one that was set.
    QString emulator = terminalVariable.isEmpty() ? QString() : locate(terminalVariable);
    if (emulator.isEmpty())
        emulator = findProgram(fallback);
    if (emulator.isEmpty())
        return fail(QCoreApplication::translate("desktopentry", "找不到终端程序 ") +
                    (terminalVariable.isEmpty() ? fallback : terminalVariable));
    // For "top -d 1" the emulator gets -e, the path found for top, -d and 1, each as an argument
    // of its own, so nothing has to be quoted again.
    return EntryCommand{emulator, QStringList{QStringLiteral("-e"), program} + *words};
}

} // namespace platform
