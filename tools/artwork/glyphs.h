#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

// Shapes that several pictures share: the browser glyph, the gear wheel, the heart and the cup.
namespace artwork {

// The browser glyph, a lowercase e circled by an orbit ring, laid out in `box` (a square) on a
// transparent canvas of `canvas` size. It comes as its own layer because the ring is knocked
// out of the letter where it passes in front, which must not cut into what lies beneath.
QImage webGlyph(QSize canvas, const QRectF& box, const QColor& colour);

// A gear wheel with `teeth` trapezoid teeth and a round hole, filled odd-even.
QPainterPath gearPath(QPointF centre, qreal outerRadius, qreal rootRadius, qreal holeRadius,
                      int teeth, qreal tipWidth, qreal rootWidth);

// A symmetric heart filling `box`.
QPainterPath heartPath(const QRectF& box);

// The cup on its saucer in a 48-unit square: the logo's shapes, also used in monochrome.
struct CupShapes
{
    QPainterPath saucer;
    QPainterPath well;
    QPainterPath handle;
    QPainterPath body;
    QPainterPath rim;
    QPainterPath coffee;
    QPainterPath steam;
    QPainterPath silhouette() const;
};
CupShapes cupShapes();

// The white cup of the logo with its soft shadow, on a transparent square of `size` pixels.
QImage cupLayer(int size);

} // namespace artwork
