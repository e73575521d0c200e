#pragma once

#include "childwindow.h"
#include "ui_modif.h"

// The name entry dialog: one prompt, one line of text, confirm and cancel. Return (or Enter)
// confirms and Escape cancels, as the two buttons do.
class Fmodif : public ChildWindow, public Ui_modiForm
{
    Q_OBJECT

public:
    Fmodif();

public Q_SLOTS:
    void myclose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
