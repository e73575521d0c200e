#include "posixlaunch.h"

#include "desktopentry.h"
#include "droptext.h"
#include "launchfailure.h"
#include "smallfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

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
LaunchResult openWithDesktop(const QString& url, const QString& target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !QProcess::startDetached(opener, {url}, QDir::homePath()))
        return LaunchResult::failed(startReason(target));
    return LaunchResult::started();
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

LaunchResult launchDesktopEntry(const QFileInfo& info, const QString& target)
{
    if (!isTrustedEntry(info))
        return LaunchResult::failed(startReason(target) +
                                    QStringLiteral("（启动器文件没有执行权限）"));
    const QString path = info.absoluteFilePath();
    const auto bytes = readSmallFile(path, MaxDesktopEntrySize);
    const auto entry = bytes ? DesktopEntry::parse(*bytes) : std::nullopt;
    if (!entry)
        return LaunchResult::failed(startReason(target));

    const QString type = entry->value(QStringLiteral("Type"));
    if (type == QLatin1String("Link")) {
        const QString url = entry->value(QStringLiteral("URL"));
        if (!looksLikeUrl(url))
            return LaunchResult::failed(startReason(target));
        return openWithDesktop(url, target);
    }
    if (!type.isEmpty() && type != QLatin1String("Application"))
        return LaunchResult::failed(startReason(target));

    QString why;
    const std::optional<EntryCommand> command = entryCommand(
        *entry, qEnvironmentVariable("TERMINAL"),
        [](const QString& name) { return QStandardPaths::findExecutable(name); }, &why);
    if (!command)
        return LaunchResult::failed(startReason(target) + QStringLiteral("（") + why +
                                    QStringLiteral("）"));
    // Desktops start menu entries in the home folder unless the entry names its own.
    QString workingDir = entry->value(QStringLiteral("Path"));
    if (workingDir.isEmpty() || !QFileInfo(workingDir).isDir())
        workingDir = QDir::homePath();
    if (!QProcess::startDetached(command->program, command->arguments, workingDir))
        return LaunchResult::failed(startReason(target));
    return LaunchResult::started();
}

} // namespace

LaunchResult launchOnPosix(const QString& target)
{
    if (looksLikeUrl(target))
        return openWithDesktop(target, target);
    const QFileInfo info(target);
    if (target.isEmpty() || !info.exists())
        return LaunchResult::failed(missingReason(target));
    const QString path = info.absoluteFilePath();
    if (info.isFile() && info.fileName().endsWith(QLatin1String(".desktop")))
        return launchDesktopEntry(info, target);
    if (isProgramFile(info)) {
        // Started in its own folder: programs kept in a launcher often find their data
        // next to themselves, and the launcher's own folder means nothing to them.
        if (!QProcess::startDetached(path, {}, info.absolutePath()))
            return LaunchResult::failed(startReason(target));
        return LaunchResult::started();
    }
    return openWithDesktop(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), target);
}

} // namespace platform
