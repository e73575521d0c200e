#include "programdir.h"

#include <QFileInfo>

namespace platform {

QString programDirectory()
{
    // /proc/self/exe names the running file even when it was started through PATH or a link.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.canonicalFilePath()).absolutePath();
}

} // namespace platform
