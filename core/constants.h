#pragma once

#include <QString>

// Container IDs (`cid`) that are not categories: a positive cid is a category's ID.
namespace Cid {
constexpr int Slots = -1;
constexpr int FixedPage1 = -2;
constexpr int FixedPage2 = -3;
constexpr int FixedPage3 = -4;
constexpr int Search = -5; // nothing is ever stored under it
constexpr int FixedPageCount = 3;

// The container of fixed page `index` (0 to 2), and the other way round.
constexpr int fixedPage(int index)
{
    return FixedPage1 - index;
}
constexpr bool isCategory(qint64 cid)
{
    return cid > 0;
}
} // namespace Cid

// Type codes of stored items.
namespace ItemType {
constexpr int File = 1;
constexpr int Folder = 2;
constexpr int WebAddress = 3;
} // namespace ItemType

// The quick-launch slots of the bottom bar. A slot's object name is also the name its item is
// stored under (with the container Cid::Slots), so the names are part of line.db.
namespace Slot {
constexpr int Count = 6;
// "bottomButton1" to "bottomButton6" for `number` 1 to 6.
inline QString name(int number)
{
    return QStringLiteral("bottomButton%1").arg(number);
}
} // namespace Slot

// What a confirm of the name entry dialog does: the edit mode its opener set.
namespace NameMode {
constexpr int None = -1;
constexpr int NewCategory = 1;
constexpr int RenameCategory = 2;
constexpr int RenameItem = 3;
} // namespace NameMode
