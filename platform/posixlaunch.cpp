#include "posixlaunch.h"

#include "desktopentry.h"
#include "droptext.h"
#include "launchfailure.h"
#include "smallfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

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

// xdg-open usually ends at once, having handed the target to the application that opens it;
// one still running after this long is taken to have done so (with some desktops it waits for
// that application to end).
constexpr int HandOverMs = 2000;

// Why xdg-open could not open `target`, from its exit status.
QString openerReason(int exitCode, QProcess::ExitStatus status, const QString& target)
{
    if (status != QProcess::NormalExit)
        return startReason(target) +
               QCoreApplication::translate("posixlaunch", "（xdg-open 异常结束）");
    switch (exitCode) {
    case 2:
        return missingReason(target);
    case 3: // "no method available": no application for this type, or no desktop at all
        return startReason(target) +
               QCoreApplication::translate("posixlaunch", "（没有可以打开它的程序）");
    case 4:
        return startReason(target) +
               QCoreApplication::translate("posixlaunch", "（打开它的程序未能启动）");
    default:
        return startReason(target) +
               QCoreApplication::translate("posixlaunch", "（xdg-open 结束代码 %1）").arg(exitCode);
    }
}

// Openers that are still running. One that outlives the launcher is left to run: destroying
// its QProcess would kill it. Held from here (never freed) until it ends.
QSet<QProcess*>& runningOpeners()
{
    static auto* running = new QSet<QProcess*>;
    return *running;
}

// xdg-open gets one argument that is a URL, so a file named "-x" is never read as an option.
// QDesktopServices is not used: it cannot open anything under the offscreen platform, and it
// says nothing of a failure, which xdg-open tells only by its exit status.
LaunchResult openWithDesktop(const QString& url, const QString& target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return LaunchResult::failed(startReason(target));
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url});
    process->setWorkingDirectory(QDir::homePath());
    // As a detached start would leave it: none of our pipes, into which the application it
    // starts might write after we are gone, and a session of its own, out of reach of our
    // terminal's signals.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setChildProcessModifier([] { ::setsid(); });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return LaunchResult::failed(startReason(target));
    }
    runningOpeners().insert(process);
    LaunchResult result = LaunchResult::pending();
    QTimer::singleShot(HandOverMs, process, [result]() mutable { result.settle(true); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, result, target](int code, QProcess::ExitStatus status) mutable {
                         result.settle(status == QProcess::NormalExit && code == 0,
                                       openerReason(code, status, target));
                         runningOpeners().remove(process);
                         process->deleteLater();
                     });
    return result;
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
        return LaunchResult::failed(
            startReason(target) +
            QCoreApplication::translate("posixlaunch", "（启动器文件没有执行权限）"));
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
        return LaunchResult::failed(startReason(target) +
                                    QCoreApplication::translate("posixlaunch", "（%1）").arg(why));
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
