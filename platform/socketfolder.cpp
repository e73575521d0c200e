#include "socketfolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why `folder` is not a folder of this user's that no one else may enter; empty when it is.
// The user's own folder in the temporary folder is not followed through a link: anyone can
// make a link there, to any folder.
QString privacyProblem(const QString& folder, bool followLink)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st = {};
    if ((followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return QStringLiteral("%1: %2").arg(folder, systemError(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a link").arg(folder);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to user %2").arg(folder).arg(st.st_uid);
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(folder)
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

} // namespace

SocketFolder socketFolder(const QString& runtimeDir, const QString& tempDir)
{
    QString passedOver;
    if (!runtimeDir.isEmpty()) {
        const QString why = QDir::isAbsolutePath(runtimeDir)
                                ? privacyProblem(runtimeDir, true)
                                : QStringLiteral("%1 is not an absolute path").arg(runtimeDir);
        if (why.isEmpty())
            return {runtimeDir, {}};
        passedOver = QStringLiteral("XDG_RUNTIME_DIR passed over: ") + why;
    }
    const QString own =
        QDir(tempDir).filePath(QStringLiteral("ondrel-") + QString::number(::geteuid()));
    const auto withPassedOver = [&passedOver](const QString& text) {
        return passedOver.isEmpty() ? text : passedOver + QStringLiteral("; ") + text;
    };
    // Made with no access for others (the umask can only take more away); one that exists
    // is checked as it is, never repaired: who made it open, or made it at all, is unknown.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return {{}, withPassedOver(QStringLiteral("%1: %2").arg(own, systemError(errno)))};
    const QString why = privacyProblem(own, false);
    if (!why.isEmpty())
        return {{}, withPassedOver(why)};
    return {own, passedOver.isEmpty() ? QString() : withPassedOver(QStringLiteral("using ") + own)};
}

} // namespace platform
