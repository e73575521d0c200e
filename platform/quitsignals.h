#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs `quit` from the event loop when the system asks the process to end: SIGTERM (at logout,
// from kill), SIGINT (Ctrl+C in its terminal) and SIGHUP (its terminal went away) on POSIX, so
// that it ends as it does when the user closes it instead of dying where it stands. Nothing on
// Windows. Call once, with the application object made; `context` owns the watch.
void onQuitSignal(QObject* context, std::function<void()> quit);

} // namespace platform
