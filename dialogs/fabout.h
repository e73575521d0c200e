#pragma once

#include "childwindow.h"
#include "ui_about.h"

// The About window: closes on any mouse press on it, its text box included, and on Escape.
class Fabout : public ChildWindow, public Ui_about_Dialog
{
    Q_OBJECT

public:
    Fabout();
};
