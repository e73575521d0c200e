#include "winmove.h"

#include <QWidget>

void centreOver(QWidget* child, const QWidget* main)
{
    // C++ integer division rounds toward zero, as the placement wants for odd differences.
    child->move(main->x() + (main->width() - child->width()) / 2,
                main->y() + (main->height() - child->height()) / 2);
}
