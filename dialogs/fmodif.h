#pragma once

#include "ui_modif.h"

#include <QMainWindow>

// The name entry dialog: one prompt, one line of text, confirm and cancel. Return (or Enter)
// confirms and Escape cancels, as the two buttons do.
class Fmodif : public QMainWindow, public Ui_modiForm
{
    Q_OBJECT

public:
    Fmodif();
    void winmove(const QWidget* main);

public Q_SLOTS:
    void myclose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
