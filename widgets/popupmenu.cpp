#include "popupmenu.h"

#include "menulabels.h"
#include "pointer.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace popup {

namespace {
// Optional, so a queued empty label, which dismisses, differs from nothing queued.
std::optional<QString> g_nextChoice;
// Becomes null once the menu is destroyed.
QPointer<QMenu> g_lastMenu;
QPoint g_lastPos;
} // namespace

QMenu* build(QWidget* owner, const QList<MenuEntry>& entries)
{
    auto* menu = new QMenu;
    for (const MenuEntry& entry : entries) {
        if (entry.label == menulabels::Separator) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(owner);
        action->setIconText(entry.label.shown());
        if (!entry.icon.isEmpty())
            action->setIcon(QIcon(entry.icon));
        menu->addAction(action);
        if (entry.made)
            *entry.made = action;
    }
    return menu;
}

void exec(QMenu* menu, const QPoint& globalPos)
{
    g_lastMenu = menu;
    g_lastPos = globalPos;
    if (g_nextChoice) {
        const QString label = *g_nextChoice;
        g_nextChoice.reset();
        // As a menu about to be shown: what it shows may be brought up to date first.
        Q_EMIT menu->aboutToShow();
        // Triggering the action makes the menu emit triggered(), as a real choice would.
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            if (!action->isSeparator() && action->text() == label) {
                action->trigger();
                break;
            }
        }
    } else {
        menu->exec(globalPos);
    }
    // The menu held the pointer: what it left meanwhile (the widget the menu was opened on, or
    // whatever its entry's work left under the old position) must not keep its hover look.
    pointer::refreshHoverEverywhere();
}

void chooseNext(const QString& label)
{
    g_nextChoice = label;
}

QMenu* lastMenu()
{
    return g_lastMenu;
}

QPoint lastPos()
{
    return g_lastPos;
}

} // namespace popup
