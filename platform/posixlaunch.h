#pragma once
// Opening a target on a POSIX desktop: a URL, a document or a folder through xdg-open, a
// program (ELF or script) started directly, a desktop entry from its Exec line. Never through
// a shell.

#include "launchresult.h"

#include <QString>

namespace platform {

// Settled at once: failed, with a reason in the user's language, when nothing could be started.
LaunchResult launchOnPosix(const QString& target);

} // namespace platform
