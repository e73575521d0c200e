#include "winmove.h"

#include <QWidget>
#include <QWindow>

void centreOver(QWidget* child, const QWidget* main)
{
    // C++ integer division rounds toward zero, as the placement wants for odd differences.
    child->move(main->x() + (main->width() - child->width()) / 2,
                main->y() + (main->height() - child->height()) / 2);
}

void attachTo(QWidget* child, const QWidget* main)
{
    QWindow* parentWindow = main->windowHandle();
    if (!parentWindow)
        return;
    // The child's window must exist to be told its parent, and must know it before it is first
    // shown: a Wayland compositor places a window once, when it is mapped.
    child->winId();
    if (QWindow* window = child->windowHandle())
        window->setTransientParent(parentWindow);
}
