// The shell on Linux and other POSIX desktops: freedesktop icon themes and desktop entries,
// xdg-open, and our own reader for Windows shortcuts (with Wine drive mapping).
#include "core/ondrelerror.h"
#include "desktopentry.h"
#include "droptext.h"
#include "launchfailure.h"
#include "shell.h"
#include "shelllink.h"
#include "winelink.h"
#include "winepath.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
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

    ShortcutTarget resolveShortcut(const QString& path) override
    {
        const auto bytes = readSmallFile(path, MaxShellLinkSize);
        if (!bytes)
            throw OndrelError(QStringLiteral("无法读取快捷方式：") + path);
        const auto link = parseShellLink(*bytes);
        if (!link)
            throw OndrelError(QStringLiteral("不是快捷方式：") + path);
        return resolveThroughWine(*link, winePrefixFromEnvironment(), qEnvironmentVariable("USER"),
                                  QLocale());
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
