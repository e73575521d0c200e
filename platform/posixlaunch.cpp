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

} // namespace

bool launchOnPosix(const QString& target, QString* reason)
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
    return openWithDesktop(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), target, reason);
}

} // namespace platform
