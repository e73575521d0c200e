#pragma once

class QKeyEvent;
class QString;
class line;
class line_next;
class myQLabel;

// Moving through the window without the mouse. The search box, the category headers and the
// tiles answer the keys a user of an icon view expects; nothing here changes what the mouse
// does. Tiles take the focus only from these keys, never from a click, so a mouse user never
// sees a focused tile.
namespace keynav {

// Gives the focus to tile `index` of `pane` (made and scrolled into view first); false when the
// pane has no such tile.
bool focusTile(line_next* pane, int index);
// The search box takes the focus, with `typed` added at its end.
void focusSearch(const QString& typed);
// Down in the search box: the first tile of the page shown (the open category's, or the first
// header when no category is open).
bool focusFirstOfPage();
void focusHeader(line* header);

// The keys of a focused tile, a focused header title and the search box; true when used.
bool tileKey(myQLabel* tile, QKeyEvent* event);
bool headerKey(line* header, QKeyEvent* event);
bool searchKey(QKeyEvent* event);

} // namespace keynav
