#pragma once

#include "core/constants.h"

#include <QCoreApplication>
#include <QString>
#include <cstring>

// The texts of the popup menus. The code that builds a menu and the code that acts on the
// chosen entry (which it knows by the action's text) both take the labels from here, so a label
// changed here changes in both. Tests that check what a menu shows spell the texts out.
namespace menulabels {

// A label as written (Simplified Chinese, UTF-8), marked for translation. A menu shows shown(),
// the label in the interface's language; the code acting on an entry compares the action's text
// with shown() too, so the same entry is found in every language.
struct Label
{
    const char* source = nullptr;

    QString toString() const { return QString::fromUtf8(source); }
    QString shown() const { return QCoreApplication::translate("menulabels", source); }
    friend bool operator==(Label a, Label b) { return std::strcmp(a.source, b.source) == 0; }
};

// The main menu, opened by the bottom bar's menu button.
inline constexpr Label About{QT_TRANSLATE_NOOP("menulabels", "关于")};
// Also in a header's menu.
inline constexpr Label NewCategory{QT_TRANSLATE_NOOP("menulabels", "新增栏目")};
inline constexpr Label PinyinSearch{QT_TRANSLATE_NOOP("menulabels", "拼音搜索")};
inline constexpr Label Sponsor{QT_TRANSLATE_NOOP("menulabels", "赞助开发")};
// Puts back the last item or category deleted in this session; disabled while there is none.
inline constexpr Label UndoDelete{QT_TRANSLATE_NOOP("menulabels", "撤销删除")};
// Starts the launcher at login; checked while the autostart file or value says so.
inline constexpr Label Autostart{QT_TRANSLATE_NOOP("menulabels", "开机启动")};
// Minimise hides the window to the tray instead; offered only where a tray exists.
inline constexpr Label MinimiseToTray{QT_TRANSLATE_NOOP("menulabels", "最小化到托盘")};

// The tray icon's menu ("开机启动" as in the main menu).
inline constexpr Label ShowHide{QT_TRANSLATE_NOOP("menulabels", "显示/隐藏")};
inline constexpr Label GlobalShortcut{QT_TRANSLATE_NOOP("menulabels", "全局快捷键…")};
inline constexpr Label Quit{QT_TRANSLATE_NOOP("menulabels", "退出")};
// Keeps the window above the others (checkable); disabled where the window system decides that.
inline constexpr Label AlwaysOnTop{QT_TRANSLATE_NOOP("menulabels", "窗口置顶")};
// The main menu's last entry and its submenu (checkable, one of three). The entry names itself in
// both languages, and each language by its own name, so that a user who cannot read the
// interface's language still finds the way back: these three stay as written in every language.
inline constexpr Label Language{"语言 / Language"};
inline constexpr Label Chinese{"简体中文"};
inline constexpr Label English{"English"};
inline constexpr Label FollowSystem{QT_TRANSLATE_NOOP("menulabels", "跟随系统")};

// A category header's menu.
inline constexpr Label RenameCategory{QT_TRANSLATE_NOOP("menulabels", "栏目改名")};
inline constexpr Label DeleteCategory{QT_TRANSLATE_NOOP("menulabels", "删除栏目")};

// A tile's menu.
inline constexpr Label RenameItem{QT_TRANSLATE_NOOP("menulabels", "修改名称")};
inline constexpr Label DeleteItem{QT_TRANSLATE_NOOP("menulabels", "删除")};

// The last entry of a header's and a tile's menu: it does nothing (a tile repaints).
inline constexpr Label Cancel{QT_TRANSLATE_NOOP("menulabels", "取消")};

// Not an entry: the place of a separator line in a menu's list.
inline constexpr Label Separator{"addSeparator"};

} // namespace menulabels

// What a menu entry asks the name entry dialog: its edit mode, prompt and placeholder.
struct NameRequest
{
    int mode = NameMode::None;
    menulabels::Label prompt;
    menulabels::Label placeholder;
};

namespace namerequests {

// "新增栏目" of the main menu and of a header's menu.
inline constexpr NameRequest NewCategory{
    NameMode::NewCategory,
    menulabels::Label{QT_TRANSLATE_NOOP("menulabels", "新增栏目->栏目名称？")},
    menulabels::Label{QT_TRANSLATE_NOOP("menulabels", "输入栏目名称")}};
// "栏目改名" of a header's menu.
inline constexpr NameRequest RenameCategory{
    NameMode::RenameCategory, menulabels::Label{QT_TRANSLATE_NOOP("menulabels", "栏目改名？")},
    menulabels::Label{QT_TRANSLATE_NOOP("menulabels", "输入一个名称")}};
// "修改名称" of a tile's menu.
inline constexpr NameRequest RenameItem{
    NameMode::RenameItem, menulabels::Label{QT_TRANSLATE_NOOP("menulabels", "修改名称？")},
    menulabels::Label{QT_TRANSLATE_NOOP("menulabels", "输入一个名称")}};

} // namespace namerequests
