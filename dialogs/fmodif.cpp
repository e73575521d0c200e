#include "fmodif.h"

#include <QKeyEvent>

Fmodif::Fmodif() : ChildWindow(Kind::Dialog)
{
    setupUi(this);
    connect(Button_cancel, &QPushButton::clicked, this, &Fmodif::myclose);
}

// The line edit and the buttons pass Return, Enter and Escape on to their window. Each goes
// through a button, so that a key does exactly what the click does (an empty name keeps the
// dialog open). Return on a focused button presses that one, as in any dialog.
void Fmodif::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() == Button_cancel)
            Button_cancel->click();
        else
            Button_confirm->click();
        break;
    case Qt::Key_Escape:
        Button_cancel->click();
        break;
    default:
        ChildWindow::keyPressEvent(event);
    }
}

// Hides only. The pending command stays until the next opening replaces it, and that opening
// starts with an empty field.
void Fmodif::myclose()
{
    close();
}
