/*
 * Supplies the basics the pictures are drawn with: canvases, a blur, shadows, colour mixing and
 * text outlines. One shared ratio, switched by RatioScope, decides how many device pixels
 * newCanvas allocates; the image then carries the ratio with it, so blurred can widen its kernel
 * to match. shadowOf flattens a layer to one colour and passes it to blurred, which runs a
 * horizontal and then a vertical pass over float channels. A scope has to be open before a canvas
 * is made, since a later change of ratio leaves existing images as they are.
 */
#include "painting.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {

namespace {
int currentRatio = 1;
} // namespace

RatioScope::RatioScope(int ratio) : m_previous(currentRatio)
{
    currentRatio = ratio;
}

// Puts back the ratio found at construction, so nested scopes unwind correctly as long as they end
// in reverse order.
RatioScope::~RatioScope()
{
    currentRatio = m_previous;
}

int drawingRatio()
{
    return currentRatio;
}

// At ratio 2 a 134 x 34 canvas holds 268 x 68 device pixels, yet a painter on it still works in
// 134 x 34 coordinates.
QImage newCanvas(int width, int height)
{
    QImage image(width * currentRatio, height * currentRatio, QImage::Format_ARGB32_Premultiplied);
    // Left alone at 1: the 1x pictures stay exactly the files they always were.
    if (currentRatio != 1)
        image.setDevicePixelRatio(currentRatio);
    // A new QImage holds uninitialised memory, so the canvas is transparent only after this fill.
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

std::vector<float> gaussianKernel(qreal sigma)
{
    // Three sigmas to each side hold nearly the whole curve: sigma 1.1 gives radius 4 and 9
    // weights.
    const int radius = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += kernel[i + radius];
    }
    // Weights that sum to 1 keep the inside of a flat area at its own value.
    for (float& k : kernel)
        k /= sum;
    return kernel;
}

// One pass of the separable blur; pixels beyond the edge count as transparent.
std::vector<float> blurPass(const std::vector<float>& in, int width, int height,
                            const std::vector<float>& kernel, bool horizontal)
{
    const int radius = int(kernel.size() / 2);
    std::vector<float> out(in.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                // The skipped weight is not shared out among the rest, so shapes fade near the
                // border.
                if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                    continue;
                const float w = kernel[k + radius];
                const float* p = &in[(size_t(sy) * width + sx) * 4];
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * p[c];
            }
            float* q = &out[(size_t(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c)
                q[c] = acc[c];
        }
    }
    return out;
}

} // namespace

QImage blurred(const QImage& image, qreal sigma)
{
    // Premultiplied colours are already weighted by alpha, so clear pixels do not darken the
    // blurred edge.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = src.width();
    const int height = src.height();
    std::vector<float> channels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* p = &channels[(size_t(y) * width + x) * 4];
            p[0] = float(qRed(line[x]));
            p[1] = float(qGreen(line[x]));
            p[2] = float(qBlue(line[x]));
            p[3] = float(qAlpha(line[x]));
        }
    }
    // The blur is as wide on the screen at every ratio.
    const std::vector<float> kernel = gaussianKernel(sigma * src.devicePixelRatio());
    // Two one-dimensional passes equal one square kernel: with 9 weights that is 18 samples a
    // pixel instead of 81.
    channels =
        blurPass(blurPass(channels, width, height, kernel, true), width, height, kernel, false);

    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(src.devicePixelRatio());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* p = &channels[(size_t(y) * width + x) * 4];
            auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int a = channel(p[3]);
            // Rounding may leave a colour channel a step above its alpha; premultiplied
            // pixels must never have that.
            line[x] = qRgba(std::min(channel(p[0]), a), std::min(channel(p[1]), a),
                            std::min(channel(p[2]), a), a);
        }
    }
    return result;
}

QImage shadowOf(const QImage& layer, const QColor& colour, qreal sigma)
{
    QImage silhouette = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&silhouette);
    // SourceIn keeps the layer's alpha and replaces its colours, so a half-transparent pixel casts
    // half the shadow.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(silhouette.rect(), colour);
    painter.end();
    return blurred(silhouette, sigma);
}

QColor mixed(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QPainterPath textPath(const QFont& face, int pixelSize, const QString& text)
{
    QFont font(face);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path;
}

QPainterPath centredOn(const QPainterPath& path, QPointF centre)
{
    return path.translated(centre - path.boundingRect().center());
}

} // namespace artwork
