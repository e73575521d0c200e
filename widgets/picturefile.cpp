#include "picturefile.h"

#include "platform/filename.h"

#include <QImageReader>

namespace picturefile {

namespace {

// A companion is trusted only at the size it must have: "a@2x.png" may as well be the 1x picture
// of an item named "a@2x", which is no drawing of "a" at all.
QPixmap dense(const QString& path, qreal devicePixelRatio)
{
    const int wanted = platform::denseRatio(devicePixelRatio);
    if (wanted < 2)
        return {};
    const QSize base = QImageReader(path).size();
    if (!base.isValid())
        return {};
    for (int ratio = wanted; ratio >= 2; --ratio) {
        const QString candidate = platform::denseFileName(path, ratio);
        if (QImageReader(candidate).size() != base * ratio)
            continue;
        QPixmap pixmap(candidate);
        if (pixmap.isNull())
            continue;
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    return {};
}

} // namespace

QPixmap load(const QString& path, qreal devicePixelRatio)
{
    if (QPixmap pixmap = dense(path, devicePixelRatio); !pixmap.isNull())
        return pixmap;
    return QPixmap(path);
}

QIcon loadIcon(const QString& path, qreal devicePixelRatio)
{
    QIcon icon{QPixmap(path)};
    if (const QPixmap pixmap = dense(path, devicePixelRatio); !pixmap.isNull() && !icon.isNull())
        icon.addPixmap(pixmap);
    return icon;
}

} // namespace picturefile
