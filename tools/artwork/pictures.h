#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace artwork {

// The faces the lettering is drawn from, loaded by the caller.
struct Fonts
{
    QFont latin;
    QFont cjk;
};

struct Picture
{
    QString fileName;
    QImage image;
};

// Every built-in picture of the launcher at the drawing ratio (see RatioScope), under the file
// name the resource list gives its 1x version.
QList<Picture> drawAll(const Fonts& fonts);

// "name.png" for a ratio of 1, else "name@<ratio>x.png".
QString ratioFileName(const QString& fileName, int ratio);

// The launcher's icon for the desktop (the cup of the logo) at the sizes of the icon theme,
// each as "<size>x<size>/apps/ondrel.png" under the theme's folder.
QList<Picture> drawAppIcons();

} // namespace artwork
