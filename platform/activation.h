#pragma once

class QWindow;

namespace platform {

// What a launcher asked from outside needs to come to the front. A window system keeps a
// program from taking the focus whenever it likes; a request that began with the user (a key
// bound in the desktop's settings, a command typed) passes that on.

// Called by the start that hands a request over, before it does: lets the running launcher
// take the foreground (Windows gives that right to the program the user just started, and
// to those it allows). Nothing elsewhere.
void allowActivationByAnother();

// Makes `window`, shown, the active window where Qt's own activation may be refused: on X11,
// Qt asks with the time of the last event it saw, which is older than a focus change made
// since by another program, and the server or the window manager then ignores the request.
// Here the request says it comes on the user's behalf. Nothing elsewhere.
void activateOnUsersBehalf(QWindow* window);

// Whether `window` has the keyboard focus now, as the window system sees it; `qtThinks` is Qt's
// own answer, used where the system cannot be asked. Qt learns of a focus change from an event
// that may still be on its way when a request comes in through another channel (a --toggle
// over the socket right after the user clicked another window).
bool hasFocusNow(QWindow* window, bool qtThinks);

} // namespace platform
