#pragma once
// File icons from the freedesktop icon themes, drawn at the size the launcher keeps (32 x 32,
// QImage::Format_ARGB32), or at `size` pixels square for a denser screen. Null images where
// nothing could be drawn.

#include <QFileInfo>
#include <QImage>
#include <QString>

namespace platform {

// Makes the themes findable once: the freedesktop icon folders on Qt's search path, and a theme
// with icons (the desktop's own, else Adwaita, else hicolor) when the desktop names none.
void prepareIconTheme();

// A desktop entry's Icon: an absolute file, a theme name, or (in older entries) a name with an
// image suffix that lives in /usr/share/pixmaps.
QImage entryIcon(const QString& key, int size = 32);

// The icon of the file's type: the theme's folder icon, the MIME type's icon, its generic icon,
// and last the built-in pictures of Qt's file icon provider.
QImage typeIcon(const QFileInfo& info, int size = 32);

} // namespace platform
