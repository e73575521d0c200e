#pragma once

#include "core/constants.h"

#include <QStringView>

// What a menu entry asks of the name entry dialog: its edit mode, prompt and placeholder.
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
