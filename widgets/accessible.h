#pragma once

#include <QString>

class QAbstractButton;
class QAccessibleInterface;
class line;

// What a screen reader is told about the window's own widgets, beyond what Qt tells by itself:
// a tile is a button named by its whole item name and described by its kind and category, a
// header's title says its category, its count and whether it is open. Nothing here changes
// what is painted.
namespace accessible {

// Registers the interfaces of tiles and header titles with Qt. Safe to call more than once.
void install();

// The kind of an item as read out: "程序", "文件", "文件夹" or "网址". `type` is the stored
// type code, `target` the item's file path or address (a file that runs is a program).
QString itemKind(int type, const QString& target);

// What a quick-launch slot holding `target` is read as (its item is stored under the slot's
// name): the file's or folder's name, or the web address.
QString targetName(int type, const QString& target);

// What a header's title is read as: its category, its count and whether it is open.
QString headerName(const QString& category, int count, bool expanded);

// Header `header` changed its title or was opened or closed: its arrow's name follows, and a
// screen reader is told the new name and state of its title.
void headerChanged(line* header);

// Header `header` began or stopped showing that drops on its closed category are being looked
// up: its title is busy meanwhile.
void headerBusyChanged(line* header);

// An interface that reads `button` as a page tab, selected while it is checked, for the
// factory of whoever knows which buttons are tabs.
QAccessibleInterface* pageTabInterface(QAbstractButton* button);

} // namespace accessible
