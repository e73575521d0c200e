/*
 * A notice filled from its form; ChildWindow does the closing.
 */
#include "fsupport.h"

Fsupport::Fsupport() : ChildWindow(Kind::Notice)
{
    setupUi(this);
}
