// Reads the X screen for the end-to-end tests, from outside the program under test.
//
//   ondrel_e2e_screen [--screen SHOT] COMMAND ...
//   ondrel_e2e_screen grab FILE [--rect X,Y,W,H]     the screen (or a part) as PNG
//   ondrel_e2e_screen find-image --rect X,Y,W,H --image FILE [--background #RRGGBB]
//   ondrel_e2e_screen find-text --rect X,Y,W,H --text T [--family F] [--point-size P]
//                     [--color #RRGGBB | --color disabled]
//                     [--background #RRGGBB | --background-at X,Y]
//
// find-text draws T the way a widget of this machine draws it (same font engine, same default
// font unless a family or size is given) and looks for exactly those pixels inside the
// rectangle of the screen. It prints "found X Y" (the screen position of the text's ink) and
// exits 0, or prints "absent" and exits 1. "--color disabled" is the text colour of a disabled
// widget (a greyed menu entry). The text must stand alone: a few pixels of plain
// background on either side, so "常用软件 {0}" is not found inside "不常用软件 {0}".
//
// With --screen the screen is read from SHOT, a picture of it taken beforehand: a Wayland
// client cannot read the screen, the compositor's own tool (grim) can.
//
// find-image looks for a picture (a captured icon, a built-in image) drawn over the background
// inside the rectangle and answers the same way. Reading text as pixels is how the tests tell
// "常用软件 {1}" from "常用软件 {0}" without any hook inside the program.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: ondrel_e2e_screen [--screen SHOT] grab FILE [--rect X,Y,W,H] | "
                         "find-text --rect X,Y,W,H --text T [--family F] [--point-size P] "
                         "[--color #RRGGBB] [--background #RRGGBB | --background-at X,Y] | "
                         "find-image --rect X,Y,W,H --image FILE [--background #RRGGBB]\n");
    return 2;
}

QString screenShot; // --screen: where the screen was read, instead of reading it now

QImage grabScreen()
{
    if (!screenShot.isEmpty())
        return QImage(screenShot);
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The text's ink on `background`, cropped to the pixels that differ from the background,
// drawn starting `phase` of a pixel to the right.
QImage renderInk(const QString& text, const QFont& font, const QColor& color,
                 const QColor& background, qreal phase)
{
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(text).adjusted(-4, -4, 4, 4);
    QImage canvas(bounds.size(), QImage::Format_RGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(-bounds.left() + phase, -bounds.top()), text);
    painter.end();

    const QRgb ground = background.rgb() & 0xffffff;
    int left = canvas.width(), top = canvas.height(), right = -1, bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if ((row[x] & 0xffffff) != ground) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return canvas.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Every pixel of the ink within `tolerance` per channel: small enough that "{0}" never passes
// for "{1}", large enough for rounding differences between two painters.
bool matchesAt(const QImage& screen, const QImage& ink, int ox, int oy, int tolerance)
{
    for (int y = 0; y < ink.height(); ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        const auto* have = reinterpret_cast<const QRgb*>(screen.constScanLine(oy + y)) + ox;
        for (int x = 0; x < ink.width(); ++x) {
            if (!near(want[x], have[x], tolerance))
                return false;
        }
    }
    return true;
}

constexpr int kClearance = 4;
constexpr int kTolerance = 40;
constexpr int kPhases = 64;

bool clearBeside(const QImage& screen, const QImage& ink, int ox, int oy, QRgb background,
                 int tolerance)
{
    for (int y = oy; y < oy + ink.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int d = 1; d <= kClearance; ++d) {
            for (const int x : {ox - d, ox + ink.width() - 1 + d}) {
                if (x >= 0 && x < screen.width() && !near(row[x], background, tolerance))
                    return false;
            }
        }
    }
    return true;
}

std::optional<QRect> parseRect(const QString& value)
{
    const QStringList p = value.split(QLatin1Char(','));
    if (p.size() != 4)
        return std::nullopt;
    return QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
}

// Where `pattern` first matches inside `rect`.
template <class Extra>
std::optional<QPoint> search(const QImage& screen, const QImage& pattern, const QRect& rect,
                             Extra&& extra)
{
    const QRect area = rect.intersected(screen.rect());
    for (int y = area.top(); y + pattern.height() <= area.bottom() + 1; ++y) {
        for (int x = area.left(); x + pattern.width() <= area.right() + 1; ++x) {
            if (matchesAt(screen, pattern, x, y, kTolerance) && extra(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Prints the answer; the exit code says whether something was found.
int report(const std::optional<QPoint>& found)
{
    if (!found) {
        std::printf("absent\n");
        return 1;
    }
    std::printf("found %d %d\n", found->x(), found->y());
    return 0;
}

int findImage(const QStringList& args)
{
    std::optional<QRect> rect;
    QString file;
    QColor background(Qt::white);
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args.at(i);
        const QString& value = args.at(i + 1);
        if (key == QLatin1String("--rect"))
            rect = parseRect(value);
        else if (key == QLatin1String("--image"))
            file = value;
        else if (key == QLatin1String("--background"))
            background = QColor(value);
        else
            return usage();
    }
    const QImage picture(file);
    if (args.size() % 2 != 0 || !rect || picture.isNull())
        return usage();
    // Drawn the way a style sheet's background image is drawn: over the widget's ground.
    QImage pattern(picture.size(), QImage::Format_RGB32);
    pattern.fill(background);
    QPainter painter(&pattern);
    painter.drawImage(0, 0, picture);
    painter.end();
    const QImage screen = grabScreen().convertToFormat(QImage::Format_RGB32);
    return report(search(screen, pattern, *rect, [](int, int) { return true; }));
}

int findText(const QStringList& args)
{
    QRect rect;
    QString text;
    QFont font = QApplication::font();
    QColor color = QApplication::palette().color(QPalette::ButtonText);
    QColor background(Qt::white);
    QPoint backgroundAt(-1, -1);
    bool haveText = false;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args.at(i);
        const QString& value = args.at(i + 1);
        if (key == QLatin1String("--rect")) {
            rect = parseRect(value).value_or(QRect());
        } else if (key == QLatin1String("--text")) {
            text = value;
            haveText = true;
        } else if (key == QLatin1String("--family")) {
            font.setFamily(value);
        } else if (key == QLatin1String("--point-size")) {
            font.setPointSizeF(value.toDouble());
        } else if (key == QLatin1String("--color")) {
            color = value == QLatin1String("disabled")
                        ? QApplication::palette().color(QPalette::Disabled, QPalette::Text)
                        : QColor(value);
        } else if (key == QLatin1String("--background")) {
            background = QColor(value);
        } else if (key == QLatin1String("--background-at")) {
            const QStringList p = value.split(QLatin1Char(','));
            if (p.size() != 2)
                return usage();
            backgroundAt = QPoint(p[0].toInt(), p[1].toInt());
        } else {
            return usage();
        }
    }
    if (args.size() % 2 != 0 || !haveText || rect.isEmpty())
        return usage();

    const QImage screen = grabScreen().convertToFormat(QImage::Format_RGB32);
    if (screen.rect().contains(backgroundAt))
        background = QColor::fromRgb(screen.pixel(backgroundAt));
    // A centred label starts its text at a fraction of a pixel, and Latin glyphs are drawn
    // differently at each fraction. Text positions are kept in 1/64 pixel: try every one.
    QList<QImage> inks;
    for (int i = 0; i < kPhases; ++i) {
        const QImage ink = renderInk(text, font, color, background, qreal(i) / kPhases);
        if (!ink.isNull() && !inks.contains(ink))
            inks.append(ink);
    }
    if (inks.isEmpty())
        return usage();
    const QRgb ground = background.rgb();
    for (const QImage& ink : std::as_const(inks)) {
        const auto found = search(screen, ink, rect, [&](int x, int y) {
            return clearBeside(screen, ink, x, y, ground, kTolerance);
        });
        if (found)
            return report(*found);
    }
    return report(std::nullopt);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() >= 2 && args.at(0) == QLatin1String("--screen")) {
        screenShot = args.at(1);
        args = args.mid(2);
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("grab"))
        return grabScreen().save(args.at(1)) ? 0 : 1;
    if (args.size() == 4 && args.at(0) == QLatin1String("grab") &&
        args.at(2) == QLatin1String("--rect")) {
        const std::optional<QRect> rect = parseRect(args.at(3));
        if (!rect)
            return usage();
        return grabScreen().copy(*rect).save(args.at(1)) ? 0 : 1;
    }
    if (!args.isEmpty() && args.at(0) == QLatin1String("find-text"))
        return findText(args.mid(1));
    if (!args.isEmpty() && args.at(0) == QLatin1String("find-image"))
        return findImage(args.mid(1));
    return usage();
}
