#include "iconcapture.h"

#include "core/ondrelerror.h"
#include "platform/filename.h"
#include "platform/shell.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryFile>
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
// Room in every picture's name for the tag that tells apart pictures of one name ("-2" to
// "-999999"), so that they all keep the same cut of a long name. UTF-8 bytes are never fewer
// than UTF-16 units, so the cut fits NTFS's 255 units too.
constexpr qsizetype kTagRoom = 7;
constexpr int kMaxTag = 999999;

// Stores `png` in `folder` under a picture name nobody holds, and returns its path:
// "<stem>.png" when it is free, else the first free one of "<stem>-2.png", "<stem>-3.png"...
// Each captured picture is its item's alone: two items whose names agree (the desktop entry
// "记录器程序" and the file "记录器程序.txt") used to share one, and the later capture gave the
// earlier item its icon. A file already there is never written over, nor reused, even when no
// stored item names it any more: a search result of a deleted item may still show it, and in
// a line.db of an earlier version several items may share one picture, so only a read of
// every row could tell that it is free. Whether a name is taken is the file system's to say
// (on Windows "A.png" and "a.png" are one name). Throws when the picture cannot be stored.
// Written aside, then given its name: under its name a picture is whole or not there at all,
// even when the program is killed while writing. The explicit flush matters: on a full disk the
// buffered write succeeds and only the flush fails.
bool writeAside(QTemporaryFile& aside, const QByteArray& png)
{
    return aside.open() && aside.write(png) == png.size() && aside.flush();
}

QString storePicture(const QByteArray& png, const QString& folder, const QString& stem)
{
    QTemporaryFile aside(folder + QStringLiteral("/capture-XXXXXX.part"));
    if (!writeAside(aside, png))
        throw OndrelError(QStringLiteral("cannot write an icon into %1").arg(folder));
    const QString suffix = QStringLiteral(".png");
    const QString base =
        folder + QLatin1Char('/') + fitFileName(stem, kMaxFileNameBytes - suffix.size() - kTagRoom);
    for (int n = 1; n <= kMaxTag; ++n) {
        const QString tag = n == 1 ? QString() : QLatin1Char('-') + QString::number(n);
        const QString path = base + tag + suffix;
        // A link to nothing takes its name too.
        if (const QFileInfo taken(path); taken.exists() || taken.isSymLink())
            continue;
        // The rename replaces no file (where the file system can refuse to): one that took
        // the name meanwhile stays, and the next name is tried.
        if (aside.rename(path)) {
            aside.setAutoRemove(false); // else it would delete the picture it has become
            return path;
        }
        if (const QFileInfo taken(path); !taken.exists() && !taken.isSymLink())
            throw OndrelError(
                QStringLiteral("cannot write the icon %1: %2").arg(path, aside.errorString()));
    }
    throw OndrelError(QStringLiteral("no free name for the icon %1 in %2").arg(stem, folder));
}

// Stores the denser picture beside the 1x one at `path`, under the name Qt's loaders look for.
// Only an extra: when it cannot be written, or its name is taken (by the 1x picture of an item
// named "name@2x"), the item keeps its 1x picture alone, which the tile then shows as before.
void storeDensePicture(const QByteArray& png, const QString& path, int ratio)
{
    const QString dense = platform::denseFileName(path, ratio);
    if (const QFileInfo taken(dense); taken.exists() || taken.isSymLink())
        return;
    QTemporaryFile aside(QFileInfo(path).path() + QStringLiteral("/capture-XXXXXX.part"));
    if (writeAside(aside, png) && aside.rename(dense))
        aside.setAutoRemove(false);
}

// The icon (32 x 32 times `ratio`) centred on a transparent canvas of 48 x 48 times `ratio`, as
// PNG bytes.
QByteArray canvasPng(const QImage& captured, int ratio, const QString& filepath)
{
    const int iconSize = kIconSize * ratio;
    const int offset = kOffset * ratio;
    const QImage icon = captured.convertToFormat(QImage::Format_ARGB32);
    QImage canvas(kCanvasSize * ratio, kCanvasSize * ratio, QImage::Format_ARGB32);
    if (canvas.isNull() || icon.isNull())
        throw OndrelError(QStringLiteral("out of memory"));
    canvas.fill(0);
    // Copied byte for byte: painting would blend (or premultiply) semi-transparent pixels.
    for (int y = 0; y < iconSize; ++y)
        std::memcpy(canvas.scanLine(offset + y) + offset * 4, icon.constScanLine(y),
                    size_t(iconSize) * 4);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, "PNG"))
        throw OndrelError(QStringLiteral("cannot encode the icon for %1").arg(filepath));
    return png;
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
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return bitmapFromHIcon(filepath, cid, platform::denseRatio(app ? app->devicePixelRatio() : 1));
}

std::pair<QString, QString> bitmapFromHIcon(const QString& filepath, int cid, int ratio)
{
    platform::Shell& shell = platform::shell();
    const platform::Shell::FileIcon captured = shell.fileIcon(shell.expandHome(filepath), ratio);
    // Like a screen bitmap, only the top-left 32 x 32 pixels count; fewer is a failed drawing.
    if (captured.icon.width() < kIconSize || captured.icon.height() < kIconSize)
        throw OndrelError(QStringLiteral("no icon for %1").arg(filepath));
    const QByteArray png = canvasPng(captured.icon, 1, filepath);
    // The denser drawing counts only when it is whole: a shell may have none.
    const int denseSize = kIconSize * ratio;
    const bool dense = ratio > 1 && captured.denseIcon.width() >= denseSize &&
                       captured.denseIcon.height() >= denseSize;

    // A file's name loses everything from its first dot (its extensions); a name of its own,
    // such as "Python (v3.11)", is kept whole.
    const qsizetype dot = captured.ownName ? -1 : captured.displayName.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? captured.displayName : captured.displayName.left(dot);

    const QString folder = QStringLiteral("./skn/images/") + QString::number(cid);
    mkdir(folder);
    const QString iconPath = storePicture(png, folder, platform::safeFileName(name));
    if (dense)
        storeDensePicture(canvasPng(captured.denseIcon, ratio, filepath), iconPath, ratio);
    return {name, iconPath};
}

} // namespace intake
