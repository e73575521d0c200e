#include "session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Whether something listens on the local socket at `path` (in the abstract namespace when
// `abstract`). A socket file whose server has gone refuses the connection.
bool listening(const QByteArray& path, bool abstract = false)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t room = sizeof(address.sun_path) - 1;
    if (path.isEmpty() || std::size_t(path.size()) > room)
        return false;
    char* at = address.sun_path;
    if (abstract)
        *at++ = '\0';
    std::memcpy(at, path.constData(), std::size_t(path.size()));
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + std::size_t(path.size()));

    // Non-blocking: a server whose backlog is full answers EAGAIN instead of holding us here.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    } while (result != 0 && errno == EINTR);
    const bool answered = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answered;
}

// The base of a platform name: "wayland-egl" and "wayland:option" are Wayland, "xcb:..." X11.
QString baseName(const QString& platform)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    if (name.startsWith(QLatin1String("wayland")))
        return QStringLiteral("wayland");
    return name;
}

// The platforms Qt tries, in order. Without a request Qt (6.4 as built by Debian) takes X11,
// with Wayland before it where WAYLAND_DISPLAY names a compositor or the session is Wayland.
QStringList candidates(const SessionEnvironment& session)
{
    QStringList names;
    if (!session.platform.trimmed().isEmpty()) {
        const QStringList requested = session.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& platform : requested)
            names.append(baseName(platform));
        return names;
    }
    if (!session.waylandDisplay.isEmpty() ||
        session.sessionType.trimmed().toLower() == QLatin1String("wayland"))
        names.append(QStringLiteral("wayland"));
    names.append(QStringLiteral("xcb"));
    return names;
}

// Why Wayland cannot be reached, or empty when a compositor listens where libwayland looks.
QString waylandProblem(const SessionEnvironment& session)
{
    if (session.waylandSocketGiven)
        return {};
    const QString name =
        session.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : session.waylandDisplay;
    QString path = name;
    if (!QDir::isAbsolutePath(name)) {
        if (session.runtimeDir.isEmpty())
            return QStringLiteral("XDG_RUNTIME_DIR is not set, so the Wayland socket %1 cannot "
                                  "be found")
                .arg(name);
        path = QDir(session.runtimeDir).filePath(name);
    }
    if (listening(QFile::encodeName(path)))
        return {};
    return QStringLiteral("no Wayland compositor listens on %1").arg(path);
}

// Why X11 cannot be reached, or empty when a local X server listens or the display is remote
// (which only a real connection could tell).
QString x11Problem(const SessionEnvironment& session)
{
    const QString display = session.x11Display.trimmed();
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return QStringLiteral("DISPLAY=%1 names no display").arg(display);
    const QString host = display.left(colon);
    if (!host.isEmpty() && host != QLatin1String("unix"))
        return {};
    bool number = false;
    const int n = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&number);
    if (!number || n < 0)
        return QStringLiteral("DISPLAY=%1 names no display").arg(display);
    const QByteArray socket =
        QFile::encodeName(QDir(session.x11SocketDir).filePath(QStringLiteral("X%1").arg(n)));
    // X servers on Linux listen on the socket file and on the same name in the abstract space.
    if (listening(socket) || listening(socket, true))
        return {};
    return QStringLiteral("no X server listens on DISPLAY=%1").arg(display);
}

} // namespace

QString missingDisplay(const SessionEnvironment& session, const QString& program)
{
    QStringList problems;
    bool wantsWayland = false;
    for (const QString& platform : candidates(session)) {
        QString problem;
        if (platform == QLatin1String("wayland")) {
            wantsWayland = true;
            problem = waylandProblem(session);
        } else if (platform == QLatin1String("xcb")) {
            problem = x11Problem(session);
        } else {
            // offscreen, minimal, vnc, eglfs...: nothing of ours to check.
            return {};
        }
        if (problem.isEmpty())
            return {};
        problems.append(problem);
    }

    QString line = QStringLiteral("no display to show the window on (");
    if (!session.platform.trimmed().isEmpty())
        line += QStringLiteral("QT_QPA_PLATFORM=%1: ").arg(session.platform.trimmed());
    line += problems.join(QStringLiteral("; ")) + QStringLiteral("); ");
    if (wantsWayland && problems.size() == 1) {
        line += QStringLiteral("start %1 inside a Wayland session, with WAYLAND_DISPLAY naming "
                               "the compositor's socket, or on X11 with QT_QPA_PLATFORM=xcb")
                    .arg(program);
    } else if (!wantsWayland && waylandProblem(session).isEmpty()) {
        line += QStringLiteral("a Wayland compositor is running: start it there with "
                               "QT_QPA_PLATFORM=wayland %1")
                    .arg(program);
    } else {
        line += QStringLiteral("start %1 inside a desktop session (X11 or Wayland), or under a "
                               "virtual X server: xvfb-run -a %1")
                    .arg(program);
    }
    return line;
}

bool displayAvailable()
{
    const QString platform = baseName(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (platform.startsWith(QLatin1String("offscreen")) ||
        platform.startsWith(QLatin1String("minimal")))
        return false;
    return missingDisplay(SessionEnvironment::current({}), QString()).isEmpty();
}

// Qt finds its plug-ins through its own installation here; setting QT_QPA_PLATFORM_PLUGIN_PATH
// would only override a user's own value.
void prepareQtEnvironment(const QString&) {}

} // namespace platform
