#include "programdir.h"
#include "winhelpers.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace platform {

QString programDirectory()
{
    // The module's own file name: right however the program was started. The buffer grows
    // for paths longer than MAX_PATH.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return QDir::currentPath();
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const QFileInfo exe(QString::fromStdWString(buffer));
    const QString canonical = exe.canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? exe.absoluteFilePath() : canonical).absolutePath();
}

} // namespace platform
