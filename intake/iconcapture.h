#pragma once

#include <QString>
#include <utility>

namespace intake {

// Makes sure a folder exists, creating missing parents. Blanks at both ends and trailing
// backslashes are removed first; an existing file or folder at the path is left alone.
void mkdir(const QString& path);

// Captures the shell's icon of an existing file into a new picture of the icon cache
// ("./skn/images/<cid>/<name>.png", relative to the working directory; "<name>-2.png" and so on
// when that name is taken, since no picture is ever written over) and returns (name, that
// relative path). Throws OndrelError on every failure.
// On a screen of a device pixel ratio above 1 the icon is also drawn at that ratio (rounded up
// to a whole one) beside it, as "<name>@2x.png" for 2, which the tiles show there; the path
// returned is the 1x picture's all the same.
std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid);
// The same for a screen of `ratio` (a whole number; 1 writes the 1x picture alone).
std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid, int ratio);

} // namespace intake
