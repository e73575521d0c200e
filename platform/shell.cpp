/*
 * Picks the Shell at each call through one global pointer, null meaning the system's.
 */
#include "shell.h"

namespace platform {

namespace {
Shell* g_replacement = nullptr;
}

Shell& shell()
{
    return g_replacement ? *g_replacement : systemShell();
}

void setShell(Shell* replacement)
{
    g_replacement = replacement;
}

} // namespace platform
