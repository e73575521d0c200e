// Compiled as if it were a file of widgets/: the main window's header must not compile there,
// since the widgets are given what they work on instead of reaching for the window. The build
// of this file is expected to fail on the include below, and only there.
#include "app/mywindow.h"

MyWindow* makeWindow()
{
    return new MyWindow;
}
