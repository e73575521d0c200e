#include "droptext.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

bool hasLineBreak(QStringView text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A file URL spells its root with "/" only: "file:///C:\x" and "file:\\server\x" are no file
// URLs of a Windows machine, and "file:////\x" no share (found by fuzzing).
bool isRootedUrlPath(QStringView path, PathSyntax syntax)
{
    if (syntax == PathSyntax::Posix)
        return path.startsWith(QLatin1Char('/'));
    static const QRegularExpression rooted(QStringLiteral("^([A-Za-z]:/|//[^/\\\\])"));
    return rooted.match(path).hasMatch();
}

} // namespace

bool isRootedPath(QStringView path, PathSyntax syntax)
{
    if (syntax == PathSyntax::Posix)
        return path.startsWith(QLatin1Char('/'));
    static const QRegularExpression rooted(
        QStringLiteral("^([A-Za-z]:[/\\\\]|[/\\\\]{2}[^/\\\\])"));
    return rooted.match(path).hasMatch();
}

std::optional<QString> localPathOfFileUrl(QStringView line, PathSyntax syntax)
{
    if (!line.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || hasLineBreak(line))
        return std::nullopt;
    // A drag's text is often already decoded, so '#' and '?' are parts of the file name, not
    // the start of a fragment or query (a file URL has neither).
    QString escaped = line.toString();
    escaped.replace(QLatin1Char('#'), QLatin1String("%23"));
    escaped.replace(QLatin1Char('?'), QLatin1String("%3F"));
    QUrl url(escaped, QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QString());
    // On Windows a host is a share ("file://server/share/x" is "//server/share/x"); a POSIX
    // machine has no path for another machine's file.
    if (syntax == PathSyntax::Posix && !url.host().isEmpty())
        return std::nullopt;
    // Without a host the path is the URL's own; Qt's toLocalFile() would take the slash off
    // "/C:/x" only when it is built for Windows, and each syntax must read the same anywhere.
    QString path = url.host().isEmpty() ? url.path(QUrl::FullyDecoded) : url.toLocalFile();
    if (syntax == PathSyntax::Windows && url.host().isEmpty() && path.size() > 2 &&
        path[0] == QLatin1Char('/') && path[2] == QLatin1Char(':'))
        path.remove(0, 1);
    // "file:name" (no slashes) parses as a relative path, which would name a file in the
    // launcher's own folder, and "file::/x" as ":/x", which Qt reads as one of its resources;
    // a file URL of this machine always names a path from a root.
    if (!isRootedUrlPath(path, syntax))
        return std::nullopt;
    // "%00" decodes to a NUL, which ends the path early in every system call: the drop would
    // name another file than the one it spells. No file name holds one.
    if (path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

QString dropPayload(const QString& text, PathSyntax syntax, const PathExists& exists)
{
    QStringView single(text);
    if (single.endsWith(QLatin1String("\r\n")))
        single.chop(2);
    else if (single.endsWith(QLatin1Char('\n')) || single.endsWith(QLatin1Char('\r')))
        single.chop(1);
    if (!hasLineBreak(single)) {
        if (const auto path = localPathOfFileUrl(single, syntax))
            return *path;
        // File managers send a plain absolute path with a line end (CR LF from some, LF from
        // others): the path it names is the item. Anything else keeps its line end, as a web
        // address does; a relative path would name something in the launcher's own folder.
        if (single.size() != text.size() && isRootedPath(single, syntax) &&
            exists(single.toString()))
            return single.toString();
        return text;
    }

    // Several lines name no single item; converting each line still shows the intake (and
    // anyone reading a log) local paths instead of URLs.
    QString result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += QLatin1Char('\n');
        QStringView line(lines[i]);
        QStringView ending;
        if (line.endsWith(QLatin1Char('\r'))) {
            ending = line.last(1);
            line.chop(1);
        }
        const auto path = localPathOfFileUrl(line, syntax);
        result += path ? QStringView(*path) : line;
        result += ending;
    }
    return result;
}

bool looksLikeUrl(QStringView target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(target).hasMatch();
}

QString expandHome(const QString& path, const QString& home, PathSyntax syntax)
{
    const bool windows = syntax == PathSyntax::Windows;
    const auto native = [&] { return windows ? QString(home).replace(u'/', u'\\') : home; };
    if (path == QLatin1String("~"))
        return native();
    if (path.startsWith(QLatin1String("~/")) || (windows && path.startsWith(QLatin1String("~\\"))))
        return native() + path.mid(1);
    return path;
}

} // namespace platform
