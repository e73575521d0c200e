#pragma once

#include "childwindow.h"
#include "ui_support.h"

// The support window: one picture; closes on any mouse press and on Escape.
class Fsupport : public ChildWindow, public Ui_support_Dialog
{
    Q_OBJECT

public:
    Fsupport();
};
