#include "globalkey.h"

// A build without a window system's key grab (a POSIX system built without xcb).
std::unique_ptr<platform::GlobalKey> platform::GlobalKey::forThisPlatform()
{
    return unavailable();
}
