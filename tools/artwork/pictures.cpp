/*
 * Draws the launcher's built-in pictures from vector shapes and returns them as images paired with
 * the file names they are to be saved under. Simple glyphs go through paint, which prepares a
 * canvas and lets a lambda draw on it; pictures with a shadow or a backed browser glyph stack
 * separately drawn layers. Coordinates are in 1x pixels and the canvases take their density from
 * the drawing ratio, so the caller runs drawAll again under another RatioScope for each denser
 * set. Only the banner and the support picture need the fonts. drawAppIcons stands apart and
 * renders just the cup at several sizes.
 */
#include "pictures.h"

#include "glyphs.h"
#include "painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <array>
#include <functional>

namespace artwork {

namespace {

const QColor white(0xff, 0xff, 0xff);

// The page tabs: normal, under the pointer, checked.
const std::array<QColor, 3> tabColours = {QColor(0x7d, 0xa6, 0xbe), QColor(0x58, 0x8a, 0xa8),
                                          QColor(0x7e, 0xcf, 0xfe)};

// Shared frame for drawing on a fresh canvas. draw runs once, before this returns, so lambdas may
// capture the caller's parameters by reference. It starts with antialiasing on and no pen, so a
// shape is filled to its exact edge unless draw sets a pen.
QImage paint(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image = newCanvas(width, height);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);
    draw(p);
    p.end();
    return image;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// --- title bar and search row ---------------------------------------------------------------

QImage banner(const Fonts& fonts)
{
    QImage image = newCanvas(134, 34);
    QPainter p(&image);
    prepare(p);
    p.drawImage(2, 2, cupLayer(30));

    // A slant well past the font's own gives the hurried look of a brush.
    const QTransform slant(1, 0, -0.24, 1, 0, 0);
    // The shear adds -0.24 * y to x. Glyph tops have negative y, so a point 16 above the baseline
    // moves 3.84 to the right while the baseline stays put.
    QPainterPath name = slant.map(textPath(fonts.latin, 23, QStringLiteral("Ondrel")));
    const QRectF nameBox = name.boundingRect();
    // Centres the name in the 96 units right of x = 36, with its baseline at 23.5. Subtracting
    // nameBox.left() cancels the outline's own offset, so a name 80 wide starts at 44.
    name.translate(36 + (96 - nameBox.width()) / 2 - nameBox.left(), 23.5);

    // A brush stroke under the name, thick where the brush lands and thinning out.
    const QRectF placed = name.boundingRect();
    QPainterPath swoosh;
    const qreal left = placed.left() - 1;
    const qreal right = placed.right() + 1;
    // The upper edge runs left to right and the lower edge comes back. They meet in a point at the
    // right and end 2.2 apart at the left, at 28.2 and 30.4.
    swoosh.moveTo(left, 28.2);
    swoosh.cubicTo(left + 30, 26.2, right - 30, 26.4, right, 25.6);
    swoosh.cubicTo(right - 30, 27.3, left + 30, 28.0, left + 2, 30.4);
    swoosh.closeSubpath();

    // The lettering gets its own layer because shadowOf shades whatever the layer holds; drawn
    // straight onto the image, it would bring the cup into the shadow too.
    QImage lettering = newCanvas(134, 34);
    QPainter l(&lettering);
    prepare(l);
    l.setPen(QPen(white, 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    l.setBrush(white);
    l.drawPath(name);
    l.setPen(Qt::NoPen);
    l.drawPath(swoosh);
    l.end();

    // The dark halo keeps the white letters readable on the light end of the title gradient.
    p.drawImage(QPointF(0.6, 1.0), shadowOf(lettering, QColor(0, 60, 90, 110), 1.1));
    p.drawImage(0, 0, lettering);
    p.end();
    return image;
}

QImage minimiseGlyph()
{
    return paint(20, 20, [](QPainter& p) { p.fillRect(QRectF(5, 9, 10, 2), white); });
}

QImage closeGlyph()
{
    return paint(20, 20, [](QPainter& p) {
        p.setPen(QPen(white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 5.5), QPointF(5.5, 14.5));
    });
}

// The ring's outer and inner edges fall on pixel boundaries, so it stays sharp.
QImage magnifier(int size, QPointF centre, qreal radius, qreal ring, qreal handle)
{
    // For that, the centre plus and minus (radius ± ring / 2) must be whole numbers: 6.5 with
    // radius 4.5 and ring 2 gives 1, 3, 10 and 12.
    return paint(size, size, [&](QPainter& p) {
        const QColor black(0, 0, 0);
        p.setPen(QPen(black, ring));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
        const qreal diagonal = 0.70710678;
        // The handle starts on the middle of the ring at 45 degrees, about (9.68, 9.68) in the
        // 16-pixel picture. It points straight away from the centre as long as the centre has
        // equal x and y.
        const QPointF from = centre + QPointF(radius, radius) * diagonal;
        // Leaves room for the round cap: 16 - 1.3 - 0.3 = 14.4, so the cap ends 0.3 inside the
        // canvas.
        const qreal reach = size - handle / 2 - 0.3;
        p.setPen(QPen(black, handle, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, QPointF(reach, reach));
    });
}

// --- page tabs ------------------------------------------------------------------------------

QImage screenTab(const QColor& colour)
{
    return paint(24, 24, [&](QPainter& p) {
        p.setBrush(colour);
        p.drawPath(roundedRect(QRectF(2, 3, 20, 14), 2));
        // The glass must replace the solid colour, not lie on it: the same colour at alpha 80 over
        // an opaque fill would change nothing. So the area is cleared first, and the normal mode
        // is set again before the glass is drawn.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawRect(QRectF(4, 5, 16, 10));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QColor glass = colour;
        glass.setAlpha(80);
        p.setBrush(glass);
        p.drawRect(QRectF(4, 5, 16, 10));
        p.setBrush(colour);
        p.drawRect(QRectF(10, 17, 4, 3));
        p.drawPath(roundedRect(QRectF(6, 20, 12, 2), 1));
    });
}

QImage toolboxTab(const QColor& colour)
{
    return paint(24, 24, [&](QPainter& p) {
        p.setBrush(colour);
        for (const QPointF& at : {QPointF(2, 2), QPointF(13, 2), QPointF(2, 13), QPointF(13, 13)})
            p.drawPath(roundedRect(QRectF(at, QSizeF(9, 9)), 2.5));
    });
}

QImage webTab(const QColor& colour)
{
    // The box is 24 high on a canvas of 23, so starting at -0.5 splits the excess evenly between
    // top and bottom.
    return webGlyph(QSize(24, 23), QRectF(0, -0.5, 24, 24), colour);
}

QImage paperTab(const QColor& colour)
{
    return paint(24, 24, [&](QPainter& p) {
        p.setBrush(colour);
        p.drawPolygon(QPolygonF(
            {QPointF(11, 2), QPointF(19, 2), QPointF(19, 22), QPointF(5, 22), QPointF(5, 8)}));
        const QColor pale = mixed(colour, white, 0.55);
        p.setBrush(pale);
        // The triangle shares the page's cut edge from (11, 2) to (5, 8), so it looks like the
        // corner folded over.
        p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(11, 8), QPointF(5, 8)}));
        for (qreal y : {12.0, 15.0, 18.0})
            p.fillRect(QRectF(8, y, 8, 1), pale);
    });
}

// --- bottom bar -----------------------------------------------------------------------------

QImage menuGlyph()
{
    return paint(24, 24, [](QPainter& p) {
        p.setBrush(white);
        for (qreal y : {7.0, 11.0, 15.0})
            p.drawPath(roundedRect(QRectF(5, y, 14, 2), 1));
    });
}

QImage settingsGlyph()
{
    return paint(24, 24, [](QPainter& p) {
        p.setBrush(white);
        p.drawPath(gearPath(QPointF(12, 12), 10.5, 7.8, 3.2, 8, 3.4, 5.0));
    });
}

// --- menu icons -----------------------------------------------------------------------------

QImage gearWithBadge(bool plus)
{
    return paint(16, 16, [&](QPainter& p) {
        QLinearGradient shade(0, 0, 0, 13);
        shade.setColorAt(0, QColor(0xb4, 0xe1, 0xfa));
        shade.setColorAt(1, QColor(0x6c, 0xbd, 0xec));
        p.setBrush(shade);
        p.setPen(QPen(QColor(0x2f, 0x86, 0xc0), 0.9));
        p.drawPath(gearPath(QPointF(6.5, 6.5), 6.3, 4.5, 2.0, 8, 2.6, 3.4));

        const QPointF badge(12, 12);
        p.setPen(Qt::NoPen);
        // Cuts a hole of radius 5 into the gear for a disc of 3.9. The 1.1 left between them is a
        // transparent ring that parts the badge from the gear on any background. The pen has to be
        // off by now, since a stroke would widen the hole.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(badge, 5, 5);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setBrush(QColor(0x1e, 0x78, 0xd2));
        p.drawEllipse(badge, 3.9, 3.9);
        if (plus) {
            p.fillRect(QRectF(10, 11, 4, 2), white);
            p.fillRect(QRectF(11, 10, 2, 4), white);
        } else {
            p.fillRect(QRectF(9, 11, 6, 2), white);
        }
    });
}

QImage pencil()
{
    return paint(16, 16, [](QPainter& p) {
        // From here the pencil lies along the x axis around the origin. The turn of -45 degrees
        // brings the tip at x = -8.2 to the lower left, about (2.2, 13.8).
        p.translate(8, 8);
        p.rotate(-45);
        constexpr qreal half = 2.4;
        const QPolygonF wood({QPointF(-8.2, 0), QPointF(-3.8, -half), QPointF(-3.8, half)});
        p.setBrush(QColor(0xf3, 0xd3, 0xa4));
        p.drawPolygon(wood);
        p.setBrush(QColor(0x33, 0x33, 0x33));
        // The lead follows the sides of the wood: 1.7 from the tip of a point 4.4 long, half the
        // width is 2.4 * 1.7 / 4.4, about 0.93.
        p.drawPolygon(QPolygonF({QPointF(-8.2, 0), QPointF(-6.5, -0.93), QPointF(-6.5, 0.93)}));

        QLinearGradient paintwork(0, -half, 0, half);
        paintwork.setColorAt(0, QColor(0xff, 0xe0, 0x6a));
        paintwork.setColorAt(0.45, QColor(0xff, 0xc1, 0x07));
        paintwork.setColorAt(1, QColor(0xe0, 0x9a, 0x00));
        p.setBrush(paintwork);
        // The parts adjoin along x: this one ends at 4.8, the metal at 6.4 and the last at 8.3.
        // The outline's rectangle, -3.8 plus 12.1, ends at 8.3 too, so a changed length has to be
        // carried through to the others.
        p.drawRect(QRectF(-3.8, -half, 8.6, 2 * half));
        QLinearGradient metal(0, -half, 0, half);
        metal.setColorAt(0, QColor(0xe2, 0xe5, 0xe8));
        metal.setColorAt(1, QColor(0x9a, 0xa0, 0xa6));
        p.setBrush(metal);
        p.drawRect(QRectF(4.8, -half, 1.6, 2 * half));
        p.setBrush(QColor(0xf0, 0x88, 0x98));
        p.drawPath(roundedRect(QRectF(6.4, -half, 1.9, 2 * half), 0.8));

        QPainterPath outline;
        outline.addPolygon(wood);
        outline.addRect(QRectF(-3.8, -half, 12.1, 2 * half));
        p.setBrush(Qt::NoBrush);
        p.setPen(
            QPen(QColor(0x8a, 0x62, 0x00, 200), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // simplified merges the wood and the rectangle, so their shared edge at -3.8 is not
        // stroked across the pencil.
        p.drawPath(outline.simplified());
    });
}

QImage wasteBin()
{
    return paint(26, 26, [](QPainter& p) {
        const QColor grey(0x33, 0x33, 0x33);
        QPainterPath handle = roundedRect(QRectF(10, 3, 6, 4), 1.5);
        // The cut-out reaches down to 7.5, past the handle's end at 7, which leaves an arch 1.5
        // thick and open at the bottom. The lid drawn next covers its feet.
        handle = handle.subtracted(roundedRect(QRectF(11.5, 4.5, 3, 3), 0.5));
        p.setBrush(grey);
        p.drawPath(handle);
        p.drawPath(roundedRect(QRectF(4, 6, 18, 2), 1));

        QPainterPath body;
        body.moveTo(7, 10);
        body.lineTo(19, 10);
        body.lineTo(18.1, 21.2);
        body.quadTo(18, 23, 16.3, 23);
        body.lineTo(9.7, 23);
        body.quadTo(8, 23, 7.9, 21.2);
        body.closeSubpath();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(grey, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(body);
        p.setPen(QPen(grey, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 13.5), QPointF(11, 19.5));
        p.drawLine(QPointF(15, 13.5), QPointF(15, 19.5));
    });
}

QImage sponsorHeart()
{
    return paint(16, 16, [](QPainter& p) {
        p.setBrush(QColor(0x66, 0xb0, 0xc0));
        p.drawPath(heartPath(QRectF(1, 2, 14, 12.5)));
    });
}

// --- stored item icons ----------------------------------------------------------------------

QImage webItem()
{
    QImage image = paint(48, 48, [](QPainter& p) {
        p.setBrush(QColor(0x27, 0xad, 0xff));
        p.drawPath(roundedRect(QRectF(3, 3, 42, 42), 9));
    });
    QPainter p(&image);
    p.drawImage(0, 0, webGlyph(QSize(48, 48), QRectF(8, 8, 32, 32), white));
    p.end();
    return image;
}

QImage openFolder()
{
    QImage folder = paint(48, 48, [](QPainter& p) {
        QPainterPath back = roundedRect(QRectF(4, 10, 40, 32), 3);
        QPainterPath tab;
        tab.moveTo(4, 13);
        tab.quadTo(4, 6, 8, 6);
        tab.lineTo(16, 6);
        tab.quadTo(18, 6, 19.5, 8);
        tab.lineTo(21, 11);
        tab.lineTo(4, 11);
        tab.closeSubpath();
        QLinearGradient backShade(0, 6, 0, 42);
        backShade.setColorAt(0, QColor(0xf0, 0xb4, 0x3c));
        backShade.setColorAt(1, QColor(0xd9, 0x93, 0x1a));
        p.setBrush(backShade);
        // The tab reaches down to 11, one unit into the back panel, so united yields one shape
        // without a seam.
        p.drawPath(back.united(tab));

        p.setBrush(white);
        p.setPen(QPen(QColor(0xd4, 0xd4, 0xd4), 1));
        p.drawRect(QRectF(8.5, 13.5, 31, 22));
        p.setPen(Qt::NoPen);
        for (qreal y : {17.0, 20.0})
            p.fillRect(QRectF(12, y, 24, 1), QColor(0xdd, 0xdd, 0xdd));

        const QPolygonF front({QPointF(10, 21), QPointF(45, 21), QPointF(41, 41), QPointF(4, 41)});
        QLinearGradient frontShade(0, 21, 0, 41);
        frontShade.setColorAt(0, QColor(0xff, 0xdd, 0x6e));
        frontShade.setColorAt(1, QColor(0xf8, 0xb6, 0x2c));
        // A stroke in the same paint rounds the corners of the front flap.
        p.setBrush(frontShade);
        // It adds 1 all round, which brings the flap's bottom from 41 to 42, level with the back
        // panel.
        p.setPen(QPen(QBrush(frontShade), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(front);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 21.5), QPointF(44.2, 21.5));
    });
    QImage image = newCanvas(48, 48);
    QPainter p(&image);
    // The shadow is made from the finished folder, so it needs that separate layer, and it goes
    // down first, 1 lower. At 1x its blur reaches 4 pixels, so below the folder's edge at 42 it
    // ends at 47, still on the canvas.
    p.drawImage(QPointF(0, 1), shadowOf(folder, QColor(90, 60, 0, 70), 1.2));
    p.drawImage(0, 0, folder);
    p.end();
    return image;
}

// --- category header ------------------------------------------------------------------------

const QColor expanderColour(0x2b, 0x4f, 0x65);

// Edges at 45 degrees antialias evenly, so the small triangle stays sharp.
QImage expanderCollapsed()
{
    return paint(9, 9, [](QPainter& p) {
        p.setBrush(expanderColour);
        p.drawPolygon(QPolygonF({QPointF(3, 0.5), QPointF(7, 4.5), QPointF(3, 8.5)}));
    });
}

QImage expanderExpanded()
{
    return paint(9, 9, [](QPainter& p) {
        // This picture is opaque white around the triangle, while the collapsed one is transparent
        // there.
        p.fillRect(QRectF(0, 0, 9, 9), white);
        p.setBrush(expanderColour);
        p.drawPolygon(QPolygonF({QPointF(0.5, 3), QPointF(8.5, 3), QPointF(4.5, 7)}));
    });
}

// --- support window -------------------------------------------------------------------------

QImage supportPicture(const Fonts& fonts)
{
    return paint(150, 150, [&](QPainter& p) {
        const QColor ink(0x11, 0x11, 0x11);
        p.fillRect(QRectF(0, 0, 150, 150), white);
        p.setBrush(ink);
        p.drawPath(heartPath(QRectF(31, 10, 88, 76)));

        const CupShapes cup = cupShapes();
        p.save();
        // The shift puts the 48-unit cup at x 51 to 99, centred on 75 like the heart and the
        // lettering. restore undoes it, so what follows is placed on the whole canvas again.
        p.translate(51, 22);
        p.setBrush(white);
        p.drawPath(cup.saucer.united(cup.handle).united(cup.body));
        p.setBrush(QColor(0xcc, 0xcc, 0xcc));
        p.drawPath(cup.well);
        p.setBrush(white);
        p.drawPath(cup.rim);
        p.setBrush(ink);
        p.drawPath(cup.coffee);
        // The steam is stroked lines, so the brush is off to keep its curves from being filled.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cup.steam);
        p.restore();

        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(
            centredOn(textPath(fonts.cjk, 22, QStringLiteral("谢谢支持")), QPointF(75, 106)));

        const QTransform slant(1, 0, -0.2, 1, 0, 0);
        const QPainterPath name = centredOn(
            slant.map(textPath(fonts.latin, 14, QStringLiteral("Ondrel"))), QPointF(75, 131));
        const QColor grey(0x66, 0x66, 0x66);
        p.setBrush(grey);
        p.drawPath(name);
        const QRectF nameBox = name.boundingRect();
        // The rules stop 7 short of the name on both sides: a name 60 wide spans 45 to 105, so
        // they run from 28 to 38 and from 112 to 122.
        p.fillRect(QRectF(QPointF(28, 131), QPointF(nameBox.left() - 7, 132)),
                   QColor(0xbb, 0xbb, 0xbb));
        p.fillRect(QRectF(QPointF(nameBox.right() + 7, 131), QPointF(122, 132)),
                   QColor(0xbb, 0xbb, 0xbb));
    });
}

// --- pictures nothing refers to yet ---------------------------------------------------------

QImage webGlyphOn(int backingAlpha, bool framed)
{
    QImage image = paint(24, 24, [&](QPainter& p) {
        p.setBrush(QColor(255, 255, 255, backingAlpha));
        if (framed)
            p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.drawPath(roundedRect(QRectF(0.5, 0.5, 23, 23), 4));
    });
    QPainter p(&image);
    p.drawImage(0, 0, webGlyph(QSize(24, 24), QRectF(2, 2, 20, 20), white));
    p.end();
    return image;
}

} // namespace

QList<Picture> drawAll(const Fonts& fonts)
{
    // The pictures are rendered while this list is built, at the ratio in force now. The names
    // must differ, since the caller saves by name and a repeat would overwrite the earlier file.
    QList<Picture> all = {
        {QStringLiteral("logo.png"), cupLayer(48)},
        {QStringLiteral("desk.png"), banner(fonts)},
        {QStringLiteral("最小化1.png"), minimiseGlyph()},
        {QStringLiteral("关闭_01.png"), closeGlyph()},
        {QStringLiteral("搜索.png"), magnifier(16, QPointF(6.5, 6.5), 4.5, 2, 2.6)},
        {QStringLiteral("搜索1.png"), magnifier(20, QPointF(8, 8), 5.5, 3, 3.4)},
    };
    // These suffixes pair with tabColours by index, so _02 gets the colour for under the pointer.
    // Both arrays must keep the same length and order.
    const std::array<QString, 3> states = {QStringLiteral("_01"), QStringLiteral("_02"),
                                           QStringLiteral("_03")};
    for (size_t i = 0; i < states.size(); ++i)
        all.append({QStringLiteral("软件") + states[i] + QStringLiteral(".png"),
                    screenTab(tabColours[i])});
    for (size_t i = 0; i < states.size(); ++i)
        all.append({QStringLiteral("工具箱") + states[i] + QStringLiteral(".png"),
                    toolboxTab(tabColours[i])});
    for (size_t i = 0; i < states.size(); ++i)
        all.append(
            {QStringLiteral("网页") + states[i] + QStringLiteral(".png"), webTab(tabColours[i])});
    for (size_t i = 0; i < states.size(); ++i)
        all.append({QStringLiteral("文件夹") + states[i] + QStringLiteral(".png"),
                    paperTab(tabColours[i])});
    all += {
        {QStringLiteral("菜单_01.png"), menuGlyph()},
        {QStringLiteral("设置_01.png"), settingsGlyph()},
        {QStringLiteral("add.png"), gearWithBadge(true)},
        {QStringLiteral("delete.png"), gearWithBadge(false)},
        {QStringLiteral("Modify.png"), pencil()},
        {QStringLiteral("delete_1.png"), wasteBin()},
        {QStringLiteral("赞助开发.png"), sponsorHeart()},
        {QStringLiteral("ie_1.png"), webItem()},
        {QStringLiteral("文件夹.png"), openFolder()},
        {QStringLiteral("展开标识_01.png"), expanderCollapsed()},
        {QStringLiteral("展开标识_02.png"), expanderExpanded()},
        {QStringLiteral("support.png"), supportPicture(fonts)},
        {QStringLiteral("ie.png"), webGlyph(QSize(24, 24), QRectF(0, 0, 24, 24), white)},
        {QStringLiteral("ie1.png"), webGlyphOn(36, true)},
        {QStringLiteral("ie2.png"), webGlyphOn(80, false)},
    };
    return all;
}

QString ratioFileName(const QString& fileName, int ratio)
{
    if (ratio == 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + QStringLiteral("@%1x").arg(ratio) + fileName.mid(dot);
}

QList<Picture> drawAppIcons()
{
    QList<Picture> icons;
    // arg fills both places marked %1, giving 48x48/apps/ondrel.png for 48. The name includes
    // folders, which the caller has to create before saving.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icons.append({QStringLiteral("%1x%1/apps/ondrel.png").arg(size), cupLayer(size)});
    return icons;
}

} // namespace artwork
