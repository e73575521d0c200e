#pragma once

#include "ui_about.h"

#include <QMainWindow>

// The About window: closes on any mouse press on it, its text box included, and on Escape.
class Fabout : public QMainWindow, public Ui_about_Dialog
{
    Q_OBJECT

public:
    Fabout();
    void winmove(const QWidget* main);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
