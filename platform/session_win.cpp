#include "session.h"

#include <QByteArray>
#include <QtGlobal>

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

// Qt looks for its platform plug-in in the working directory, which start-up has made the
// program's directory; the plug-in's own folder beside the program is searched after it.
void prepareQtEnvironment()
{
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", QByteArrayLiteral(".\\"));
}

} // namespace platform
