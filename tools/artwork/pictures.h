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

} // namespace artwork
