#pragma once

#include "core/constants.h"

#include <QStringView>

// The texts of the popup menus. The code that builds a menu and the code that acts on the
// chosen entry (which it knows by the action's text) both take the labels from here, so a label
// changed here changes in both. Tests that check what a menu shows spell the texts out.
namespace menulabels {

// The main menu, opened by the bottom bar's menu button.
inline constexpr QStringView About = u"关于";
inline constexpr QStringView NewCategory = u"新增栏目"; // also in a header's menu
inline constexpr QStringView PinyinSearch = u"拼音搜索";
inline constexpr QStringView Sponsor = u"赞助开发";
// Puts back the last item or category deleted in this session; disabled while there is none.
inline constexpr QStringView UndoDelete = u"撤销删除";
// Opens the dialog of the key that calls the launcher up from any window.
inline constexpr QStringView GlobalShortcut = u"全局快捷键…";

// A category header's menu.
inline constexpr QStringView RenameCategory = u"栏目改名";
inline constexpr QStringView DeleteCategory = u"删除栏目";

// A tile's menu.
inline constexpr QStringView RenameItem = u"修改名称";
inline constexpr QStringView DeleteItem = u"删除";

// The last entry of a header's and a tile's menu: it does nothing (a tile repaints).
inline constexpr QStringView Cancel = u"取消";

// Not an entry: the place of a separator line in a menu's list.
inline constexpr QStringView Separator = u"addSeparator";

} // namespace menulabels

// What a menu entry asks the name entry dialog: its edit mode, prompt and placeholder.
struct NameRequest
{
    int mode = NameMode::None;
    QStringView prompt;
    QStringView placeholder;
};

namespace namerequests {

// "新增栏目" of the main menu and of a header's menu.
inline constexpr NameRequest NewCategory{NameMode::NewCategory, u"新增栏目->栏目名称？",
                                         u"输入栏目名称"};
// "栏目改名" of a header's menu.
inline constexpr NameRequest RenameCategory{NameMode::RenameCategory, u"栏目改名？",
                                            u"输入一个名称"};
// "修改名称" of a tile's menu.
inline constexpr NameRequest RenameItem{NameMode::RenameItem, u"修改名称？", u"输入一个名称"};

} // namespace namerequests
