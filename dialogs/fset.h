#pragma once

#include "childwindow.h"
#include "core/launchoptions.h"
#include "ui_set.h"

#include <QList>

class MySqlite;
class QRadioButton;

// The settings dialog: open on a single or a double click; nothing, minimise or close after
// opening. Each radio button is one launch option: one config row and one option flag.
// Escape cancels, as the cancel button does.
class Fset : public ChildWindow, public Ui_set_Dialog
{
    Q_OBJECT

public:
    // Shows the choice stored in `db`. `inForce`, the options the launcher goes by, is left as
    // it is: only a confirm or a cancel changes it. Throws OndrelError when the rows cannot be
    // read.
    explicit Fset(MySqlite& db, LaunchOptions& inForce);
    // The radio button of `option`, and all of them in option order.
    QRadioButton* radioButton(LaunchOptions::Option option) const;
    QList<QRadioButton*> radioButtons() const;

public Q_SLOTS:
    // The load: the buttons and the options in force from the rows.
    void iniRadioButton();
    void sureclick();
    void setclose();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sets the buttons to the stored choice; returns what the rows hold.
    LaunchOptions::Stored showStored();

    MySqlite& m_db;
    LaunchOptions& m_inForce;
};
