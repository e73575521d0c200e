#include "autostart.h"

#include "desktopentry.h"
#include "smallfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

QString entryPath(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(AutostartFileName));
}

// Whether `path` and the running program are the same file: the entry may name it by another
// path (a link to it, a folder reached through one).
bool sameProgram(const QString& named, const QString& program)
{
    if (named == program)
        return true;
    const QString a = QFileInfo(named).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(program).canonicalFilePath();
}

std::optional<QByteArray> readEntry(const QString& path)
{
    return readSmallFile(path, MaxDesktopEntrySize);
}

} // namespace

QString Autostart::standardPlace()
{
    // The base directory rules: a relative XDG_CONFIG_HOME is invalid and ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

bool Autostart::isOn() const
{
    const std::optional<QByteArray> entry = readEntry(entryPath(m_place));
    if (!entry || autostartEntryDisabled(*entry))
        return false;
    const std::optional<QString> named = autostartProgram(*entry);
    return named && sameProgram(*named, m_program);
}

bool Autostart::setOn(bool on, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString path = entryPath(m_place);
    const QString shown = QDir::toNativeSeparators(path);
    if (!on) {
        const std::optional<QByteArray> entry = readEntry(path);
        const std::optional<QString> named = entry ? autostartProgram(*entry) : std::nullopt;
        // Another copy's entry, or one the user wrote, is not ours to remove.
        if (!named || !sameProgram(*named, m_program))
            return true;
        if (!QFile::remove(path))
            return fail(QCoreApplication::translate("autostart", "无法删除 %1").arg(shown));
        return true;
    }
    const std::optional<QByteArray> entry = autostartEntry(m_program);
    if (!entry)
        return fail(
            QCoreApplication::translate("autostart", "程序的路径含有换行，无法写入开机启动文件"));
    if (!QDir().mkpath(m_place))
        return fail(QCoreApplication::translate("autostart", "无法创建文件夹 %1")
                        .arg(QDir::toNativeSeparators(m_place)));
    // A link there is replaced by a file of its own (some startup editors break on links), and
    // never written through: its target may be anything.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return fail(QCoreApplication::translate("autostart", "无法替换 %1").arg(shown));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*entry) != entry->size() || !file.commit())
        return fail(QCoreApplication::translate("autostart", "无法写入 %1：%2")
                        .arg(shown, file.errorString()));
    return true;
}

} // namespace platform
