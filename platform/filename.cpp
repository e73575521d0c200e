#include "filename.h"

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

} // namespace platform
