#pragma once

#include "widgets/popupmenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QStringView>
#include <QWidget>

// A right click on `widget`, answered through the menu seam with the entry `choice` ("" dismisses
// the menu): the context menu request Qt sends after a right press, at the widget's centre.
inline void chooseFromContextMenu(QWidget* widget, QStringView choice)
{
    if (!widget)
        return; // the caller's next check fails on the unchanged state
    popup::chooseNext(choice.toString());
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}
