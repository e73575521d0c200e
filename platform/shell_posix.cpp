// The shell on Linux and other POSIX desktops: freedesktop icon themes and desktop entries,
// xdg-open, and our own reader for Windows shortcuts (with Wine drive mapping).
#include "core/ondrelerror.h"
#include "desktopentry.h"
#include "droptext.h"
#include "icontheme.h"
#include "launchfailure.h"
#include "shell.h"
#include "shelllink.h"
#include "winelink.h"
#include "winepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace platform {

namespace {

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
                result.icon = entryIcon(entry->localizedValue(QStringLiteral("Icon"), locale));
            }
        }
        if (result.icon.isNull())
            result.icon = typeIcon(info);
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
