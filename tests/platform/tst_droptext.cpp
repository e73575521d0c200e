// What a dropped text and a launch target say, in both path syntaxes on any machine: file URLs
// and paths in drops, the URL test of launch targets, "~" expansion.
#include "platform/droptext.h"
#include "platform/shell.h"

#include <QTest>

using namespace Qt::StringLiterals;
using platform::PathSyntax;

// Test columns store their values by meta-type, which addColumn and QFETCH use to check that the
// types agree. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(platform::PathSyntax)

namespace {

const char* nameOf(PathSyntax syntax)
{
    return syntax == PathSyntax::Posix ? "POSIX" : "Windows";
}

// Starts a row with its syntax already filled in, so "syntax" must be the first column of any
// table that uses this helper. The prefix keeps names apart that occur for both systems:
// "localhost" becomes "POSIX: localhost" and "Windows: localhost". The caller streams the
// remaining columns into the returned row.
QTestData& row(PathSyntax syntax, const char* name)
{
    return QTest::addRow("%s: %s", nameOf(syntax), name) << syntax;
}

} // namespace

// Checks the text rules for drops and launch targets by passing the path syntax as a parameter, so
// Windows rules are tested on Linux and the other way round. Each table slot fills rows that the
// slot of the same name without "_data" fetches and compares. The two drop tests replace the file
// system with a function of their own, which decides whether a path exists. No state is shared
// between slots.
class TestDropText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropPayload_data();
    void dropPayload();
    void plainPathWithLineEnd_data();
    void plainPathWithLineEnd();
    void isRootedPath_data();
    void isRootedPath();
    void looksLikeUrl_data();
    void looksLikeUrl();
    void expandHome_data();
    void expandHome();
};

void TestDropText::dropPayload_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    constexpr PathSyntax posix = PathSyntax::Posix;
    constexpr PathSyntax windows = PathSyntax::Windows;

    // Used as both input and expected result, which states plainly that the address must come back
    // unchanged, with its fragment or its line feed.
    const QString webWithFragment = u"https://example.com/page?q=1#top"_s;
    const QString webWithLineFeed = u"http://example.com/a\n"_s;

    row(posix, "space as dropped") << u"file:///tmp/a b.txt"_s << u"/tmp/a b.txt"_s;
    row(posix, "percent-encoded space") << u"file:///tmp/a%20b.txt"_s << u"/tmp/a b.txt"_s;
    // Decoding happens once: %25 becomes a percent sign, and that sign is not taken as the start
    // of another code.
    row(posix, "encoded percent sign") << u"file:///tmp/100%25.txt"_s << u"/tmp/100%.txt"_s;
    // Some drags deliver text that is already decoded. The percent sign is followed by a blank and
    // not by two hex digits, so it stays as it is.
    row(posix, "bare percent sign of a decoded drag")
        << u"file:///tmp/50% off.txt"_s << u"/tmp/50% off.txt"_s;
    row(posix, "CJK as dropped") << u"file:///tmp/文档/报告.txt"_s << u"/tmp/文档/报告.txt"_s;
    // Each character is three encoded bytes, which have to be put together as UTF-8: %E6%96%87 is
    // the first and %E6%A1%A3 the second.
    row(posix, "percent-encoded CJK")
        << u"file:///tmp/%E6%96%87%E6%A1%A3.txt"_s << u"/tmp/文档.txt"_s;
    // In a strict URL the hash would begin a fragment and cut the path off at "/tmp/C". For file
    // URLs it counts as part of the name, and so does the question mark in the next row.
    row(posix, "hash in a decoded file name")
        << u"file:///tmp/C#/notes #1.txt"_s << u"/tmp/C#/notes #1.txt"_s;
    row(posix, "question mark in a decoded file name")
        << u"file:///tmp/why?.txt"_s << u"/tmp/why?.txt"_s;
    // The line end after a single URL is dropped, unlike that of several URLs below, where the
    // line structure is part of the text.
    row(posix, "trailing line feed") << u"file:///tmp/a.txt\n"_s << u"/tmp/a.txt"_s;
    row(posix, "trailing CRLF") << u"file:///tmp/a.txt\r\n"_s << u"/tmp/a.txt"_s;
    row(posix, "localhost") << u"file://localhost/srv/x"_s << u"/srv/x"_s;
    row(posix, "upper-case scheme") << u"FILE:///srv/x"_s << u"/srv/x"_s;
    row(posix, "folder with trailing slash") << u"file:///home/u/Music/"_s << u"/home/u/Music/"_s;
    // A POSIX path has no place for a host name, so the text is left alone. The Windows rows turn
    // the same form into a network share.
    row(posix, "other host stays")
        << u"file://server/share/a.txt"_s << u"file://server/share/a.txt"_s;
    row(posix, "a drive letter is a folder name here") << u"file:///C:/a.txt"_s << u"/C:/a.txt"_s;
    // Each line is converted on its own and the line feeds are kept, including the last: the first
    // line loses its scheme, and the second is also decoded from b%20c to "b c".
    row(posix, "several URIs keep their lines")
        << u"file:///tmp/a.txt\nfile:///tmp/b%20c.txt\n"_s << u"/tmp/a.txt\n/tmp/b c.txt\n"_s;
    // A web address between file URLs is passed through, and the CR LF pairs survive as they came.
    row(posix, "several URIs with CRLF")
        << u"file:///a\r\nhttps://x.org/\r\n"_s << u"/a\r\nhttps://x.org/\r\n"_s;
    row(posix, "web address with a fragment") << webWithFragment << webWithFragment;
    row(posix, "web address with a line feed") << webWithLineFeed << webWithLineFeed;
    // Percent codes are decoded in URLs only. In a plain path "%20" can be a real part of the
    // file's name.
    row(posix, "plain path") << u"/tmp/a%20b.txt"_s << u"/tmp/a%20b.txt"_s;
    // The test's file system reports that nothing exists, so the line feed stays. The case of an
    // existing path is in plainPathWithLineEnd().
    row(posix, "plain path with a line feed") << u"/tmp/a\n"_s << u"/tmp/a\n"_s;
    // The scheme must be the very first thing in the text. A blank before it makes the whole text
    // ordinary text.
    row(posix, "blank before the URL") << u" file:///tmp/a"_s << u" file:///tmp/a"_s;
    row(posix, "URL inside a sentence") << u"see file:///tmp/a"_s << u"see file:///tmp/a"_s;
    row(posix, "empty") << QString() << QString();
    // Found by fuzzing: a file URL without slashes parsed as a relative path, which named a
    // file in the launcher's own folder ("file:line.db" became "line.db"), and "file::/x"
    // named a resource built into the program.
    row(posix, "file URL with a relative path stays as it is")
        << u"file:line.db"_s << u"file:line.db"_s;
    row(posix, "file URL with a query-like relative path stays as it is")
        << u"file:t?=///p"_s << u"file:t?=///p"_s;
    row(posix, "file URL naming a Qt resource stays as it is")
        << u"file::/skn/images/logo.png"_s << u"file::/skn/images/logo.png"_s;
    row(posix, "file URL with a relative path, several lines")
        << u"file:a\nfile:///b\n"_s << u"file:a\n/b\n"_s;
    // Decoded, "%00" would end the path at the NUL in every system call: /tmp/a, not /tmp/a?b.
    row(posix, "file URL with an encoded NUL stays as it is")
        << u"file:///tmp/a%00b"_s << u"file:///tmp/a%00b"_s;
    // One refused line does not hold back the others: the first stays a URL while the second
    // becomes "/c".
    row(posix, "file URL with an encoded NUL, several lines")
        << u"file:///tmp/a%00b\nfile:///c\n"_s << u"file:///tmp/a%00b\n/c\n"_s;

    // The URL's path is "/C:/Tools/run.exe". The slash before the drive letter has to go, and the
    // remaining slashes stay forward ones.
    row(windows, "file URL") << u"file:///C:/Tools/run.exe"_s << u"C:/Tools/run.exe"_s;
    row(windows, "blank and CJK") << u"file:///C:/报告 1.txt"_s << u"C:/报告 1.txt"_s;
    row(windows, "percent-encoded") << u"file:///C:/a%20b.txt"_s << u"C:/a b.txt"_s;
    row(windows, "lower-case drive, upper-case scheme") << u"FILE:///c:/x"_s << u"c:/x"_s;
    row(windows, "localhost") << u"file://localhost/C:/x"_s << u"C:/x"_s;
    row(windows, "trailing CRLF") << u"file:///C:/a.txt\r\n"_s << u"C:/a.txt"_s;
    // The host becomes the start of a share path, so "server" gives "//server/share/x.txt".
    row(windows, "network share") << u"file://server/share/x.txt"_s << u"//server/share/x.txt"_s;
    row(windows, "web address unchanged")
        << u"https://example.com/a?b#c"_s << u"https://example.com/a?b#c"_s;
    row(windows, "several file URLs, each its path")
        << u"file:///C:/a.txt\r\nfile:///C:/b.txt\r\n"_s << u"C:/a.txt\r\nC:/b.txt\r\n"_s;
    row(windows, "plain path of no file keeps its line end")
        << u"C:/gone/x.txt\r\n"_s << u"C:/gone/x.txt\r\n"_s;
    // Without a drive letter or a host the path would depend on the current drive, so the URL is
    // not converted.
    row(windows, "a path from no drive stays as it is")
        << u"file:///tmp/a.txt"_s << u"file:///tmp/a.txt"_s;
    row(windows, "backslashes in a file URL stay as they are")
        << u"file:///C:\\a.txt"_s << u"file:///C:\\a.txt"_s;
    row(windows, "share whose name starts with a backslash stays as it is")
        << u"file:////\\x"_s << u"file:////\\x"_s;
    row(windows, "file URL with a relative path stays as it is")
        << u"file:C:a.txt"_s << u"file:C:a.txt"_s;
    // Every "file:///" used to be taken out of the text wherever it stood: the NUL guard never
    // held, a URL in a sentence lost its scheme and the lines of several kept their "%20".
    row(windows, "file URL with an encoded NUL stays as it is")
        << u"file:///C:/a%00b"_s << u"file:///C:/a%00b"_s;
    row(windows, "file URL with an encoded NUL, several lines")
        << u"file:///C:/a%00b\r\nfile:///C:/c\r\n"_s << u"file:///C:/a%00b\r\nC:/c\r\n"_s;
    // Both kinds of location in one text: the first line gives a drive path with %20 decoded, the
    // second a share whose %E6%96%87 is decoded as UTF-8.
    row(windows, "several lines are decoded")
        << u"file:///C:/a%20b.txt\nfile://server/share/%E6%96%87.txt\n"_s
        << u"C:/a b.txt\n//server/share/文.txt\n"_s;
    row(windows, "URL inside a sentence") << u"see file:///C:/a"_s << u"see file:///C:/a"_s;
    row(windows, "URL inside a line of several")
        << u"file:///C:/a\r\nsee file:///C:/b\r\n"_s << u"C:/a\r\nsee file:///C:/b\r\n"_s;
}

// The system's own shell gives the same answer for its own syntax.
void TestDropText::dropPayload()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Answers no for any path, so the expected results do not depend on which files this machine
    // happens to have.
    const auto nothingExists = [](const QString&) { return false; };
    QCOMPARE(platform::dropPayload(text, syntax, nothingExists), expected);
    // The system shell takes no syntax argument, so it can only be compared on the rows written
    // for the system the test runs on.
    if (syntax == platform::hostPathSyntax())
        QCOMPARE(platform::systemShell().dropPayload(text), expected);
}

// File managers send a plain path with a line end (CR LF from some, LF from others): a single
// line naming an existing path from a root is that path; anything else keeps its line end.
void TestDropText::plainPathWithLineEnd_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("after"); // appended to the path
    // What the test's file system answers for the path itself. "found" below is the result: true
    // when the bare path is expected, false when the text must come back with what was appended.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("found");
    constexpr PathSyntax posix = PathSyntax::Posix;
    constexpr PathSyntax windows = PathSyntax::Windows;

    row(posix, "file, CR LF") << u"/tmp/a b.txt"_s << u"\r\n"_s << true << true;
    row(posix, "file, CR") << u"/tmp/a b.txt"_s << u"\r"_s << true << true;
    row(posix, "missing path keeps its line end") << u"/tmp/gone"_s << u"\n"_s << false << false;
    // The path is reported as existing and still keeps its line end, since a relative name would
    // be looked up in whatever folder the launcher runs in.
    row(posix, "relative path keeps its line end") << u"a b.txt"_s << u"\n"_s << true << false;
    row(posix, "a drive names nothing here") << u"C:\\a.txt"_s << u"\r\n"_s << true << false;
    // Only a single line end may be taken off. After one of the two, a line feed still remains, so
    // this is not one line naming a path.
    row(posix, "two line ends are two lines") << u"/tmp/a"_s << u"\n\n"_s << true << false;
    // With nothing appended the path and the whole text are the same string, so either way of
    // reaching the result gives the same answer.
    row(posix, "no line end") << u"/tmp/a"_s << QString() << true << true;

    row(windows, "drive path, CR LF") << u"C:\\Tools\\run.exe"_s << u"\r\n"_s << true << true;
    row(windows, "forward slashes, LF") << u"C:/Tools/run.exe"_s << u"\n"_s << true << true;
    row(windows, "share") << u"\\\\server\\share\\x.txt"_s << u"\r\n"_s << true << true;
    row(windows, "missing path keeps its line end") << u"C:\\gone"_s << u"\r\n"_s << false << false;
    // "C:run.exe" means a file in the current folder of drive C. The row below depends on the
    // current drive in the same way, so neither counts as a path from a root.
    row(windows, "relative to a drive's current folder keeps its line end")
        << u"C:run.exe"_s << u"\r\n"_s << true << false;
    row(windows, "rooted in the current drive keeps its line end")
        << u"\\Tools\\run.exe"_s << u"\r\n"_s << true << false;
    // The appended part brings a second path. Although the first one exists, taking it alone would
    // silently lose the other.
    row(windows, "a second line is a second item")
        << u"C:\\a.txt"_s << u"\r\nC:\\b.txt\r\n"_s << true << false;
}

void TestDropText::plainPathWithLineEnd()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, path);
    QFETCH(QString, after);
    QFETCH(bool, exists);
    QFETCH(bool, found);
    // Records each path the code under test asks about, for the check at the end.
    QStringList asked;
    const auto existing = [&](const QString& candidate) {
        asked << candidate;
        // Only the exact path exists. A question that still has the line end attached gets a no,
        // so the line end must be removed before asking.
        return exists && candidate == path;
    };
    const QString text = path + after;
    QCOMPARE(platform::dropPayload(text, syntax, existing), found ? path : text);
    // The file system is asked only about the path itself, never about a relative name.
    for (const QString& candidate : std::as_const(asked))
        QVERIFY2(platform::isRootedPath(candidate, syntax), qPrintable(candidate));
}

void TestDropText::isRootedPath_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("rooted");
    constexpr PathSyntax posix = PathSyntax::Posix;
    constexpr PathSyntax windows = PathSyntax::Windows;

    row(posix, "from the root") << u"/usr/bin"_s << true;
    row(posix, "relative") << u"usr/bin"_s << false;
    row(posix, "drive") << u"C:/x"_s << false;
    row(posix, "empty") << QString() << false;
    row(windows, "drive and backslash") << u"C:\\x"_s << true;
    row(windows, "drive and slash") << u"d:/x"_s << true;
    row(windows, "drive root") << u"C:\\"_s << true;
    // After the drive a separator is required. "C:x" and a bare "C:" both refer to the current
    // folder of that drive.
    row(windows, "drive without a separator") << u"C:x"_s << false;
    row(windows, "drive alone") << u"C:"_s << false;
    row(windows, "share") << u"\\\\server\\share"_s << true;
    row(windows, "share with slashes") << u"//server/share"_s << true;
    // Exactly two separators begin a share and a server name has to follow them. A third one in
    // its place leaves no name, so the path is not rooted.
    row(windows, "three separators") << u"\\\\\\x"_s << false;
    row(windows, "rooted in the current drive") << u"\\x"_s << false;
    row(windows, "POSIX path") << u"/usr/bin"_s << false;
    // The character before the colon must be a letter to count as a drive.
    row(windows, "digit before a colon") << u"1:\\x"_s << false;
}

void TestDropText::isRootedPath()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, path);
    QFETCH(bool, rooted);
    QCOMPARE(platform::isRootedPath(path, syntax), rooted);
}

// One rule on every system: a scheme of two characters or more, then a colon.
void TestDropText::looksLikeUrl_data()
{
    // There is no syntax column, so these rows use newRow() directly and not the row() helper,
    // which would fill the first column with a PathSyntax.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("url");
    QTest::newRow("web address") << u"https://example.com/"_s << true;
    QTest::newRow("mail address without slashes") << u"mailto:x@y"_s << true;
    // The shortest scheme that is accepted. One letter less and it could not be told from a drive,
    // as the "C:" rows below show.
    QTest::newRow("scheme of two letters") << u"ab:c"_s << true;
    // After its first letter a scheme may hold digits, plus, minus and dots, in either case. A
    // digit in first place is refused further down.
    QTest::newRow("upper case, digits and signs") << u"X-Ab+1.z:go"_s << true;
    QTest::newRow("file URL") << u"file:///tmp/a"_s << true;
    QTest::newRow("drive and backslash") << u"C:\\Windows\\notepad.exe"_s << false;
    QTest::newRow("drive and two slashes") << u"C://x"_s << false;
    QTest::newRow("drive alone") << u"c:"_s << false;
    QTest::newRow("digit first") << u"1ab:c"_s << false;
    // A slash cannot be part of a scheme, so the colon after it does not make the path a URL.
    QTest::newRow("colon later in a path") << u"/tmp/a:b"_s << false;
    QTest::newRow("blank before the scheme") << u" http://x"_s << false;
    QTest::newRow("blank in the scheme") << u"ab c:d"_s << false;
    QTest::newRow("option-like") << u"-x"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDropText::looksLikeUrl()
{
    QFETCH(QString, target);
    QFETCH(bool, url);
    QCOMPARE(platform::looksLikeUrl(target), url);
}

void TestDropText::expandHome_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("path");
    // The home folder is a column and not the real one, so the results are the same for whoever
    // runs the test.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    constexpr PathSyntax posix = PathSyntax::Posix;
    constexpr PathSyntax windows = PathSyntax::Windows;

    row(posix, "tilde alone") << u"~"_s << u"/home/u"_s << u"/home/u"_s;
    row(posix, "tilde and a path") << u"~/文档/a.txt"_s << u"/home/u"_s << u"/home/u/文档/a.txt"_s;
    // Under POSIX a backslash is an ordinary character, so this is a file whose name begins with a
    // tilde and not a path inside the home folder.
    row(posix, "backslash is part of the name") << u"~\\a"_s << u"/home/u"_s << u"~\\a"_s;
    // The tilde stands for the home folder only when it is alone or followed by a separator. Other
    // users' homes are not looked up.
    row(posix, "another user's home") << u"~bob/x"_s << u"/home/u"_s << u"~bob/x"_s;
    row(posix, "tilde later in the path") << u"/tmp/~/x"_s << u"/home/u"_s << u"/tmp/~/x"_s;
    // The home folder is given with forward slashes and comes back with backslashes, the native
    // form on Windows.
    row(windows, "tilde alone") << u"~"_s << u"C:/Users/u"_s << u"C:\\Users\\u"_s;
    row(windows, "tilde and a backslash")
        << u"~\\a.txt"_s << u"C:/Users/u"_s << u"C:\\Users\\u\\a.txt"_s;
    row(windows, "tilde and a slash keeps the slash it came with")
        << u"~/a/b.txt"_s << u"C:/Users/u"_s << u"C:\\Users\\u/a/b.txt"_s;
    row(windows, "drive path") << u"C:\\~\\x"_s << u"C:/Users/u"_s << u"C:\\~\\x"_s;
    // A digit follows the tilde instead of a separator, so it belongs to the file's name and
    // nothing is expanded.
    row(windows, "short name with a tilde") << u"~1.txt"_s << u"C:/Users/u"_s << u"~1.txt"_s;
}

void TestDropText::expandHome()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(platform::expandHome(path, home, syntax), expected);
}

// Runs the slots without creating an application object, so the functions called here, including
// the system shell's dropPayload(), have to work without one.
QTEST_APPLESS_MAIN(TestDropText)
#include "tst_droptext.moc"
