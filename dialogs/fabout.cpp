#include "fabout.h"

Fabout::Fabout() : ChildWindow(Kind::Notice)
{
    setupUi(this);
    // The text is ours to show, not the user's to edit: editable, the box pasted the X11
    // selection on a middle press, and a right press left its edit menu open after the window
    // had closed under it.
    textEdit_about->setReadOnly(true);
    textEdit_about->setContextMenuPolicy(Qt::PreventContextMenu);
    // The text box handles presses in its viewport itself and passes nothing up.
    closeOnPressIn(textEdit_about->viewport());
}
