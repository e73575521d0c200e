#pragma once

#include <QString>

namespace platform {

// `name` made usable as one file name in a folder of this system: every character the file
// system forbids in a name, or reads as a separator, becomes '_'. A display name is outside
// input (a desktop entry's Name can hold "/", a Windows drive is called "Local Disk (C:)").
QString safeFileName(QString name);

// The name of a picture's companion for a screen of `ratio` device pixels per pixel, beside it:
// "a/name@2x.png" for "a/name.png", the name under which Qt's own loaders look for it.
QString denseFileName(const QString& path, int ratio);

// The whole ratio pictures are drawn at for a screen of `devicePixelRatio`: rounded up, as Qt
// picks an "@2x" picture at 1.5 too and draws it smaller. 1 means no companion at all.
int denseRatio(qreal devicePixelRatio);

} // namespace platform
