#include "activation.h"

#include <QGuiApplication>
#include <QWindow>
#include <windows.h>

void platform::allowActivationByAnother()
{
    // The launcher that takes the request is another process: without this, Windows only
    // flashes its task bar button.
    AllowSetForegroundWindow(ASFW_ANY);
}

// Qt's activation, within the right allowActivationByAnother gave, is enough.
void platform::activateOnUsersBehalf(QWindow*) {}

bool platform::hasFocusNow(QWindow* window, bool qtThinks)
{
    // Only the Windows platform's windows are windows of the system (not offscreen ones).
    if (!window || QGuiApplication::platformName() != QLatin1String("windows"))
        return qtThinks;
    return GetForegroundWindow() == reinterpret_cast<HWND>(window->winId());
}
