#include "iconcapture.h"

#include "core/ondrelerror.h"
#include "platform/filename.h"
#include "platform/shell.h"

#include <QBuffer>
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

// File systems allow 255 bytes in one file name, and the picture's name adds ".png" to the
// item's name, which may itself be that long: the picture's name is cut to fit, at a character
// boundary. The item keeps its whole name.
QString fitFileName(const QString& stem, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const bool pair =
            stem.at(i).isHighSurrogate() && i + 1 < stem.size() && stem.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(stem.at(i), stem.at(i + 1))
                                   : char32_t(stem.at(i).unicode());
        const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + length > maxBytes)
            return stem.left(i);
        bytes += length;
        if (pair)
            ++i;
    }
    return stem;
}

constexpr qsizetype kMaxFileNameBytes = 255;
// QSaveFile writes the picture under its name plus ".XXXXXX" first where the system has no
// nameless temporary files (Windows always), so that name has to fit as well. UTF-8 bytes are
// never fewer than UTF-16 units, so the cut fits NTFS's 255 units too.
constexpr qsizetype kSaveFileSuffix = 7;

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

    // A file's name loses everything from its first dot (its extensions); a name of its own,
    // such as "Python (v3.11)", is kept whole.
    const qsizetype dot = captured.ownName ? -1 : captured.displayName.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? captured.displayName : captured.displayName.left(dot);

    const QString folder = QStringLiteral("./skn/images/") + QString::number(cid);
    mkdir(folder);
    const QString suffix = QStringLiteral(".png");
    const QString iconPath = folder + QLatin1Char('/') +
                             fitFileName(platform::safeFileName(name),
                                         kMaxFileNameBytes - suffix.size() - kSaveFileSuffix) +
                             suffix;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, "PNG"))
        throw OndrelError(QStringLiteral("cannot encode the icon %1").arg(iconPath));
    // Written aside and renamed: a failed write never leaves half a picture in the cache. The
    // explicit flush matters: QSaveFile's commit ignores a write that fails while it flushes,
    // and on a full disk committed an empty picture under its own name.
    QSaveFile file(iconPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush() ||
        !file.commit())
        throw OndrelError(QStringLiteral("cannot write the icon %1").arg(iconPath));
    return {name, iconPath};
}

} // namespace intake
