#pragma once

#include "childwindow.h"
#include "platform/globalkey.h"

#include <QKeySequence>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;

// The global key dialog: the key that calls the launcher up from anywhere, a switch to turn
// it off, a line on whether the key could be taken, and confirm and cancel. It only shows and
// asks: whoever opened it tries the key on confirm and closes it, or shows it again with what
// went wrong. Escape cancels, as the cancel button does.
class Fkey : public ChildWindow
{
    Q_OBJECT

public:
    using Outcome = platform::GlobalKey::Outcome;

    Fkey();

    // Shows `key` (the one chosen; empty when the key is off), and what became of it. Where
    // `supported` is false the window system lets no program take a key: the field is
    // disabled (the switch still turns the key off, for the line at start) and the line says
    // what to do instead (`wayland`: the desktop's own shortcut settings). `boundName` is the
    // desktop's name for the key it bound, where it chose one itself.
    void present(const QKeySequence& key, Outcome outcome, bool supported, bool wayland,
                 const QString& boundName = {});
    // The key the dialog shows as chosen: empty when the switch is off.
    QKeySequence chosenKey() const;
    // The line on the key, for a confirm that failed too.
    static QString outcomeText(Outcome outcome, bool wayland, const QString& boundName = {});

    QKeySequenceEdit* keyEdit = nullptr;
    QCheckBox* keyOn = nullptr;
    QLabel* keyStatus = nullptr;
    QPushButton* Button_confirm = nullptr;
    QPushButton* Button_cancel = nullptr;

Q_SIGNALS:
    // Confirm: `key` is chosenKey().
    void confirmed(const QKeySequence& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_supported = true;
};
