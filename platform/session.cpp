/*
 * Gathers the display-related environment variables and Qt's platform option into one snapshot.
 */
#include "session.h"

#include <QtGlobal>

namespace platform {

SessionEnvironment SessionEnvironment::current(const QStringList& arguments)
{
    SessionEnvironment session;
    session.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Skips the program name and stops one short of the end, so a trailing "-platform" without a
    // value is ignored; of several, the last wins. An empty list runs no pass.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            session.platform = arguments.at(i + 1);
    }
    session.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    session.x11Display = qEnvironmentVariable("DISPLAY");
    session.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    session.waylandSocketGiven = !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
    session.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return session;
}

} // namespace platform
