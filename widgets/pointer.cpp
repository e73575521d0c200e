/*
 * Compares Qt's under-mouse flag with the real cursor position, widget by widget, and clears the
 * flag where they disagree.
 */
#include "pointer.h"

#include <QCursor>
#include <QWidget>

namespace pointer {

namespace {
bool pointerIsOver(const QWidget* widget, QPoint global)
{
    return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global));
}
} // namespace

void refreshHover(QWidget* window)
{
    if (!window)
        return;
    const QPoint at = QCursor::pos();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() returns descendants only, so the window itself is added.
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (widget->testAttribute(Qt::WA_UnderMouse) && !pointerIsOver(widget, at)) {
            widget->setAttribute(Qt::WA_UnderMouse, false);
            // Clearing the attribute repaints nothing by itself.
            widget->update();
        }
    }
}

void refreshHoverEverywhere()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible())
            refreshHover(window);
    }
}

} // namespace pointer
