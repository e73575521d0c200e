#pragma once
// The texts of a failed launch, one wording for every operating system's shell. Included only
// by the shell files of this folder.

#include <QCoreApplication>
#include <QString>

namespace platform {

inline QString missingReason(const QString& target)
{
    return QCoreApplication::translate("launchfailure", "找不到目标：") + target;
}

inline QString startReason(const QString& target)
{
    return QCoreApplication::translate("launchfailure", "无法启动：") + target;
}

} // namespace platform
