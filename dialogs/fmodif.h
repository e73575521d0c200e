#pragma once

#include "ui_modif.h"

#include <QMainWindow>

// The name entry dialog: one prompt, one line of text, confirm and cancel.
class Fmodif : public QMainWindow, public Ui_modiForm
{
    Q_OBJECT

public:
    Fmodif();
    void winmove(const QWidget* main);

public Q_SLOTS:
    void myclose();
};
