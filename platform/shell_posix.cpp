// The shell on Linux and other POSIX desktops: freedesktop icon themes and desktop entries,
// xdg-open, and our own reader for Windows shortcuts (with Wine drive mapping).
#include "core/ondrelerror.h"
#include "desktopentry.h"
#include "droptext.h"
#include "launchfailure.h"
#include "shell.h"
#include "shelllink.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace platform {

namespace {

constexpr int IconSize = 32;
// Desktop entries are small text files; anything larger is not one we want to read.
constexpr qsizetype MaxDesktopEntrySize = 1024 * 1024;

// Reads a regular file whole, or nothing when it is not one, cannot be read or is larger than
// `limit`. Checking the kind first keeps a FIFO named like a shortcut from blocking the drop.
std::optional<QByteArray> readSmallFile(const QString& path, qsizetype limit)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// ---- Shortcut targets ----

QString winePrefix()
{
    const QString configured = qEnvironmentVariable("WINEPREFIX");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : configured;
}

// The entry `name` of `folder` as Windows finds it: Windows names are case-insensitive, and
// Wine creates its folders in lower case (drive_c/windows/system32) while links say
// "C:\WINDOWS\System32". An exact match wins; else the first that differs only in case.
// Empty when there is none.
QString findEntry(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return {};
}

struct WinePath
{
    QString path;
    bool driveRoot = false; // the folder of a drive letter itself ("C:\")
};

// "C:\Program Files\app.exe" names nothing here; inside a Wine prefix the drive letter is a
// link in dosdevices/ to a real folder, and a share "\\server\share" the folder
// dosdevices/unc/server/share. Nothing when the target leads to no existing path there, so
// that a target that is not there stays recognisably Windows text.
std::optional<WinePath> mapThroughWine(const QString& target)
{
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):(?:[\\\\/](.*))?$"));
    static const QRegularExpression uncPath(
        QStringLiteral("^\\\\\\\\([^\\\\/]+)[\\\\/]([^\\\\/]+)(?:[\\\\/](.*))?$"));

    QStringList device;
    QString rest;
    bool drive = false;
    if (const auto match = drivePath.match(target); match.hasMatch()) {
        device << match.captured(1).toLower() + QLatin1Char(':');
        rest = match.captured(2);
        drive = true;
    } else if (const auto unc = uncPath.match(target); unc.hasMatch()) {
        device << QStringLiteral("unc") << unc.captured(1) << unc.captured(2);
        rest = unc.captured(3);
    } else {
        return std::nullopt;
    }
    QString root = winePrefix() + QStringLiteral("/dosdevices");
    for (const QString& part : std::as_const(device)) {
        root = findEntry(root, part);
        if (root.isEmpty())
            return std::nullopt;
    }
    root = QFileInfo(root).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;

    // Resolved as Windows does: ".." stops at the drive root (or the share) instead of
    // leaving it.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    QStringList parts;
    for (const QString& part : rest.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts << part;
        }
    }
    QString mapped = root;
    for (const QString& part : std::as_const(parts)) {
        mapped = findEntry(mapped, part);
        if (mapped.isEmpty())
            return std::nullopt;
    }
    return WinePath{mapped, drive && parts.isEmpty()};
}

// The Windows user whose profile Wine keeps in drive_c/users/: Wine names it after the Unix
// user; failing that, the one profile there that is not a shared one.
std::optional<QString> wineUserName()
{
    const auto users = mapThroughWine(QStringLiteral("C:\\users"));
    if (!users)
        return std::nullopt;
    const QString own = qEnvironmentVariable("USER");
    if (!own.isEmpty() && !findEntry(users->path, own).isEmpty())
        return own;
    QStringList profiles = QDir(users->path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    profiles.removeIf([](const QString& name) {
        for (const char* shared : {"Public", "Default", "Default User", "All Users"}) {
            if (name.compare(QLatin1String(shared), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
    if (profiles.size() != 1)
        return std::nullopt;
    return profiles.first();
}

// What a Windows environment variable says inside a Wine prefix, as Wine sets them up. Names
// are case-insensitive; nothing for a variable this table does not know.
std::optional<QString> windowsVariable(const QString& name)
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
    const auto user = wineUserName();
    if (!user)
        return std::nullopt;
    if (key == QLatin1String("username"))
        return *user;
    if (key == QLatin1String("homepath"))
        return QStringLiteral("\\users\\") + *user;
    return QStringLiteral("C:\\users\\") + *user + personal.value(key);
}

// "%windir%\notepad.exe" with every variable replaced; nothing when one is unknown.
std::optional<QString> expandWindowsVariables(const QString& text)
{
    static const QRegularExpression variable(QStringLiteral("%([^%]+)%"));
    QString expanded;
    qsizetype at = 0;
    for (auto it = variable.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto value = windowsVariable(match.captured(1));
        if (!value)
            return std::nullopt;
        expanded += QStringView(text).mid(at, match.capturedStart() - at);
        expanded += *value;
        at = match.capturedEnd();
    }
    expanded += QStringView(text).mid(at);
    return expanded;
}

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
QStringList readingsOf(const LinkPath& path)
{
    const QString first = path.read(DefaultAnsiCodePage);
    if (!path.dependsOnCodePage())
        return {first};
    QStringList readings{first};
    for (const char* codePage : {"UTF-8", "windows-1252", localeAnsiCodePage(QLocale())}) {
        const QString reading = path.read(codePage);
        // Bytes that are no text in a code page were not written in it.
        if (!readings.contains(reading) && !reading.contains(QChar::ReplacementCharacter))
            readings << reading;
    }
    return readings;
}

// ---- Launch ----

// An executable bit alone is not enough: files on Windows partitions and USB sticks often
// carry it for every file, and exec() refuses anything that is neither ELF nor a script.
bool isProgramFile(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray magic = file.read(4);
    return magic == "\x7f\x45LF" || magic.startsWith("#!");
}

// xdg-open gets one argument that is a URL, so a file named "-x" is never read as an option.
// QDesktopServices is not used: it cannot open anything under the offscreen platform.
bool openWithDesktop(const QString& url, const QString& target, QString* reason)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !QProcess::startDetached(opener, {url}, QDir::homePath()))
        return fail(reason, startReason(target));
    return true;
}

// Desktops run an entry only when it is installed (in an applications folder) or marked
// executable: a downloaded entry can show any name and icon while its Exec runs anything.
bool isTrustedEntry(const QFileInfo& info)
{
    if (info.isExecutable())
        return true;
    const QString path = info.canonicalFilePath();
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && path.startsWith(canonical + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool launchDesktopEntry(const QFileInfo& info, const QString& target, QString* reason)
{
    if (!isTrustedEntry(info))
        return fail(reason, startReason(target) + QStringLiteral("（启动器文件没有执行权限）"));
    const QString path = info.absoluteFilePath();
    const auto bytes = readSmallFile(path, MaxDesktopEntrySize);
    const auto entry = bytes ? DesktopEntry::parse(*bytes) : std::nullopt;
    if (!entry)
        return fail(reason, startReason(target));

    const QString type = entry->value(QStringLiteral("Type"));
    if (type == QLatin1String("Link")) {
        const QString url = entry->value(QStringLiteral("URL"));
        if (!looksLikeUrl(url))
            return fail(reason, startReason(target));
        return openWithDesktop(url, target, reason);
    }
    if (!type.isEmpty() && type != QLatin1String("Application"))
        return fail(reason, startReason(target));

    QString why;
    const std::optional<EntryCommand> command = entryCommand(
        *entry, qEnvironmentVariable("TERMINAL"),
        [](const QString& name) { return QStandardPaths::findExecutable(name); }, &why);
    if (!command)
        return fail(reason,
                    startReason(target) + QStringLiteral("（") + why + QStringLiteral("）"));
    // Desktops start menu entries in the home folder unless the entry names its own.
    QString workingDir = entry->value(QStringLiteral("Path"));
    if (workingDir.isEmpty() || !QFileInfo(workingDir).isDir())
        workingDir = QDir::homePath();
    if (!QProcess::startDetached(command->program, command->arguments, workingDir))
        return fail(reason, startReason(target));
    return true;
}

// ---- Icons ----

void prepareIconTheme()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    QStringList paths = QIcon::themeSearchPaths();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList wanted{QDir::homePath() + QStringLiteral("/.icons"),
                       dataHome + QStringLiteral("/icons")};
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        wanted << dir + QStringLiteral("/icons");
    wanted << QStringLiteral("/usr/share/icons");
    for (const QString& path : std::as_const(wanted)) {
        if (!paths.contains(path))
            paths << path;
    }
    QIcon::setThemeSearchPaths(paths);

    auto themeExists = [&paths](const QString& name) {
        for (const QString& path : std::as_const(paths)) {
            if (QFileInfo::exists(path + QLatin1Char('/') + name + QStringLiteral("/index.theme")))
                return true;
        }
        return false;
    };
    // hicolor is only the last fallback; a desktop that reports it has no theme of its own.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor") || !themeExists(current)) {
        QIcon::setThemeName(themeExists(QStringLiteral("Adwaita")) ? QStringLiteral("Adwaita")
                                                                   : QStringLiteral("hicolor"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

// Exactly 32 x 32, the icon centred when it has no picture of that size; null when the icon
// has no picture at all.
QImage renderIcon(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    const QPixmap pixmap = icon.pixmap(QSize(IconSize, IconSize), 1.0);
    if (pixmap.isNull())
        return {};
    QImage source = pixmap.toImage();
    if (source.isNull())
        return {};
    if (source.size() != QSize(IconSize, IconSize))
        source = source.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage canvas(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((IconSize - source.width()) / 2, (IconSize - source.height()) / 2, source);
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

QImage renderThemeIcon(const QString& name)
{
    return name.isEmpty() ? QImage() : renderIcon(QIcon::fromTheme(name));
}

// A desktop entry's Icon: an absolute file, a theme name, or (in older entries) a name with an
// image suffix that lives in /usr/share/pixmaps.
QImage renderEntryIcon(const QString& key)
{
    if (key.isEmpty())
        return {};
    if (QDir::isAbsolutePath(key))
        return QFileInfo(key).isFile() ? renderIcon(QIcon(key)) : QImage();
    if (QImage image = renderThemeIcon(key); !image.isNull())
        return image;
    static const QRegularExpression imageSuffix(QStringLiteral("\\.(png|svg|xpm)$"));
    QString bare = key;
    bare.remove(imageSuffix);
    if (bare != key) {
        if (QImage image = renderThemeIcon(bare); !image.isNull())
            return image;
    }
    for (const char* suffix : {".png", ".svg", ".xpm"}) {
        const QString candidate =
            QStringLiteral("/usr/share/pixmaps/") + bare + QLatin1String(suffix);
        if (QFileInfo(candidate).isFile()) {
            if (QImage image = renderIcon(QIcon(candidate)); !image.isNull())
                return image;
        }
    }
    return {};
}

QImage renderTypeIcon(const QFileInfo& info)
{
    if (info.isDir()) {
        if (QImage image = renderThemeIcon(QStringLiteral("folder")); !image.isNull())
            return image;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    if (QImage image = renderThemeIcon(mime.iconName()); !image.isNull())
        return image;
    if (QImage image = renderThemeIcon(mime.genericIconName()); !image.isNull())
        return image;
    // The widgets provider draws the style's built-in pictures, so it answers even on a machine
    // without any icon theme; it needs a QApplication, the plain one only a QGuiApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return renderIcon(QFileIconProvider().icon(info));
    return renderIcon(QAbstractFileIconProvider().icon(info));
}

QString nameOf(const QFileInfo& info)
{
    const QString name = QFileInfo(QDir::cleanPath(info.filePath())).fileName();
    return name.isEmpty() ? info.filePath() : name;
}

class PosixShell final : public Shell
{
public:
    FileIcon fileIcon(const QString& path) override
    {
        const QFileInfo info(path);
        if (!info.exists())
            throw OndrelError(QStringLiteral("找不到文件：") + path);
        if (!info.isReadable())
            throw OndrelError(QStringLiteral("无法读取：") + path);
        prepareIconTheme();

        FileIcon result;
        result.displayName = nameOf(info);
        if (info.isFile() && info.fileName().endsWith(QLatin1String(".desktop"))) {
            const auto bytes = readSmallFile(path, MaxDesktopEntrySize);
            if (!bytes)
                throw OndrelError(QStringLiteral("无法读取：") + path);
            if (const auto entry = DesktopEntry::parse(*bytes)) {
                const QString locale = QLocale().name();
                const QString name = entry->localizedValue(QStringLiteral("Name"), locale);
                if (!name.isEmpty()) {
                    result.displayName = name;
                    result.ownName = true;
                }
                result.icon =
                    renderEntryIcon(entry->localizedValue(QStringLiteral("Icon"), locale));
            }
        }
        if (result.icon.isNull())
            result.icon = renderTypeIcon(info);
        if (result.icon.isNull())
            throw OndrelError(QStringLiteral("没有图标：") + path);
        return result;
    }

    QString shortcutTarget(const QString& path) override { return resolveShortcut(path).path; }

    // The first reading of the first place in the link that leads to an existing path wins.
    // When none does, the target is the link's own text as Windows would report it.
    ShortcutTarget resolveShortcut(const QString& path) override
    {
        const auto bytes = readSmallFile(path, MaxShellLinkSize);
        if (!bytes)
            throw OndrelError(QStringLiteral("无法读取快捷方式：") + path);
        const auto link = parseShellLink(*bytes);
        if (!link)
            throw OndrelError(QStringLiteral("不是快捷方式：") + path);
        QString unresolved;
        for (const LinkPath& source : link->targets()) {
            for (const QString& reading : readingsOf(source)) {
                if (unresolved.isEmpty())
                    unresolved = reading;
                const auto windowsPath = source.source == LinkPath::Source::Environment
                                             ? expandWindowsVariables(reading)
                                             : std::optional<QString>(reading);
                if (!windowsPath)
                    continue;
                if (const auto mapped = mapThroughWine(*windowsPath)) {
                    // A drive's folder has a Linux name of its own ("drive_c"); the user knows
                    // it as the drive.
                    const QString name = mapped->driveRoot
                                             ? windowsPath->left(2).toUpper() + QLatin1Char('\\')
                                             : QString();
                    return {mapped->path, name};
                }
            }
        }
        return {unresolved, {}};
    }

    QString dropPayload(const QString& text) const override
    {
        return platform::dropPayload(text, PathSyntax::Posix);
    }

    QString expandHome(const QString& path) const override
    {
        return platform::expandHome(path, QDir::homePath(), PathSyntax::Posix);
    }

    bool launch(const QString& target, QString* reason) override
    {
        if (looksLikeUrl(target))
            return openWithDesktop(target, target, reason);
        const QFileInfo info(target);
        if (target.isEmpty() || !info.exists())
            return fail(reason, missingReason(target));
        const QString path = info.absoluteFilePath();
        if (info.isFile() && info.fileName().endsWith(QLatin1String(".desktop")))
            return launchDesktopEntry(info, target, reason);
        if (isProgramFile(info)) {
            // Started in its own folder: programs kept in a launcher often find their data
            // next to themselves, and the launcher's own folder means nothing to them.
            if (!QProcess::startDetached(path, {}, info.absolutePath()))
                return fail(reason, startReason(target));
            return true;
        }
        return openWithDesktop(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), target,
                               reason);
    }
};

} // namespace

Shell& systemShell()
{
    static PosixShell s;
    return s;
}

} // namespace platform
