/*
 * Keeps the start at login as a single value under the registry key in m_place. isOn() and setOn()
 * each open that key anew, so no answer is cached between calls, and both use startsProgram() to
 * tell this program's value from another copy's.
 */
#include "autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace platform {

QString Autostart::standardPlace()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

namespace {

// Windows file names are compared without regard to case.
bool startsProgram(const QSettings& run, const QString& program)
{
    // A missing value reads as an empty string and counts as off.
    const QString command = run.value(QLatin1String(AutostartValueName)).toString();
    return !command.isEmpty() &&
           runProgram(command).compare(QDir::toNativeSeparators(program), Qt::CaseInsensitive) == 0;
}

} // namespace

bool Autostart::isOn() const
{
    const QSettings run(m_place, QSettings::NativeFormat);
    return startsProgram(run, m_program);
}

bool Autostart::setOn(bool on, QString* error) const
{
    QSettings run(m_place, QSettings::NativeFormat);
    if (on) {
        // Turning on replaces whatever the value held, another copy's command included.
        run.setValue(QLatin1String(AutostartValueName),
                     runCommand(QDir::toNativeSeparators(m_program)));
    } else {
        // Another copy's value is not ours to remove.
        if (!startsProgram(run, m_program))
            return true;
        run.remove(QLatin1String(AutostartValueName));
    }
    // Pending changes are written out before status() is read, so a refused write is reported by
    // this call.
    run.sync();
    if (run.status() != QSettings::NoError) {
        if (error)
            *error = QCoreApplication::translate("autostart", "无法写入注册表 %1").arg(m_place);
        return false;
    }
    return true;
}

} // namespace platform
