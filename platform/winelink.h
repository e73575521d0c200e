#pragma once
// A Windows shortcut's target as this machine finds it: each place the link records, read in
// each code page it may have been written in, through the Wine prefix.

#include "shell.h"

#include <QLocale>
#include <QString>

namespace platform {

struct ShellLinkInfo;

// The first reading of the first place in the link that leads to an existing path inside the
// prefix `prefix` wins (environment variables expanded for the profile of `unixUser`, as
// wineUserName() finds it). When none does, the target is the link's own text as Windows would
// report it. ANSI text is read in the code page of the launcher's users, UTF-8, Western
// Windows' and the one of `locale`'s language, in that order.
Shell::ShortcutTarget resolveThroughWine(const ShellLinkInfo& link, const QString& prefix,
                                         const QString& unixUser, const QLocale& locale);

} // namespace platform
