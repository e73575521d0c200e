#pragma once

#include "menulabels.h"

#include <QList>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// One entry of a popup menu: a label (from menulabels.h) and an optional resource icon. The
// label menulabels::Separator stands for a separator line. An entry whose action its menu's
// owner keeps (to check it, say) names where the action goes.
struct MenuEntry
{
    menulabels::Label label;
    QString icon;
    QAction** made = nullptr;
};

namespace popup {

// A parentless menu built from `entries`. Each action is parented to `owner` and carries the
// label in the interface's language as its icon text (and so as its text); the caller owns the
// menu.
QMenu* build(QWidget* owner, const QList<MenuEntry>& entries);

// Runs `menu` modally with its top-left corner at `globalPos`. A test may have queued an
// answer with chooseNext(); then the entry is triggered without showing anything.
void exec(QMenu* menu, const QPoint& globalPos);

// Test seam: the next exec() chooses the entry labelled `label` (an empty label dismisses).
void chooseNext(const QString& label);
// Test seam: the menu and position of the last exec().
QMenu* lastMenu();
QPoint lastPos();

} // namespace popup
