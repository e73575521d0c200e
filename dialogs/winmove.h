#pragma once

class QWidget;

// Centres `child` over `main`: x = main.x + (main.width - child.width) / 2, likewise y, both
// rounded toward zero.
void centreOver(QWidget* child, const QWidget* main);
