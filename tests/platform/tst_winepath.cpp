// Windows paths and variables as a Wine prefix holds them: the rules alone, then the lookup in
// a prefix laid out as Wine lays one out.
#include "platform/winepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands for an empty optional in the expected columns, so value_or(None) lets one QCOMPARE check
// both a result and a refusal. Windows allows neither angle bracket in a file name, so no real
// path can equal it.
const QString None = u"<none>"_s;

// Makes the parent folders first, since opening a QFile for writing creates the file but not its
// folders. The file stays empty; the tests need only its presence.
bool makeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

// Qt Test calls a _data function once, then init(), the test and cleanup() for each of its rows,
// so each row gets a fresh prefix and cannot see folders made by another. The _data functions run
// while m_dir is null: they must not call prefix(), which is why expected paths are written
// relative to it and completed in the test body.
class TestWinePath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Destroying the QTemporaryDir deletes the whole tree, including profile folders a row has
    // added.
    void cleanup() { m_dir.reset(); }

    void splitWindowsPath_data();
    void splitWindowsPath();
    void expandWindowsVariables_data();
    void expandWindowsVariables();
    void mapThroughWine_data();
    void mapThroughWine();
    void wineUserName_data();
    void wineUserName();

private:
    // Dereferences m_dir, so it may be called only between init() and cleanup().
    QString prefix() const { return m_dir->filePath(u"wine"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Drive letters are links in dosdevices/, Windows' own folders are in lower case, a share is a
// folder of dosdevices/unc/.
void TestWinePath::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString p = prefix();
    // Has to come before the links, because QFile::link does not create the folder that holds the
    // link.
    QVERIFY(QDir().mkpath(p + u"/dosdevices/unc/server/share"_s));
    // The target is relative to dosdevices/, so it leads to drive_c beside that folder. It dangles
    // until the loop below creates the first file under drive_c.
    QVERIFY(QFile::link(u"../drive_c"_s, p + u"/dosdevices/c:"_s));
    // Nothing ever creates this target: D: is present as a link but leads nowhere, unlike Q:,
    // which has no link at all.
    QVERIFY(QFile::link(u"../nowhere"_s, p + u"/dosdevices/d:"_s));
    // data and Data differ only in case and both hold an x, which gives the exact-match row two
    // candidates. This needs a case-sensitive file system; elsewhere they would be one folder.
    for (const char16_t* file :
         {u"drive_c/Program Files/App/app.exe", u"drive_c/windows/system32/notepad.exe",
          u"drive_c/data/x", u"drive_c/Data/x", u"dosdevices/unc/server/share/doc.txt"})
        QVERIFY(makeFile(p + u'/' + QString::fromUtf16(file)));
}

void TestWinePath::splitWindowsPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("device"); // empty: the path is not taken apart
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("drive");

    // The device is spelled as the path below dosdevices/: a drive letter in lower case with its
    // colon, or unc, server and share as three nested names.
    const QStringList c{u"c:"_s};
    const QStringList share{u"unc"_s, u"server"_s, u"share"_s};
    QTest::newRow("drive and backslashes") << u"C:\\Program Files\\app.exe"_s << c
                                           << QStringList{u"Program Files"_s, u"app.exe"_s} << true;
    QTest::newRow("lower-case letter, slashes")
        << u"D:/a/b"_s << QStringList{u"d:"_s} << QStringList{u"a"_s, u"b"_s} << true;
    QTest::newRow("drive alone") << u"C:"_s << c << QStringList() << true;
    QTest::newRow("drive root") << u"C:\\"_s << c << QStringList() << true;
    // The names run a, then "." is dropped, b is added, ".." takes b away again, and c follows,
    // leaving a and c.
    QTest::newRow("dot and dot-dot")
        << u"C:\\a\\.\\b\\..\\c"_s << c << QStringList{u"a"_s, u"c"_s} << true;
    QTest::newRow("dot-dot stops at the drive root")
        << u"C:\\..\\..\\windows"_s << c << QStringList{u"windows"_s} << true;
    QTest::newRow("doubled separators")
        << u"C:\\\\a//b"_s << c << QStringList{u"a"_s, u"b"_s} << true;
    QTest::newRow("share") << u"\\\\server\\share\\dir\\f.txt"_s << share
                           << QStringList{u"dir"_s, u"f.txt"_s} << false;
    QTest::newRow("share alone") << u"\\\\server\\share"_s << share << QStringList() << false;
    // The share belongs to the device, not to the names, so ".." finds nothing to remove and x
    // stays directly below the share.
    QTest::newRow("dot-dot stops at the share")
        << u"\\\\server\\share\\..\\x"_s << share << QStringList{u"x"_s} << false;
    // Without a separator after the colon the path depends on a current folder, so it is refused,
    // whereas a bare "C:" above counts as the drive's root.
    QTest::newRow("relative to a drive's current folder")
        << u"C:a.txt"_s << QStringList() << QStringList() << false;
    QTest::newRow("relative") << u"a\\b"_s << QStringList() << QStringList() << false;
    QTest::newRow("rooted in the current drive")
        << u"\\a"_s << QStringList() << QStringList() << false;
    QTest::newRow("server without a share")
        << u"\\\\server"_s << QStringList() << QStringList() << false;
    QTest::newRow("POSIX path") << u"/usr/bin"_s << QStringList() << QStringList() << false;
}

void TestWinePath::splitWindowsPath()
{
    QFETCH(QString, path);
    QFETCH(QStringList, device);
    QFETCH(QStringList, names);
    QFETCH(bool, drive);
    const auto parts = platform::splitWindowsPath(path);
    QCOMPARE(parts.has_value(), !device.isEmpty());
    // A refused path ends here, as there are no parts to compare; its names and drive columns are
    // only fillers.
    if (!parts)
        return;
    QCOMPARE(parts->device, device);
    QCOMPARE(parts->names, names);
    QCOMPARE(parts->drive, drive);
}

void TestWinePath::expandWindowsVariables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user"); // empty: no profile found
    QTest::addColumn<QString>("expected");

    QTest::newRow("fixed variable, no profile needed")
        << u"%windir%\\notepad.exe"_s << QString() << u"C:\\windows\\notepad.exe"_s;
    QTest::newRow("names are case-insensitive")
        << u"%SystemRoot%\\x"_s << QString() << u"C:\\windows\\x"_s;
    QTest::newRow("two variables")
        << u"%ProgramFiles%\\%USERNAME%.txt"_s << u"tester"_s << u"C:\\Program Files\\tester.txt"_s;
    QTest::newRow("profile folder")
        << u"%USERPROFILE%\\Desktop"_s << u"tester"_s << u"C:\\users\\tester\\Desktop"_s;
    QTest::newRow("roaming application data")
        << u"%appdata%\\App"_s << u"tester"_s << u"C:\\users\\tester\\AppData\\Roaming\\App"_s;
    QTest::newRow("temporary folder")
        << u"%TEMP%"_s << u"tester"_s << u"C:\\users\\tester\\AppData\\Local\\Temp"_s;
    QTest::newRow("home drive and path")
        << u"%HOMEDRIVE%%HOMEPATH%\\x"_s << u"tester"_s << u"C:\\users\\tester\\x"_s;
    // One variable that cannot be resolved refuses the whole text, rather than leaving it half
    // expanded.
    QTest::newRow("profile variable without a profile")
        << u"%USERPROFILE%\\x"_s << QString() << None;
    QTest::newRow("unknown variable") << u"%NOPE%\\x"_s << u"tester"_s << None;
    QTest::newRow("no variables") << u"C:\\plain"_s << QString() << u"C:\\plain"_s;
    // A percent sign with no partner is ordinary text and comes back unchanged, not as a refusal.
    QTest::newRow("lone percent sign") << u"C:\\100%\\x"_s << QString() << u"C:\\100%\\x"_s;
}

void TestWinePath::expandWindowsVariables()
{
    QFETCH(QString, text);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    // A table column holds a plain QString, so an empty one is turned into the nullopt that means
    // no profile.
    const auto profile = user.isEmpty() ? std::nullopt : std::optional<QString>(user);
    const auto expanded = platform::expandWindowsVariables(text, profile);
    QCOMPARE(expanded.value_or(None), expected);
}

void TestWinePath::mapThroughWine_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expected"); // below the prefix
    QTest::addColumn<bool>("driveRoot");

    QTest::newRow("exact case") << u"C:\\Program Files\\App\\app.exe"_s
                                << u"drive_c/Program Files/App/app.exe"_s << false;
    // Each name is matched regardless of case, and the result carries the spelling on disk, not
    // the one asked for.
    QTest::newRow("case differs from Wine's folders")
        << u"C:\\WINDOWS\\System32\\NOTEPAD.EXE"_s << u"drive_c/windows/system32/notepad.exe"_s
        << false;
    QTest::newRow("an exact match wins over one in another case")
        << u"C:\\data\\x"_s << u"drive_c/data/x"_s << false;
    QTest::newRow("slashes") << u"c:/windows"_s << u"drive_c/windows"_s << false;
    QTest::newRow("drive root") << u"C:\\"_s << u"drive_c"_s << true;
    // ".." cancels windows and leaves no names, so this counts as the drive root just like "C:\".
    QTest::newRow("back at the drive root") << u"C:\\windows\\.."_s << u"drive_c"_s << true;
    QTest::newRow("dot-dot never leaves the drive")
        << u"C:\\..\\..\\windows"_s << u"drive_c/windows"_s << false;
    // The share is a real folder inside dosdevices/, so its path stays there, while C: resolves
    // through its link to drive_c.
    QTest::newRow("share") << u"\\\\server\\share\\doc.txt"_s
                           << u"dosdevices/unc/server/share/doc.txt"_s << false;
    QTest::newRow("share in another case")
        << u"\\\\SERVER\\Share\\DOC.txt"_s << u"dosdevices/unc/server/share/doc.txt"_s << false;
    QTest::newRow("missing file") << u"C:\\windows\\gone.exe"_s << None << false;
    QTest::newRow("missing drive") << u"Q:\\x"_s << None << false;
    QTest::newRow("drive linked to nothing") << u"D:\\x"_s << None << false;
    QTest::newRow("unknown share") << u"\\\\other\\share\\doc.txt"_s << None << false;
    QTest::newRow("relative path") << u"windows\\system32"_s << None << false;
}

void TestWinePath::mapThroughWine()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, expected);
    QFETCH(bool, driveRoot);
    const auto mapped = platform::mapThroughWine(windowsPath, prefix());
    QCOMPARE(mapped.has_value(), expected != None);
    if (!mapped)
        return;
    // The temporary folder may itself lie behind a symbolic link, so the prefix is made canonical
    // before it is compared with the resolved path.
    QCOMPARE(mapped->path, QFileInfo(prefix()).canonicalFilePath() + u'/' + expected);
    QCOMPARE(mapped->driveRoot, driveRoot);
}

void TestWinePath::wineUserName_data()
{
    QTest::addColumn<QStringList>("profiles"); // folders of drive_c/users; "<none>": no users/
    QTest::addColumn<QString>("unixUser");
    QTest::addColumn<QString>("expected");

    QTest::newRow("named after the Unix user")
        << QStringList{u"Public"_s, u"tester"_s, u"other"_s} << u"tester"_s << u"tester"_s;
    // The folder is Tester but the expected name is tester: the Unix user's spelling is returned,
    // not the folder's.
    QTest::newRow("the Unix user in another case")
        << QStringList{u"Public"_s, u"Tester"_s, u"other"_s} << u"tester"_s << u"tester"_s;
    // With no profile named after the user, Public and Default are passed over, and the single one
    // left is taken.
    QTest::newRow("the one profile that is not shared")
        << QStringList{u"Public"_s, u"Default"_s, u"Дима"_s} << u"someone"_s << u"Дима"_s;
    QTest::newRow("shared profiles in any case, no Unix user")
        << QStringList{u"public"_s, u"ALL USERS"_s, u"Default User"_s, u"dima"_s} << QString()
        << u"dima"_s;
    // With two profiles left over there is no ground for choosing, so the answer is none rather
    // than the first.
    QTest::newRow("two candidates name nobody")
        << QStringList{u"anna"_s, u"dima"_s} << u"someone"_s << None;
    QTest::newRow("only shared profiles") << QStringList{u"Public"_s} << u"someone"_s << None;
    QTest::newRow("no users folder") << QStringList{None} << u"tester"_s << None;
}

void TestWinePath::wineUserName()
{
    QFETCH(QStringList, profiles);
    QFETCH(QString, unixUser);
    QFETCH(QString, expected);
    // init() makes no drive_c/users, so skipping the loop leaves the prefix without that folder.
    if (profiles != QStringList{None}) {
        for (const QString& profile : std::as_const(profiles))
            QVERIFY(QDir().mkpath(prefix() + u"/drive_c/users/"_s + profile));
    }
    QCOMPARE(platform::wineUserName(prefix(), unixUser).value_or(None), expected);
}

// Runs the tests without an application object, as nothing here uses an event loop. The moc file
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestWinePath)
#include "tst_winepath.moc"
