#pragma once

namespace platform {

// Whether a display that windows can be shown on is reachable: a message box needs one. The
// offscreen and minimal Qt platforms never have one.
bool displayAvailable();

// Prepares the process environment before the Qt application object exists (where the system
// needs it told where Qt's platform plug-in lives).
void prepareQtEnvironment();

} // namespace platform
