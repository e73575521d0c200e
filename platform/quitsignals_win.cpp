#include "quitsignals.h"

namespace platform {

// Windows ends a program with window messages (WM_CLOSE, WM_ENDSESSION), which Qt answers.
void onQuitSignal(QObject*, std::function<void()>) {}

} // namespace platform
