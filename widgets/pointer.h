#pragma once

#include <QApplication>
#include <QPoint>

namespace pointer {

// Whether a press at `press` whose pointer is now at `now` (both global) has become a drag:
// the window moves from here on, and the press is no click of the widget it began on. One
// rule for the window and the tiles and slots, so that they never disagree.
inline bool isDrag(QPoint press, QPoint now)
{
    return (now - press).manhattanLength() >= QApplication::startDragDistance();
}

} // namespace pointer
