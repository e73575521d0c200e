#pragma once
// Opening a target on a POSIX desktop: a URL, a document or a folder through xdg-open, a
// program (ELF or script) started directly, a desktop entry from its Exec line. Never through
// a shell.

#include <QString>

namespace platform {

// Returns false and a reason in the user's language when nothing could be started.
bool launchOnPosix(const QString& target, QString* reason);

} // namespace platform
