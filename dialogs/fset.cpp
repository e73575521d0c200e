#include "fset.h"

#include "app/need.h"
#include "core/runguarded.h"
#include "storage/launchoptionsstore.h"

#include <QKeyEvent>

Fset::Fset() : ChildWindow(Kind::Dialog)
{
    setupUi(this);
    iniRadioButton();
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

void Fset::iniRadioButton()
{
    // Not guarded here: at start-up a failing read must end start-up (the caller reports it);
    // the cancel button guards its own call.
    const LaunchOptions::Stored stored = launchoptionsstore::readByName(*need::mysqlite);
    for (LaunchOptions::Option option : LaunchOptions::all()) {
        // A button without a row is left as it is. Unchecking a group's checked button does
        // nothing; checking the stored one moves the group's choice.
        if (stored[option])
            radioButton(option)->setChecked(*stored[option]);
    }
    need::options = LaunchOptions::fromStored(stored);
}

void Fset::sureclick()
{
    runGuarded([this] {
        // A store that fails (a locked line.db) stops here with the dialog open.
        std::array<bool, LaunchOptions::Count> shown{};
        for (LaunchOptions::Option option : LaunchOptions::all())
            shown[option] = radioButton(option)->isChecked();
        launchoptionsstore::store(*need::mysqlite, shown, need::options);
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
