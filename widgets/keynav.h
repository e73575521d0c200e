#pragma once

class KeyNavigator;
class QKeyEvent;
class line;
class line_next;
class myQLabel;

// Moving through the window without the mouse. The search box, the category headers and the
// tiles answer the keys a user of an icon view expects; nothing here changes what the mouse
// does. Tiles take the focus only from these keys, never from a click, so a mouse user never
// sees a focused tile. What lies outside a pane (the search box, the pages, the rows not made
// yet) is reached through the window's KeyNavigator.
namespace keynav {

// Gives the focus to tile `index` of `pane` (made and scrolled into view first); false when the
// pane has no such tile.
bool focusTile(line_next* pane, int index);
// Down in the search box: the first tile of the page shown (the open category's, or the first
// header when no category is open).
bool focusFirstOfPage(KeyNavigator& window);
void focusHeader(KeyNavigator& window, line* header);

// The keys of a focused tile, a focused header title and the search box; true when used.
bool tileKey(KeyNavigator& window, myQLabel* tile, QKeyEvent* event);
bool headerKey(KeyNavigator& window, line* header, QKeyEvent* event);
bool searchKey(KeyNavigator& window, QKeyEvent* event);

} // namespace keynav
