#include "windowplace.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace windowplace {

std::optional<QPoint> parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const int x = parts.at(0).trimmed().toInt(&xOk);
    const int y = parts.at(1).trimmed().toInt(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPoint(x, y);
}

QString format(QPoint place)
{
    return QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
}

namespace {

// How far `frame` lies from `screen`, squared: 0 when they meet. In 64 bits, since stored
// places come from a file and may be far off.
qint64 distanceSquared(const QRect& frame, const QRect& screen)
{
    const auto gap = [](qint64 lowA, qint64 highA, qint64 lowB, qint64 highB) -> qint64 {
        if (highA < lowB)
            return lowB - highA;
        if (highB < lowA)
            return lowA - highB;
        return 0;
    };
    const qint64 dx = gap(frame.left(), frame.right(), screen.left(), screen.right());
    const qint64 dy = gap(frame.top(), frame.bottom(), screen.top(), screen.bottom());
    return dx * dx + dy * dy;
}

qint64 overlap(const QRect& frame, const QRect& screen)
{
    const QRect common = frame.intersected(screen);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The start of a span of `length` placed as near to `at` as fits between `low` and `high`
// (inclusive); at `low` when it does not fit at all.
int clampSpan(int at, int length, int low, int high)
{
    return std::max(low, std::min(at, high - length + 1));
}

} // namespace

QPoint fit(const QRect& frame, const QList<QRect>& screens)
{
    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        if (screen.isEmpty())
            continue;
        if (screen.contains(frame))
            return frame.topLeft();
        const qint64 shared = overlap(frame, screen);
        const qint64 distance = shared > 0 ? 0 : distanceSquared(frame, screen);
        if (shared > bestOverlap || (bestOverlap == 0 && shared == 0 && distance < bestDistance)) {
            best = &screen;
            bestOverlap = shared;
            bestDistance = distance;
        }
    }
    if (!best)
        return frame.topLeft();
    return {clampSpan(frame.x(), frame.width(), best->left(), best->right()),
            clampSpan(frame.y(), frame.height(), best->top(), best->bottom())};
}

} // namespace windowplace
