#include "globalkey.h"

// A build without X11's key grab (a POSIX system built without xcb): the portal under
// Wayland still binds a key.
std::unique_ptr<platform::GlobalKey> platform::GlobalKey::forThisPlatform()
{
    return onDesktopWithoutGrabs();
}
