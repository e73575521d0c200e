#include "iconcapture.h"

#include "platform/shell.h"
#include "storage/ondrelerror.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <cstring>

namespace intake {

namespace {

constexpr int kIconSize = 32;
constexpr int kCanvasSize = 48;
constexpr int kOffset = (kCanvasSize - kIconSize) / 2;

// A display name is outside input (a .desktop Name can hold "/"): it must not steer the
// picture out of its container's folder.
QString safeFileName(QString name)
{
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            c = QLatin1Char('_');
    }
    return name;
}

} // namespace

void mkdir(const QString& path)
{
    QString folder = path.trimmed();
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (folder.isEmpty() || QFileInfo::exists(folder))
        return;
    if (!QDir().mkpath(folder))
        throw OndrelError(QStringLiteral("cannot create the folder %1").arg(folder));
}

std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid)
{
    platform::Shell& shell = platform::shell();
    const platform::Shell::FileIcon captured = shell.fileIcon(shell.expandHome(filepath));
    // Like a screen bitmap, only the top-left 32 x 32 pixels count; fewer is a failed drawing.
    if (captured.icon.width() < kIconSize || captured.icon.height() < kIconSize)
        throw OndrelError(QStringLiteral("no icon for %1").arg(filepath));
    const QImage icon = captured.icon.convertToFormat(QImage::Format_ARGB32);

    QImage canvas(kCanvasSize, kCanvasSize, QImage::Format_ARGB32);
    if (canvas.isNull())
        throw OndrelError(QStringLiteral("out of memory"));
    canvas.fill(0);
    // Copied byte for byte: painting would blend (or premultiply) semi-transparent pixels.
    for (int y = 0; y < kIconSize; ++y)
        std::memcpy(canvas.scanLine(kOffset + y) + kOffset * 4, icon.constScanLine(y),
                    kIconSize * 4);

    const qsizetype dot = captured.displayName.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? captured.displayName : captured.displayName.left(dot);

    const QString folder = QStringLiteral("./skn/images/") + QString::number(cid);
    mkdir(folder);
    const QString iconPath =
        folder + QLatin1Char('/') + safeFileName(name) + QStringLiteral(".png");
    // Written aside and renamed: a failed write never leaves half a picture in the cache.
    QSaveFile file(iconPath);
    if (!file.open(QIODevice::WriteOnly) || !canvas.save(&file, "PNG") || !file.commit())
        throw OndrelError(QStringLiteral("cannot write the icon %1").arg(iconPath));
    return {name, iconPath};
}

} // namespace intake
