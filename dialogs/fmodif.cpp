#include "fmodif.h"

#include "winmove.h"

Fmodif::Fmodif()
{
    setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(0.98);
    setWindowModality(Qt::ApplicationModal);
    connect(Button_cancel, &QPushButton::clicked, this, &Fmodif::myclose);
}

void Fmodif::winmove(const QWidget* main)
{
    centreOver(this, main);
}

// Hides only: the typed text and the pending command stay for the next opening.
void Fmodif::myclose()
{
    close();
}
