#include "session.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>
#include <stdlib.h>
#include <string>

namespace platform {

// A Windows session always has a desktop to show windows on.
QString missingDisplay(const SessionEnvironment&, const QString&)
{
    return {};
}

// Only Qt's offscreen and minimal platforms (tests) have no desktop.
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
}

// Qt looks for its platform plug-in in the program's folder first (the plug-in's own folder
// beside the program is searched after it). Never ".\\": the working directory is the data
// folder, which may be the user's own folder elsewhere, and a DLL found there would be loaded.
void prepareQtEnvironment(const QString& programDir)
{
    QString path = QDir::toNativeSeparators(programDir);
    if (!path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    // Wide: a program folder named outside the ANSI code page must reach Qt unchanged.
    _wputenv_s(L"QT_QPA_PLATFORM_PLUGIN_PATH", path.toStdWString().c_str());
}

} // namespace platform
