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

// Every built-in picture of the launcher, under the file name the resource list gives it.
QList<Picture> drawAll(const Fonts& fonts);

// The launcher's icon for the desktop (the cup of the logo) at the sizes of the icon theme,
// each as "<size>x<size>/apps/ondrel.png" under the theme's folder.
QList<Picture> drawAppIcons();

} // namespace artwork
