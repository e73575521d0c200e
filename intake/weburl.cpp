#include "weburl.h"

#include <QRegularExpression>

namespace intake {

bool isWebAddress(const QString& text)
{
    // The launcher's web-address pattern has always been
    //   ^http[s]?://(?:[a-zA-Z]|[0-9]|[$-_@.&+]|(?:%[0-9a-fA-F][0-9a-fA-F]))+$
    // Its alternatives overlap ("%" and the hex digits are inside the range $-_), so it accepts
    // exactly the characters 0x24-0x5F and a-z after the scheme; written that way it accepts
    // the same texts without backtracking, which otherwise grows with every "%XX" in a failing
    // text and gives up on long valid addresses. PCRE2 without the multiline option: "$" also
    // matches before one final line feed, which is accepted (and kept) as part of the address.
    static const QRegularExpression pattern(QStringLiteral("^https?://[$-_a-z]+$"));
    return pattern.match(text).hasMatch();
}

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Length of a leading drive ("C:") or network share ("\\server\share", "//server/share").
qsizetype drivePrefixLength(const QString& path)
{
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
        path.at(0).unicode() < 0x80)
        return 2;
    // A share needs a server name: "///x" is a plain rooted path.
    if (path.size() >= 3 && isSeparator(path.at(0)) && isSeparator(path.at(1)) &&
        !isSeparator(path.at(2))) {
        qsizetype i = 2;
        int separatorsSeen = 0;
        for (; i < path.size(); ++i) {
            if (isSeparator(path.at(i)) && ++separatorsSeen == 2)
                break;
        }
        return i;
    }
    return 0;
}

} // namespace

QString folderName(const QString& path)
{
    const QString rest = path.mid(drivePrefixLength(path));
    qsizetype last = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (isSeparator(rest.at(i)))
            last = i;
    }
    const QString name = rest.mid(last + 1);
    return name.isEmpty() ? path : name;
}

} // namespace intake
