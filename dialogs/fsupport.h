#pragma once

#include "ui_support.h"

#include <QMainWindow>

// The support window: one picture; closes on any mouse press and on Escape.
class Fsupport : public QMainWindow, public Ui_support_Dialog
{
    Q_OBJECT

public:
    Fsupport();
    void winmove(const QWidget* main);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
