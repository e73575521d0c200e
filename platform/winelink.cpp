#include "winelink.h"

#include "shelllink.h"
#include "winepath.h"

#include <QStringList>

namespace platform {

namespace {

// The ANSI code page of Windows in the user's language, as Wine picks it from the locale:
// a link made on a Russian or Czech Windows is most likely dropped by a Russian or Czech user.
const char* localeAnsiCodePage(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Mongolian:
    case QLocale::Tatar:
        return "windows-1251";
    case QLocale::Serbian:
        return locale.script() == QLocale::LatinScript ? "windows-1250" : "windows-1251";
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Polish:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return "windows-1250";
    case QLocale::Greek:
        return "windows-1253";
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return "windows-1254";
    case QLocale::Hebrew:
        return "windows-1255";
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return "windows-1256";
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return "windows-1257";
    case QLocale::Vietnamese:
        return "windows-1258";
    case QLocale::Thai:
        return "windows-874";
    case QLocale::Japanese:
        return "Shift_JIS";
    case QLocale::Korean:
        return "windows-949";
    case QLocale::Chinese:
        return locale.script() == QLocale::TraditionalHanScript ? "Big5" : "GB18030";
    default:
        return "windows-1252";
    }
}

// The ways to read a path the link records: as it is when it is Unicode or plain ASCII; else
// in each code page the link may come from: 936 (the launcher's users), UTF-8 (Windows with
// the UTF-8 ANSI code page), 1252 (Western Windows), and the one of the user's language.
QStringList readingsOf(const LinkPath& path, const QLocale& locale)
{
    const QString first = path.read(DefaultAnsiCodePage);
    if (!path.dependsOnCodePage())
        return {first};
    QStringList readings{first};
    for (const char* codePage : {"UTF-8", "windows-1252", localeAnsiCodePage(locale)}) {
        const QString reading = path.read(codePage);
        // Bytes that are no text in a code page were not written in it.
        if (!readings.contains(reading) && !reading.contains(QChar::ReplacementCharacter))
            readings << reading;
    }
    return readings;
}

} // namespace

Shell::ShortcutTarget resolveThroughWine(const ShellLinkInfo& link, const QString& prefix,
                                         const QString& unixUser, const QLocale& locale)
{
    QString unresolved;
    for (const LinkPath& source : link.targets()) {
        for (const QString& reading : readingsOf(source, locale)) {
            if (unresolved.isEmpty())
                unresolved = reading;
            const auto windowsPath =
                source.source == LinkPath::Source::Environment
                    ? expandWindowsVariables(reading, wineUserName(prefix, unixUser))
                    : std::optional<QString>(reading);
            if (!windowsPath)
                continue;
            if (const auto mapped = mapThroughWine(*windowsPath, prefix)) {
                // A drive's folder has a Linux name of its own ("drive_c"); the user knows it
                // as the drive.
                const QString name = mapped->driveRoot
                                         ? windowsPath->left(2).toUpper() + QLatin1Char('\\')
                                         : QString();
                return {mapped->path, name};
            }
        }
    }
    return {unresolved, {}};
}

} // namespace platform
