#pragma once
// Opening a target on a POSIX desktop: a URL, a document or a folder through xdg-open, a
// program (ELF or script) started directly, a desktop entry from its Exec line. Never through
// a shell.

#include "launchresult.h"

#include <QString>

namespace platform {

// A program or a desktop entry is settled at once; a target handed to xdg-open when xdg-open
// has ended (its exit status tells whether the desktop could open it) or has run for a moment.
LaunchResult launchOnPosix(const QString& target);

} // namespace platform
