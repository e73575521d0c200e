#pragma once
// POSIX only: where this user's local sockets may lie.

#include <QString>

namespace platform {

// A folder in which no other user can create, replace or reach a name, so that a socket found
// there is one of this user's own: the session's runtime folder when it is such a folder, else
// one of the user's own in the temporary folder ("ondrel-<uid>", made with mode 0700). The
// temporary folder itself is open to everyone: whoever knows a launcher's socket name could
// listen there first.
struct SocketFolder
{
    QString path; // empty when there is no such folder
    // Why `path` is empty, or why the runtime folder was passed over, as part of one line for
    // the user; empty when nothing was wrong.
    QString problem;
};

// `runtimeDir` is $XDG_RUNTIME_DIR (empty when unset), `tempDir` the temporary folder. Makes
// the folder of the user's own when it is missing; never changes a folder that exists.
SocketFolder socketFolder(const QString& runtimeDir, const QString& tempDir);

} // namespace platform
