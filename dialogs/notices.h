#pragma once

#include <QCoreApplication>
#include <QString>

// The words of the refusals that any layer may have to tell: one text each, wherever the
// refusal comes from.
namespace notices {

// A change asked for while line.db can only be read.
inline QString readOnlyChange()
{
    return QCoreApplication::translate("notices", "line.db 是只读的，不能更改。");
}

// Said once at start when line.db can only be read.
inline QString readOnlyStart()
{
    return QCoreApplication::translate("notices",
                                       "line.db 是只读的：可以查看和打开，但所有更改都不会保存。");
}

// The search box's placeholder then, which stays in view.
inline QString readOnlyPlaceholder()
{
    return QCoreApplication::translate("notices", "只读 · 输入要搜索的名称");
}

// A rename asked for on a quick-launch slot's item (a search result): the slot finds its item
// by that name.
inline QString slotItemKeepsItsName()
{
    return QCoreApplication::translate("notices", "快速启动位的项目以位置为名，不能改名。");
}

} // namespace notices
