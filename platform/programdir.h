#pragma once

#include <QString>

namespace platform {

// The folder that holds the running executable, with symbolic links resolved. Works before
// any Qt application object exists; never derived from argv[0] alone (a program started
// through PATH has a bare name there).
QString programDirectory();

} // namespace platform
