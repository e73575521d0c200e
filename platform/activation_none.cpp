#include "activation.h"

// A window system whose activation needs nothing beyond Qt's own (Wayland takes the token
// that came with the request), or a build without xcb.
void platform::allowActivationByAnother() {}

void platform::activateOnUsersBehalf(QWindow*) {}

bool platform::hasFocusNow(QWindow*, bool qtThinks)
{
    return qtThinks;
}
