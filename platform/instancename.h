#pragma once

#include <QString>

namespace platform {

// The name under which the launcher that serves `dataFolder` listens for other starts on the
// same folder (a local socket, a named pipe on Windows): the same for every spelling of one
// folder (links resolved, on Windows without regard to case), different for different
// folders, and short enough for the system's limits on such names wherever the folder lies.
QString instanceName(const QString& dataFolder);

} // namespace platform
