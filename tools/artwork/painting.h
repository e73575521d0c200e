#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace artwork {

// The device pixel ratio the pictures are drawn for: 1 for the files the resource paths name,
// 2 and 3 for their "@2x" and "@3x" companions, which Qt picks on denser screens. Every size
// and position stays in 1x pixels: the canvases carry the ratio and their painters scale by it.
class RatioScope
{
public:
    explicit RatioScope(int ratio);
    ~RatioScope();
    RatioScope(const RatioScope&) = delete;
    RatioScope& operator=(const RatioScope&) = delete;

private:
    int m_previous = 1;
};
int drawingRatio();

// A transparent canvas of `width` x `height` 1x pixels at the drawing ratio, in the raster
// engine's native format.
QImage newCanvas(int width, int height);

// Antialiasing on, and the smooth transform for the layers drawn into each other.
void prepare(QPainter& painter);

// A Gaussian blur of all four channels, `sigma` in 1x pixels; the image must be premultiplied.
// Computed by hand rather than through a graphics effect so the result is the same on every run.
QImage blurred(const QImage& image, qreal sigma);

// The soft shadow of everything opaque in `layer`, in `colour` (its alpha included).
QImage shadowOf(const QImage& layer, const QColor& colour, qreal sigma);

// `a` moved toward `b` by `t` (0 = a, 1 = b), alpha included.
QColor mixed(const QColor& a, const QColor& b, qreal t);

// The outline of `text` with its baseline starting at the origin, unhinted so that its shape
// does not depend on the pixel grid it is later placed on.
QPainterPath textPath(const QFont& font, int pixelSize, const QString& text);

// Moves `path` so that the centre of its bounding box lands on `centre`.
QPainterPath centredOn(const QPainterPath& path, QPointF centre);

} // namespace artwork
