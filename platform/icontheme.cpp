/*
 * Finds icons by theme name, file path or MIME type and draws them as square ARGB images. The icon
 * themes have to be prepared before the first lookup, since that sets Qt's global search paths and
 * theme name, on which the name lookups depend. Both public lookups try sources from the most
 * specific to the most general and return the first image that is not null. A null image thus
 * means "try the next one" inside and "nothing found" to the caller.
 */
#include "icontheme.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>

namespace platform {

namespace {

// Exactly `size` pixels square, the icon centred when it has no picture of that size; null when
// the icon has no picture at all.
QImage renderIcon(const QIcon& icon, int size)
{
    if (icon.isNull())
        return {};
    // The device pixel ratio of 1.0 makes `size` count real pixels, whatever the screen's scaling.
    const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull())
        return {};
    QImage source = pixmap.toImage();
    if (source.isNull())
        return {};
    // A smaller picture is enlarged: 16 x 16 becomes 32 x 32 for size 32. One of 32 x 16 keeps its
    // shape and is drawn 8 pixels down, with transparent bands above and below.
    if (source.size() != QSize(size, size))
        source = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((size - source.width()) / 2, (size - source.height()) / 2, source);
    // The painter has to let go of the canvas before the canvas is converted.
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

QImage renderThemeIcon(const QString& name, int size)
{
    return name.isEmpty() ? QImage() : renderIcon(QIcon::fromTheme(name), size);
}

} // namespace

void prepareIconTheme()
{
    static bool prepared = false;
    if (prepared)
        return;
    // Later calls return early, so changes to the environment after the first call have no effect.
    prepared = true;

    // Qt's own paths stay in front; the folders below are appended only where missing, so existing
    // precedence is kept.
    QStringList paths = QIcon::themeSearchPaths();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList wanted{QDir::homePath() + QStringLiteral("/.icons"),
                       dataHome + QStringLiteral("/icons")};
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        wanted << dir + QStringLiteral("/icons");
    wanted << QStringLiteral("/usr/share/icons");
    for (const QString& path : std::as_const(wanted)) {
        if (!paths.contains(path))
            paths << path;
    }
    QIcon::setThemeSearchPaths(paths);

    // A theme counts as present only if one of the search paths holds its index.theme; a bare
    // folder of that name is not enough.
    auto themeExists = [&paths](const QString& name) {
        for (const QString& path : std::as_const(paths)) {
            if (QFileInfo::exists(path + QLatin1Char('/') + name + QStringLiteral("/index.theme")))
                return true;
        }
        return false;
    };
    // hicolor is only the last fallback; a desktop that reports it has no theme of its own.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor") || !themeExists(current)) {
        QIcon::setThemeName(themeExists(QStringLiteral("Adwaita")) ? QStringLiteral("Adwaita")
                                                                   : QStringLiteral("hicolor"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QImage entryIcon(const QString& key, int size)
{
    if (key.isEmpty())
        return {};
    // An absolute path is final: if the file is missing or unreadable as an icon, no theme is
    // searched.
    if (QDir::isAbsolutePath(key))
        return QFileInfo(key).isFile() ? renderIcon(QIcon(key), size) : QImage();
    if (QImage image = renderThemeIcon(key, size); !image.isNull())
        return image;
    static const QRegularExpression imageSuffix(QStringLiteral("\\.(png|svg|xpm)$"));
    QString bare = key;
    bare.remove(imageSuffix);
    // For "editor.png" the theme is asked again for "editor". Without a suffix both names are
    // equal and the second lookup would only repeat the first.
    if (bare != key) {
        if (QImage image = renderThemeIcon(bare, size); !image.isNull())
            return image;
    }
    // The bare name is tried with each suffix in this order, so "editor.svg" yields editor.png if
    // that exists and can be drawn.
    for (const char* suffix : {".png", ".svg", ".xpm"}) {
        const QString candidate =
            QStringLiteral("/usr/share/pixmaps/") + bare + QLatin1String(suffix);
        if (QFileInfo(candidate).isFile()) {
            if (QImage image = renderIcon(QIcon(candidate), size); !image.isNull())
                return image;
        }
    }
    return {};
}

QImage typeIcon(const QFileInfo& info, int size)
{
    // A folder whose theme icon is missing goes on to the MIME lookups like a file.
    if (info.isDir()) {
        if (QImage image = renderThemeIcon(QStringLiteral("folder"), size); !image.isNull())
            return image;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    if (QImage image = renderThemeIcon(mime.iconName(), size); !image.isNull())
        return image;
    if (QImage image = renderThemeIcon(mime.genericIconName(), size); !image.isNull())
        return image;
    // The widgets provider draws the style's built-in pictures, so it answers even on a machine
    // without any icon theme; it needs a QApplication, the plain one only a QGuiApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return renderIcon(QFileIconProvider().icon(info), size);
    return renderIcon(QAbstractFileIconProvider().icon(info), size);
}

} // namespace platform
