#include "fset.h"

#include "app/need.h"
#include "storage/mysqlite.h"
#include "storage/ondrelerror.h"
#include "winmove.h"

Fset::Fset()
{
    setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(0.98);
    setWindowModality(Qt::ApplicationModal);
    iniRadioButton();
}

void Fset::winmove(const QWidget* main) { centreOver(this, main); }

QList<QRadioButton*> Fset::radioButtons() const
{
    return {radioButton1, radioButton2, radioButton3, radioButton4, radioButton5};
}

void Fset::iniRadioButton()
{
    // Not guarded here: at start-up a failing read must end start-up (the caller reports it);
    // the cancel button guards its own call.
    const QList<ConfigRow> rows = need::mysqlite->SelectTableconfig();
    need::getSet.clear();
    for (QRadioButton* button : radioButtons()) {
        for (const ConfigRow& row : rows) {
            if (row.RadioName == button->objectName()) {
                const bool checked = row.isChecked();
                // Unchecking a group's checked button does nothing; checking the stored one
                // moves the group's choice.
                button->setChecked(checked);
                need::getSet.append(checked);
                break;
            }
        }
    }
}

void Fset::sureclick()
{
    runGuarded([this] {
        // A store that fails (a locked line.db) stops here with the dialog open. The flags the
        // tiles read must then stay the ones in force before, not a list emptied half way:
        // a short list would silently turn single-click opening off until the next start.
        const QList<bool> before = need::getSet;
        try {
            need::getSet.clear();
            for (QRadioButton* button : radioButtons()) {
                need::mysqlite->updateTableconfig(button->objectName(), button->isChecked());
                need::getSet.append(button->isChecked());
            }
        } catch (...) {
            need::getSet = before;
            throw;
        }
        close();
    });
}

void Fset::setclose()
{
    runGuarded([this] {
        iniRadioButton();
        close();
    });
}
