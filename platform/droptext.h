#pragma once
// What a dropped text and a launch target say, the same on every system but for how paths are
// spelled there. Each shell names its path syntax; tests and the fuzzer try both on one
// machine.

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace platform {

enum class PathSyntax
{
    Posix,   // "/" is the root and the only separator
    Windows, // a drive ("C:\", "C:/") or a share ("\\server\share"); "\" and "/" both separate
};

// The path syntax of the system this program is built for.
constexpr PathSyntax hostPathSyntax()
{
#ifdef Q_OS_WIN
    return PathSyntax::Windows;
#else
    return PathSyntax::Posix;
#endif
}

// True when `path` starts at a root of `syntax` rather than in some current folder.
bool isRootedPath(QStringView path, PathSyntax syntax);

// The local path a single line names when it is a file URL of this machine: decoded, with the
// separators it came with ("file:///C:/a%20b" gives "C:/a b"). Nothing for every other line,
// and for a file URL whose path is not rooted, holds a NUL, or (POSIX) names another host.
std::optional<QString> localPathOfFileUrl(QStringView line, PathSyntax syntax);

using PathExists = std::function<bool(const QString&)>;

// The file system's answer to whether `path` exists.
bool fileExists(const QString& path);

// Turns the plain text of a drop into the text the intake classifies. A single line that is a
// file URL becomes its path; a single rooted path that `exists` with one line end loses the
// line end (file managers send one). In several lines each line that is a file URL becomes its
// path. Everything else stays exactly as dropped, line ends included.
QString dropPayload(const QString& text, PathSyntax syntax, const PathExists& exists = fileExists);

// True when a launch target is a URL rather than a path: a scheme of two characters or more,
// then a colon ("mailto:x@y", "https://..."). One letter and a colon is a drive ("C:\x").
bool looksLikeUrl(QStringView target);

// Expands a leading "~" (alone, or before a separator of `syntax`) to `home`, which is given
// with "/" and written in the separators of `syntax`. "~user" stays as it is.
QString expandHome(const QString& path, const QString& home, PathSyntax syntax);

} // namespace platform
