#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What decides where the windows of this start can be shown: the Qt platform asked for and the
// display servers the environment names.
struct SessionEnvironment
{
    QString platform;       // Qt's -platform option, else QT_QPA_PLATFORM; empty: Qt's choice
    QString sessionType;    // XDG_SESSION_TYPE ("x11", "wayland", "tty"...)
    QString x11Display;     // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY: a socket name in the runtime folder, or a path
    bool waylandSocketGiven = false; // WAYLAND_SOCKET: a connection handed over by the starter
    QString runtimeDir;              // XDG_RUNTIME_DIR
    QString x11SocketDir = QStringLiteral("/tmp/.X11-unix"); // where local X servers listen

    // This process's environment, with Qt's own -platform (or --platform) option among
    // `arguments` (the whole command line) taking the place of QT_QPA_PLATFORM, as Qt does.
    static SessionEnvironment current(const QStringList& arguments);
};

// Why the Qt platform that a start with `session` loads could not show a window, as one line
// that says what is missing and how to start `program` instead; empty when it can show one, or
// when it needs no display at all (offscreen). Qt itself aborts in that case. Local display
// sockets are connected to (and closed at once), so that the socket file of a server that has
// gone tells as missing.
QString missingDisplay(const SessionEnvironment& session, const QString& program);

// Whether a display that windows can be shown on is reachable: a message box needs one. The
// offscreen and minimal Qt platforms never have one.
bool displayAvailable();

// Prepares the process environment before the Qt application object exists (where the system
// needs it told where Qt's platform plug-in lives: beside the program in `programDir`).
void prepareQtEnvironment(const QString& programDir);

} // namespace platform
