#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Stored item pictures for the screen they are shown on. Beside "name.png" a capture on a denser
// screen leaves "name@2x.png" (or @3x); these pick it the way Qt's own loaders pick a built-in
// picture's companion, and draw it at the 1x picture's size.
namespace picturefile {

// The picture at `path` for a screen of `devicePixelRatio`: its densest companion up to that
// ratio (rounded up) that is exactly that many times the 1x picture's size, carrying that ratio;
// else the 1x picture itself, read exactly as it always was.
QPixmap load(const QString& path, qreal devicePixelRatio);

// The same as an icon: the 1x picture, and the companion when there is one.
QIcon loadIcon(const QString& path, qreal devicePixelRatio);

} // namespace picturefile
