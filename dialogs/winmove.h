#pragma once

class QWidget;

// Centres `child` over `main`: x = main.x + (main.width - child.width) / 2, likewise y, both
// rounded toward zero. A window system that places windows itself (Wayland) ignores it.
void centreOver(QWidget* child, const QWidget* main);

// Makes `child`, a window without a parent widget, transient for `main`'s window: a compositor
// that places windows itself (Wayland) then centres it over `main` and keeps it above, and a
// tiling one floats it. Call it before the child is shown; nothing happens while `main` has no
// window yet.
void attachTo(QWidget* child, const QWidget* main);
