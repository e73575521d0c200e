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
std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid);

} // namespace intake
