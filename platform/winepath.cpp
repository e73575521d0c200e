/*
 * Translates Windows paths into Linux paths by walking a Wine prefix on disk, and expands Windows
 * variables from built-in tables. A path is first split into a device and folder names; the device
 * is looked up under the prefix's dosdevices folder, then the names are followed one at a time,
 * ignoring case where no exact match exists. Text with variables has to be expanded before it is
 * mapped, and the profile name that this needs comes from the prefix's own users folder. Failed
 * lookups come back as an empty result, so a caller can try another path.
 */
#include "winepath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace platform {

namespace {

// The entry `name` of `folder` as Windows finds it: an exact match wins; else the first that
// differs only in case. Empty when there is none.
QString findEntry(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The listing is sorted by name, so the pick among several case variants does not depend on
    // directory order.
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return {};
}

} // namespace

// A WINEPREFIX that is set but empty counts as unset and gives the .wine folder in the home
// folder.
QString winePrefixFromEnvironment()
{
    const QString configured = qEnvironmentVariable("WINEPREFIX");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : configured;
}

std::optional<WindowsPathParts> splitWindowsPath(const QString& path)
{
    // "C:" alone matches, but "C:notes.txt" does not: without a separator it is relative to the
    // drive's current folder.
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):(?:[\\\\/](.*))?$"));
    static const QRegularExpression uncPath(
        QStringLiteral("^\\\\\\\\([^\\\\/]+)[\\\\/]([^\\\\/]+)(?:[\\\\/](.*))?$"));

    WindowsPathParts parts;
    QString rest;
    if (const auto match = drivePath.match(path); match.hasMatch()) {
        parts.device << match.captured(1).toLower() + QLatin1Char(':');
        rest = match.captured(2);
        parts.drive = true;
    } else if (const auto unc = uncPath.match(path); unc.hasMatch()) {
        // For "\\srv\data\x" the device is unc, srv, data and the only name is x, matching the
        // nesting under dosdevices.
        parts.device << QStringLiteral("unc") << unc.captured(1) << unc.captured(2);
        rest = unc.captured(3);
    } else {
        return std::nullopt;
    }
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    for (const QString& name : rest.split(separators, Qt::SkipEmptyParts)) {
        if (name == QLatin1String("..")) {
            // A ".." at the root is dropped, so "C:\a\..\..\b" leaves just b and cannot climb
            // above the device.
            if (!parts.names.isEmpty())
                parts.names.removeLast();
        } else if (name != QLatin1String(".")) {
            parts.names << name;
        }
    }
    return parts;
}

std::optional<WinePath> mapThroughWine(const QString& windowsPath, const QString& prefix)
{
    const auto parts = splitWindowsPath(windowsPath);
    if (!parts)
        return std::nullopt;
    QString root = prefix + QStringLiteral("/dosdevices");
    for (const QString& name : parts->device) {
        root = findEntry(root, name);
        if (root.isEmpty())
            return std::nullopt;
    }
    // Drive entries are normally symbolic links; resolving one gives the real folder, or an empty
    // string when its target is gone. Links further down the path keep their own names.
    root = QFileInfo(root).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    QString mapped = root;
    for (const QString& name : parts->names) {
        mapped = findEntry(mapped, name);
        if (mapped.isEmpty())
            return std::nullopt;
    }
    // "C:\a\.." also counts as a drive root, because its names cancel out.
    return WinePath{mapped, parts->drive && parts->names.isEmpty()};
}

std::optional<QString> wineUserName(const QString& prefix, const QString& unixUser)
{
    const auto users = mapThroughWine(QStringLiteral("C:\\users"), prefix);
    if (!users)
        return std::nullopt;
    // The name is returned as the caller spelled it, even if the folder differs in case; later
    // lookups ignore case anyway.
    if (!unixUser.isEmpty() && !findEntry(users->path, unixUser).isEmpty())
        return unixUser;
    QStringList profiles = QDir(users->path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    profiles.removeIf([](const QString& name) {
        for (const char* shared : {"Public", "Default", "Default User", "All Users"}) {
            if (name.compare(QLatin1String(shared), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
    // Only a single remaining profile is unambiguous; with none or several, no name is guessed.
    if (profiles.size() != 1)
        return std::nullopt;
    return profiles.first();
}

// Names are matched in lower case. The fixed values need no user; those that depend on the profile
// give nothing when `user` is unknown.
std::optional<QString> windowsVariable(const QString& name, const std::optional<QString>& user)
{
    static const QHash<QString, QString> fixed = {
        {QStringLiteral("systemdrive"), QStringLiteral("C:")},
        {QStringLiteral("homedrive"), QStringLiteral("C:")},
        {QStringLiteral("windir"), QStringLiteral("C:\\windows")},
        {QStringLiteral("systemroot"), QStringLiteral("C:\\windows")},
        {QStringLiteral("comspec"), QStringLiteral("C:\\windows\\system32\\cmd.exe")},
        {QStringLiteral("programfiles"), QStringLiteral("C:\\Program Files")},
        {QStringLiteral("programw6432"), QStringLiteral("C:\\Program Files")},
        {QStringLiteral("programfiles(x86)"), QStringLiteral("C:\\Program Files (x86)")},
        {QStringLiteral("commonprogramfiles"), QStringLiteral("C:\\Program Files\\Common Files")},
        {QStringLiteral("commonprogramfiles(x86)"),
         QStringLiteral("C:\\Program Files (x86)\\Common Files")},
        {QStringLiteral("programdata"), QStringLiteral("C:\\ProgramData")},
        {QStringLiteral("allusersprofile"), QStringLiteral("C:\\ProgramData")},
        {QStringLiteral("public"), QStringLiteral("C:\\users\\Public")},
    };
    // Relative to the user's profile folder.
    static const QHash<QString, QString> personal = {
        {QStringLiteral("userprofile"), QString()},
        {QStringLiteral("appdata"), QStringLiteral("\\AppData\\Roaming")},
        {QStringLiteral("localappdata"), QStringLiteral("\\AppData\\Local")},
        {QStringLiteral("temp"), QStringLiteral("\\AppData\\Local\\Temp")},
        {QStringLiteral("tmp"), QStringLiteral("\\AppData\\Local\\Temp")},
    };
    const QString key = name.toLower();
    if (const auto it = fixed.constFind(key); it != fixed.cend())
        return *it;
    const bool inProfile = personal.contains(key);
    if (!inProfile && key != QLatin1String("username") && key != QLatin1String("homepath"))
        return std::nullopt;
    if (!user)
        return std::nullopt;
    if (key == QLatin1String("username"))
        return *user;
    if (key == QLatin1String("homepath"))
        return QStringLiteral("\\users\\") + *user;
    return QStringLiteral("C:\\users\\") + *user + personal.value(key);
}

// All or nothing: one unknown variable fails the whole text. Inserted values are not scanned
// again, and a lone "%" stays as it is. "%windir%\notepad.exe" becomes "C:\windows\notepad.exe".
std::optional<QString> expandWindowsVariables(const QString& text,
                                              const std::optional<QString>& user)
{
    static const QRegularExpression variable(QStringLiteral("%([^%]+)%"));
    QString expanded;
    qsizetype at = 0;
    for (auto it = variable.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto value = windowsVariable(match.captured(1), user);
        if (!value)
            return std::nullopt;
        // `at` is the end of the previous match, so this copies the literal text between two
        // variables.
        expanded += QStringView(text).mid(at, match.capturedStart() - at);
        expanded += *value;
        at = match.capturedEnd();
    }
    expanded += QStringView(text).mid(at);
    return expanded;
}

} // namespace platform
