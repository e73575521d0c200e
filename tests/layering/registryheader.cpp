// Compiled as if it were a file of widgets/: the registry's header must not compile there, since
// only the application layer reads or writes the registry. The build of this file is expected to
// fail on the include below, and only there.
#include "app/need.h"

bool searchByPinyin()
{
    return need::pinyinSearch;
}
