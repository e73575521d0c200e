#pragma once

class QWidget;

// Centres `child` over `main`: x = main.x + (main.width - child.width) / 2, likewise y, both
// rounded toward zero. A window system that places windows itself (Wayland) ignores it.
void centreOver(QWidget* child, const QWidget* main);

// Makes `child`, a window without a parent widget, transient for `main`'s window: a compositor
// that places windows itself (Wayland) then knows whose window it is (GNOME and KDE centre it
// over `main`, sway floats it in the middle of the screen), and an X11 window manager keeps it
// above `main`. Call it before the child is shown; nothing happens while `main` has no window.
void attachTo(QWidget* child, const QWidget* main);
