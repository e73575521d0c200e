#pragma once

#include "childwindow.h"
#include "core/launchoptions.h"
#include "ui_set.h"

#include <QList>

class QRadioButton;

// The settings dialog: open on a single or a double click; nothing, minimise or close after
// opening. Each radio button is one launch option: one config row and one option flag.
// Escape cancels, as the cancel button does.
class Fset : public ChildWindow, public Ui_set_Dialog
{
    Q_OBJECT

public:
    Fset();
    // The radio button of `option`, and all of them in option order.
    QRadioButton* radioButton(LaunchOptions::Option option) const;
    QList<QRadioButton*> radioButtons() const;

public Q_SLOTS:
    void iniRadioButton();
    void sureclick();
    void setclose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
