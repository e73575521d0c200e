#include "fset.h"

#include "core/runguarded.h"
#include "messagebox.h"
#include "notices.h"
#include "storage/launchoptionsstore.h"
#include "storage/mysqlite.h"

#include <QKeyEvent>
#include <QMessageBox>

Fset::Fset(MySqlite& db, LaunchOptions& inForce)
    : ChildWindow(Kind::Dialog), m_db(db), m_inForce(inForce)
{
    setupUi(this);
    showStored();
}

QRadioButton* Fset::radioButton(LaunchOptions::Option option) const
{
    // Each option's button carries the name of its config row.
    return findChild<QRadioButton*>(LaunchOptions::rowName(option));
}

QList<QRadioButton*> Fset::radioButtons() const
{
    QList<QRadioButton*> buttons;
    for (LaunchOptions::Option option : LaunchOptions::all())
        buttons.append(radioButton(option));
    return buttons;
}

LaunchOptions::Stored Fset::showStored()
{
    const LaunchOptions::Stored stored = launchoptionsstore::readByName(m_db);
    for (LaunchOptions::Option option : LaunchOptions::all()) {
        // A button without a row is left as it is. Unchecking a group's checked button does
        // nothing; checking the stored one moves the group's choice.
        if (stored[option])
            radioButton(option)->setChecked(*stored[option]);
    }
    return stored;
}

void Fset::iniRadioButton()
{
    // Not guarded here: the cancel button guards its own call.
    m_inForce = LaunchOptions::fromStored(showStored());
}

void Fset::sureclick()
{
    if (m_db.readOnly()) {
        QMessageBox box(QMessageBox::Warning, tr("错误提示"),
                        notices::readOnlyChange() + tr("设置没有保存。"), QMessageBox::NoButton,
                        this);
        box.addButton(tr("返回"), QMessageBox::AcceptRole);
        messagebox::exec(box);
        return;
    }
    runGuarded([this] {
        // A store that fails (a locked line.db) stops here with the dialog open.
        std::array<bool, LaunchOptions::Count> shown{};
        for (LaunchOptions::Option option : LaunchOptions::all())
            shown[option] = radioButton(option)->isChecked();
        launchoptionsstore::store(m_db, shown, m_inForce);
        close();
    });
}

void Fset::keyPressEvent(QKeyEvent* event)
{
    // Keys the focused radio button leaves unused end up here. Return is no confirm: with the
    // focus on a radio button it is too easily pressed while choosing.
    if (event->key() == Qt::Key_Escape)
        setclose();
    else
        ChildWindow::keyPressEvent(event);
}

void Fset::setclose()
{
    runGuarded([this] {
        iniRadioButton();
        close();
    });
}
