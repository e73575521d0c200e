#pragma once

#include <QApplication>
#include <QPoint>

class QWidget;

namespace pointer {

// Whether a press at `press` whose pointer is now at `now` (both global) has become a drag:
// the window moves from here on, and the press is no click of the widget it began on. One
// rule for the window and the tiles and slots, so that they never disagree.
inline bool isDrag(QPoint press, QPoint now)
{
    return (now - press).manhattanLength() >= QApplication::startDragDistance();
}

// Drops the hover look of every widget in `window` that Qt still takes for under the pointer
// but that the pointer has left. A popup menu or a modal window holds the pointer while it is
// open, so the widgets below never see it leave; a widget still under the pointer keeps it.
void refreshHover(QWidget* window);
// The same for every visible top-level window.
void refreshHoverEverywhere();

} // namespace pointer
