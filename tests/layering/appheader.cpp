// Compiled as if it were a file of the widgets or the dialogs: a header of the application
// layer must not compile there, since they sit below the main window and its registry. The
// build of this file is expected to fail on the include below (which header, the test says),
// and only there.
#include ONDREL_PROBED_HEADER
