#include "filename.h"

#include <algorithm>
#include <cmath>

namespace platform {

QString safeFileName(QString name)
{
    for (QChar& c : name) {
        bool forbidden = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull();
#ifdef Q_OS_WIN
        // Windows also refuses control characters and these, and reads "a:b" as the stream b
        // of the file a.
        forbidden = forbidden || c.unicode() < 0x20 || QStringView(u"<>:\"|?*").contains(c);
#endif
        if (forbidden)
            c = QLatin1Char('_');
    }
    return name;
}

QString denseFileName(const QString& path, int ratio)
{
    // The tag goes before the suffix of the file's own name, never before a dot of a folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = path.size();
    return path.left(dot) + QStringLiteral("@%1x").arg(ratio) + path.mid(dot);
}

int denseRatio(qreal devicePixelRatio)
{
    // A ratio a hair above a whole one is that one: 2.0000001 from a scaled screen is 2.
    return std::max(1, int(std::ceil(devicePixelRatio - 0.01)));
}

} // namespace platform
