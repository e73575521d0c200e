/*
 * Builds shapes as painter paths and paints two of them, the browser glyph and the cup, as
 * finished layers. The path functions return bare geometry and leave colours to the caller. Both
 * layers are designed in a small unit square, 24 for the glyph and 48 for the cup, which the
 * painter's transform scales to pixels. Painting order matters in both, since later steps cover or
 * erase earlier ones. cupLayer() takes its shapes from cupShapes() and uses their silhouette for
 * the shadow beneath.
 */
#include "glyphs.h"

#include "painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace artwork {

QImage webGlyph(QSize canvas, const QRectF& box, const QColor& colour)
{
    // Designed on a 24-unit square.
    constexpr qreal letterRadius = 7.3;
    constexpr qreal letterStroke = 2.7;
    constexpr qreal barTop = 10.7;
    constexpr qreal barBottom = 12.9;
    constexpr qreal orbitRx = 11.3;
    constexpr qreal orbitRy = 4.1;
    constexpr qreal orbitTilt = -28;
    constexpr qreal orbitStroke = 1.8;
    constexpr qreal gap = 1.0;
    const QPointF c(12, 12);

    QImage layer = newCanvas(canvas.width(), canvas.height());
    QPainter p(&layer);
    prepare(p);
    p.translate(box.topLeft());
    // Stroke widths and gaps scale too: in a box 48 pixels wide, `gap` is 2 pixels. A box that is
    // not square would distort the glyph.
    p.scale(box.width() / 24.0, box.height() / 24.0);

    QPainterPath letter;
    letter.addEllipse(c, letterRadius, letterRadius);
    QPainterPath counter;
    counter.addEllipse(c, letterRadius - letterStroke, letterRadius - letterStroke);
    letter = letter.subtracted(counter);
    QPainterPath bar;
    // Runs from x = 5.7 to 18.7, while the letter spans 4.7 to 19.3, so both ends stay hidden
    // inside the round stroke.
    bar.addRect(QRectF(QPointF(c.x() - letterRadius + 1, barTop),
                       QPointF(c.x() + letterRadius - 0.6, barBottom)));
    letter = letter.united(bar);
    // The mouth of the e, below the bar on the right.
    const qreal mouth = 38 * std::numbers::pi / 180;
    QPainterPath opening;
    // A triangle from the centre to x = 24, well past the letter, so the stroke is cut right
    // through. Its lower corner is at 12.9 + 12 * tan 38°, about 22.3.
    opening.addPolygon(QPolygonF({QPointF(c.x(), barBottom), QPointF(24, barBottom),
                                  QPointF(24, barBottom + (24 - c.x()) * std::tan(mouth))}));
    opening.closeSubpath();
    letter = letter.subtracted(opening);

    QPainterPath backArc;
    QPainterPath frontArc;
    const QRectF orbit(-orbitRx, -orbitRy, 2 * orbitRx, 2 * orbitRy);
    // Qt counts arc angles counterclockwise from three o'clock, so 0 to 180 is the upper half.
    // arcMoveTo() prevents a line being drawn to the start of the arc.
    backArc.arcMoveTo(orbit, 0);
    backArc.arcTo(orbit, 0, 180);
    frontArc.arcMoveTo(orbit, 180);
    frontArc.arcTo(orbit, 180, 180);
    QTransform tilt;
    // The rotation acts first, while the orbit is still centred on the origin, and then the move
    // to `c`. The negative angle lifts the right end.
    tilt.translate(c.x(), c.y());
    tilt.rotate(orbitTilt);
    backArc = tilt.map(backArc);
    frontArc = tilt.map(frontArc);

    QPen ring(colour, orbitStroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawPath(backArc);

    // The letter hides the back of the ring ...
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    // Clear erases whatever the brush covers; its colour does not matter. The disc also empties
    // the inside of the e, so no ring shows through there.
    p.setBrush(Qt::black);
    p.drawEllipse(c, letterRadius + gap, letterRadius + gap);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(colour);
    p.drawPath(letter);

    // ... and the front of the ring cuts a gap into the letter.
    QPainterPath nearLetter;
    // Limits the erasing to radius 8.8. The ring's ends lie at 11.3, so the cut cannot nibble at
    // the back arc where the halves meet.
    nearLetter.addEllipse(c, letterRadius + gap + 0.5, letterRadius + gap + 0.5);
    p.save();
    p.setClipPath(nearLetter);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::NoBrush);
    // 1.8 + 2 * 1.0 = 3.8 units wide, which leaves one clear unit on either side of the ring.
    p.setPen(QPen(Qt::black, orbitStroke + 2 * gap, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(frontArc);
    // Drops the clip and the Clear mode together, so the front arc is painted in full.
    p.restore();
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawPath(frontArc);
    p.end();
    return layer;
}

QPainterPath gearPath(QPointF centre, qreal outerRadius, qreal rootRadius, qreal holeRadius,
                      int teeth, qreal tipWidth, qreal rootWidth)
{
    const qreal step = 2 * std::numbers::pi / teeth;
    // Width divided by radius gives an angle in radians: a tip 6 wide at radius 20 has a half
    // angle of 0.15. Both radii and `teeth` must be above zero.
    const qreal tipHalf = tipWidth / (2 * outerRadius);
    const qreal rootHalf = rootWidth / (2 * rootRadius);
    // Angle 0 points up and grows clockwise, because y runs downwards.
    auto at = [&](qreal radius, qreal angle) {
        return QPointF(centre.x() + radius * std::sin(angle),
                       centre.y() - radius * std::cos(angle));
    };
    QPolygonF outline;
    constexpr int arcSamples = 6;
    for (int i = 0; i < teeth; ++i) {
        const qreal a = i * step;
        outline << at(rootRadius, a - rootHalf) << at(outerRadius, a - tipHalf)
                << at(outerRadius, a + tipHalf) << at(rootRadius, a + rootHalf);
        const qreal from = a + rootHalf;
        const qreal to = a + step - rootHalf;
        // Five points round off the root between two teeth. The ends are skipped, being corners of
        // the teeth themselves.
        for (int s = 1; s < arcSamples; ++s)
            outline << at(rootRadius, from + (to - from) * s / arcSamples);
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    path.addEllipse(centre, holeRadius, holeRadius);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QPainterPath heartPath(const QRectF& box)
{
    // Maps fractions of the box to points. The right half mirrors the left with x replaced by 1 -
    // x, so a change on one side needs its twin.
    auto pt = [&](qreal x, qreal y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    QPainterPath path;
    path.moveTo(pt(0.5, 1.0));
    path.cubicTo(pt(0.3, 0.82), pt(0.0, 0.6), pt(0.0, 0.3));
    path.cubicTo(pt(0.0, 0.11), pt(0.13, 0.0), pt(0.28, 0.0));
    path.cubicTo(pt(0.39, 0.0), pt(0.47, 0.07), pt(0.5, 0.18));
    path.cubicTo(pt(0.53, 0.07), pt(0.61, 0.0), pt(0.72, 0.0));
    path.cubicTo(pt(0.87, 0.0), pt(1.0, 0.11), pt(1.0, 0.3));
    path.cubicTo(pt(1.0, 0.6), pt(0.7, 0.82), pt(0.5, 1.0));
    path.closeSubpath();
    return path;
}

QPainterPath CupShapes::silhouette() const
{
    // The well and the coffee lie inside the saucer and the rim, and the steam is an open line, so
    // none of them adds to the outline.
    return saucer.united(handle).united(body).united(rim);
}

CupShapes cupShapes()
{
    CupShapes cup;
    cup.saucer.addEllipse(QPointF(23, 37.5), 19, 5);
    cup.well.addEllipse(QPointF(23, 36.6), 10.5, 2.4);

    QPainterPath handleHole;
    handleHole.addEllipse(QPointF(36, 21.5), 3.7, 3.4);
    cup.handle.addEllipse(QPointF(35.5, 21.5), 7, 6.6);
    cup.handle = cup.handle.subtracted(handleHole);

    // The top edge, 8 to 38, is exactly as wide as the rim ellipse (23 ± 15) that covers it.
    cup.body.moveTo(8, 12.5);
    cup.body.lineTo(38, 12.5);
    cup.body.cubicTo(38, 23.5, 35, 32.5, 27.5, 35.6);
    cup.body.lineTo(18.5, 35.6);
    cup.body.cubicTo(11, 32.5, 8, 23.5, 8, 12.5);
    cup.body.closeSubpath();

    cup.rim.addEllipse(QPointF(23, 12.5), 15, 3.6);
    cup.coffee.addEllipse(QPointF(23, 12.9), 13, 2.5);

    // Two open curves, the second 7.5 units to the right, meant to be stroked and not filled.
    cup.steam.moveTo(19, 8.5);
    cup.steam.cubicTo(16, 6, 22, 4, 19, 1);
    cup.steam.moveTo(26.5, 8.5);
    cup.steam.cubicTo(23.5, 6, 29.5, 4, 26.5, 1);
    return cup;
}

QImage cupLayer(int size)
{
    const qreal scale = size / 48.0;
    const CupShapes cup = cupShapes();
    QTransform toPixels = QTransform::fromScale(scale, scale);

    QImage cupOnly = newCanvas(size, size);
    QPainter p(&cupOnly);
    prepare(p);
    p.setTransform(toPixels);
    p.setPen(Qt::NoPen);

    // Gradients use the 48-unit coordinates too: 32.5 to 42.5 is the saucer's height, 37.5 ± 5.
    // The parts are painted from back to front.
    QLinearGradient saucerShade(0, 32.5, 0, 42.5);
    saucerShade.setColorAt(0, QColor(0xff, 0xff, 0xff));
    saucerShade.setColorAt(1, QColor(0xcf, 0xde, 0xe6));
    p.setBrush(saucerShade);
    p.drawPath(cup.saucer);
    p.setBrush(QColor(0xdc, 0xe7, 0xed));
    p.drawPath(cup.well);

    QLinearGradient handleShade(28, 0, 43, 0);
    handleShade.setColorAt(0, QColor(0xe4, 0xed, 0xf2));
    handleShade.setColorAt(1, QColor(0xc9, 0xd9, 0xe2));
    p.setBrush(handleShade);
    p.drawPath(cup.handle);

    // Lit from the upper left: the right flank of the cup turns a cool grey.
    QLinearGradient bodyShade(8, 0, 38, 0);
    bodyShade.setColorAt(0, QColor(0xf1, 0xf6, 0xf8));
    bodyShade.setColorAt(0.3, QColor(0xff, 0xff, 0xff));
    bodyShade.setColorAt(1, QColor(0xc8, 0xd9, 0xe2));
    p.setBrush(bodyShade);
    p.drawPath(cup.body);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawPath(cup.rim);
    QLinearGradient coffeeShade(0, 10.4, 0, 15.4);
    coffeeShade.setColorAt(0, QColor(0x5a, 0x34, 0x1e));
    coffeeShade.setColorAt(1, QColor(0x8c, 0x5b, 0x3a));
    p.setBrush(coffeeShade);
    p.drawPath(cup.coffee);

    p.setBrush(Qt::NoBrush);
    // Keeps the steam at least one pixel wide: at size 24 the scale is 0.5, so the pen becomes 2
    // units instead of 1.6.
    p.setPen(
        QPen(QColor(255, 255, 255, 190), std::max(1.6, 1.0 / scale), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cup.steam);
    p.end();

    QImage silhouette = newCanvas(size, size);
    QPainter s(&silhouette);
    prepare(s);
    s.setTransform(toPixels);
    s.setPen(Qt::NoPen);
    s.setBrush(Qt::black);
    s.drawPath(cup.silhouette());
    s.end();

    QImage result = newCanvas(size, size);
    QPainter r(&result);
    prepare(r);
    // These values are in pixels, with a minimum of 1: the offset is 2.8 at size 96, but 1 and not
    // 0.7 at size 24. The cup goes on top afterwards.
    r.drawImage(QPointF(0, std::max(1.0, 1.4 * scale)),
                shadowOf(silhouette, QColor(0, 40, 60, 120), std::max(1.0, 1.7 * scale)));
    r.drawImage(0, 0, cupOnly);
    r.end();
    return result;
}

} // namespace artwork
