// Compiled as if it were a file of a lower layer (core, storage, intake): a widget header there
// must not compile, since those layers do not link Qt Widgets. The build of this file is
// expected to fail on the include below, and only there.
#include <QPushButton>

QPushButton* makeButton()
{
    return new QPushButton;
}
