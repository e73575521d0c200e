#pragma once

#ifndef ONDREL_APPLICATION_LAYER
#error "app/need.h is a header of the application layer; the layers below it do not include it"
#endif

#include "core/item.h"
#include "core/launchoptions.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

class MyWindow;
class MySqlite;
class line;
class line_next;

// The shared registry: process-wide values through which every widget reaches the header rows,
// the panes, the main window, the option flags and the database. Plain shared values, never
// copies: every part of the program reads and changes the same objects.
namespace need {

extern QList<line*> arr_line;           // header rows, in page order
extern QList<line_next*> arr_next;      // category panes, same order as arr_line
extern QMap<int, line_next*> arr_other; // 0..2: fixed pages (cid -2..-4), SearchPane
extern MyWindow* myshow;                // the main window, once built
extern LaunchOptions options;           // the launch options in force
extern bool pinyinSearch;               // whether the search also finds names by pinyin
extern QList<bool>& getSet;             // their flags in option order, read by row name
extern MySqlite* mysqlite;              // the one connection to line.db

// The keys of arr_other: fixed page `i` (0 to 2) is arr_other[i], the search pane this one.
constexpr int SearchPane = Cid::FixedPageCount;
line_next* searchPane();

// Sets the registry up; as its last act opens the database in `programDir` (the running
// executable's folder, found by the caller), which becomes the working directory. Throws on
// failure.
void setup(const QString& programDir);
// Closes the database and empties the registry (tests start each case afresh).
void teardown();

// Option flag `i`, false when the list is shorter (a config table missing rows).
bool flag(int i);

std::optional<Item> writetosqlite(const QString& filepath, int cid,
                                  const std::optional<QString>& name = std::nullopt);
QString get_title(const QString& url);
void mkdir(const QString& path);
std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid);
// Shows every category pane whose ID equals `ID` and hides the others.
void showandhide(qint64 ID);
// Item `itemId` of category `cid` was deleted from the search page: its tile in the category's
// pane goes too, or the count of a category not yet made drops. A fixed page keeps its tile.
void removeFromCategory(qint64 cid, qint64 itemId);
// Item `item`, deleted in this session, was stored again: its category's pane or fixed page
// shows its tile again in its place, unless it still does (a fixed page keeps the tile of an
// item deleted from the search page), or the count of a category not yet made grows. A slot
// still shows it: deleted from the search page, an item leaves its slot as it was.
void restoreItem(const Item& item);
// Item `itemId` of container `cid` was renamed to `name`: every tile made for it shows the new
// name, in its category's or fixed page's pane and on the search page alike. Panes and rows not
// made or read yet take it from line.db when they are.
void renameItem(qint64 cid, qint64 itemId, const QString& name);

} // namespace need
