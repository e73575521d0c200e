#include "session.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// Qt finds its plug-ins through its own installation here; setting QT_QPA_PLATFORM_PLUGIN_PATH
// would only override a user's own value.
void prepareQtEnvironment() {}

} // namespace platform
