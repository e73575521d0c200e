// Draws the launcher's built-in pictures into the folder given as the only argument:
//     ondrel_artwork resources/skn/images
// The same machine always writes the same bytes: nothing depends on the time, the screen or
// the fonts fontconfig would pick, only on the font files named below.

#include "painting.h"
#include "pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextStream>

#include <optional>

namespace {

// DejaVu Sans Bold comes with fontconfig itself (fonts-dejavu-core); the CJK face is
// fonts-wqy-microhei. The slant of the lettering is ours, so the oblique faces of
// fonts-dejavu-extra, which many systems lack, are not needed.
const char* const latinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const cjkFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::optional<QFont> loadFont(const char* file, const QString& family, QTextStream& err)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family)) {
        err << "cannot load the font " << family << " from " << file << Qt::endl;
        return std::nullopt;
    }
    return QFont(family);
}

} // namespace

int main(int argc, char* argv[])
{
    // The tool needs no display; it runs the same in a terminal, over ssh or in CI.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = QGuiApplication::arguments();
    const bool appIcons = args.size() == 3 && args.at(1) == QLatin1String("--app-icons");
    if (args.size() != 2 && !appIcons) {
        err << "usage: ondrel_artwork OUTPUT_FOLDER\n"
               "       ondrel_artwork --app-icons HICOLOR_FOLDER"
            << Qt::endl;
        return 2;
    }
    const QDir out(args.last());
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << out.path() << Qt::endl;
        return 1;
    }
    if (appIcons) {
        for (const artwork::Picture& icon : artwork::drawAppIcons()) {
            const QString path = out.filePath(icon.fileName);
            if (!out.mkpath(QFileInfo(icon.fileName).path()) ||
                !icon.image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
                err << "cannot write " << path << Qt::endl;
                return 1;
            }
        }
        return 0;
    }

    const std::optional<QFont> latin = loadFont(latinFontFile, QStringLiteral("DejaVu Sans"), err);
    const std::optional<QFont> cjk =
        loadFont(cjkFontFile, QStringLiteral("WenQuanYi Micro Hei"), err);
    if (!latin || !cjk)
        return 1;
    artwork::Fonts fonts{*latin, *cjk};
    fonts.latin.setWeight(QFont::Bold);

    // Each picture also for screens of two and three times the density, as "name@2x.png" and
    // "name@3x.png" beside it: the names under which Qt's loaders look for them.
    for (const int ratio : {1, 2, 3}) {
        const artwork::RatioScope scope(ratio);
        for (const artwork::Picture& picture : artwork::drawAll(fonts)) {
            const QString path = out.filePath(artwork::ratioFileName(picture.fileName, ratio));
            // Straight alpha: the PNG writer stores it as 8-bit RGBA as it is. The ratio is
            // in the name only; the file itself says nothing of it.
            QImage image = picture.image.convertToFormat(QImage::Format_ARGB32);
            image.setDevicePixelRatio(1);
            if (!image.save(path, "PNG")) {
                err << "cannot write " << path << Qt::endl;
                return 1;
            }
        }
    }
    return 0;
}
