// The shell on Linux and other POSIX desktops: freedesktop icon themes and desktop entries,
// xdg-open, and our own reader for Windows shortcuts (with Wine drive mapping).
#include "core/ondrelerror.h"
#include "desktopentry.h"
#include "shell.h"
#include "shelllink.h"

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

// ---- Shortcut targets ----

QString winePrefix()
{
    const QString configured = qEnvironmentVariable("WINEPREFIX");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : configured;
}

// "C:\Program Files\app.exe" names nothing here; inside a Wine prefix the drive letter is a
// link in dosdevices/ to a real folder. Only a mapping that reaches an existing path is used,
// so a target that is not there stays recognisably Windows text.
QString mapThroughWine(const QString& target)
{
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):(?:[\\\\/](.*))?$"));
    static const QRegularExpression uncPath(QStringLiteral("^\\\\\\\\([^\\\\]+)\\\\(.+)$"));
    const QString devices = winePrefix() + QStringLiteral("/dosdevices/");

    QString device;
    QString rest;
    if (const auto match = drivePath.match(target); match.hasMatch()) {
        device = match.captured(1).toLower() + QLatin1Char(':');
        rest = match.captured(2);
    } else if (const auto unc = uncPath.match(target); unc.hasMatch()) {
        device = QStringLiteral("unc/") + unc.captured(1);
        rest = unc.captured(2);
    } else {
        return target;
    }
    const QString root = QFileInfo(devices + device).canonicalFilePath();
    if (root.isEmpty())
        return target;
    // Resolved as Windows does: ".." stops at the drive root instead of leaving the drive.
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
    const QString mapped =
        parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return QFileInfo::exists(mapped) ? mapped : target;
}

// ---- Drop payload ----

// The local path a single line names when it is a file URL of this machine.
std::optional<QString> localPathOfFileUrl(const QString& line)
{
    if (!line.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ||
        line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        return std::nullopt;
    // A drag's text is often already decoded, so '#' and '?' are parts of the file name, not
    // the start of a fragment or query (a file URL has neither).
    QString escaped = line;
    escaped.replace(QLatin1Char('#'), QLatin1String("%23"));
    escaped.replace(QLatin1Char('?'), QLatin1String("%3F"));
    QUrl url(escaped, QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    if (!url.host().isEmpty()) {
        if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        url.setHost(QString());
    }
    // "file:name" (no slashes) parses as a relative path, which would name a file in the
    // launcher's own folder, and "file::/x" as ":/x", which Qt reads as one of its resources;
    // a file URL of this machine always names a path from the root.
    const QString path = url.toLocalFile();
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return path;
}

// ---- Launch ----

bool looksLikeUrl(const QString& target)
{
    // A scheme of two letters or more, so that "C://x" stays a (Windows) path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+://"));
    return scheme.match(target).hasMatch();
}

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

QString missingReason(const QString& target)
{
    return QStringLiteral("找不到目标：") + target;
}
QString startReason(const QString& target)
{
    return QStringLiteral("无法启动：") + target;
}

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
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

    auto arguments = splitExec(entry->value(QStringLiteral("Exec")));
    if (!arguments)
        return fail(reason, startReason(target));
    QString program = arguments->takeFirst();
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return fail(reason, startReason(target));
    // Desktops start menu entries in the home folder unless the entry names its own.
    QString workingDir = entry->value(QStringLiteral("Path"));
    if (workingDir.isEmpty() || !QFileInfo(workingDir).isDir())
        workingDir = QDir::homePath();
    if (!QProcess::startDetached(program, *arguments, workingDir))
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

    QString shortcutTarget(const QString& path) override
    {
        const auto bytes = readSmallFile(path, MaxShellLinkSize);
        if (!bytes)
            throw OndrelError(QStringLiteral("无法读取快捷方式：") + path);
        const auto link = parseShellLink(*bytes);
        if (!link)
            throw OndrelError(QStringLiteral("不是快捷方式：") + path);
        const QString target = link->targetPath();
        return target.isEmpty() ? target : mapThroughWine(target);
    }

    QString dropPayload(const QString& text) const override
    {
        QStringView single(text);
        if (single.endsWith(QLatin1String("\r\n")))
            single.chop(2);
        else if (single.endsWith(QLatin1Char('\n')) || single.endsWith(QLatin1Char('\r')))
            single.chop(1);
        if (!single.contains(QLatin1Char('\n')) && !single.contains(QLatin1Char('\r'))) {
            if (const auto path = localPathOfFileUrl(single.toString()))
                return *path;
            // File managers send a plain path with a line end (CR LF from some, LF from
            // others): the path it names is the item. Anything else keeps its line end, as a
            // web address does.
            if (single.size() != text.size() && !single.isEmpty() &&
                QFileInfo::exists(single.toString()))
                return single.toString();
            return text;
        }

        // Several lines name no single item; converting each line still shows the intake
        // (and anyone reading a log) local paths instead of URLs.
        QString result;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                result += QLatin1Char('\n');
            QString line = lines[i];
            QString ending;
            if (line.endsWith(QLatin1Char('\r'))) {
                line.chop(1);
                ending = QStringLiteral("\r");
            }
            const auto path = localPathOfFileUrl(line);
            result += (path ? *path : line) + ending;
        }
        return result;
    }

    QString expandHome(const QString& path) const override
    {
        if (path == QLatin1String("~"))
            return QDir::homePath();
        if (path.startsWith(QLatin1String("~/")))
            return QDir::homePath() + path.mid(1);
        return path;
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
