// Tests platform/shell_posix.cpp: drop payloads, icons, shortcuts through Wine's drives, launches.
#include "core/ondrelerror.h"
#include "platform/shell.h"
#include "tests/support/envoverride.h"
#include "tests/support/lnkwriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The tests reach the platform code through this one function, so what they check is the
// platform::Shell interface and not a concrete class behind it.
platform::Shell& posix()
{
    return platform::systemShell();
}

bool writeFile(const QString& path, const QByteArray& bytes,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

constexpr auto Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A shell script that records its working folder and arguments (each ended by NUL) in
// `record`, renaming the finished record into place so that it is never read half written.
bool writeRecorderScript(const QString& script, const QString& record)
{
    // The script sets its own PATH because the tests put a folder of fakes in front of the real
    // one, and it still needs the system's mv. `$$` gives each run its own partial file. Run in
    // /t/home with the arguments one and two, it records "/t/home", "one" and "two", each followed
    // by NUL. `record` stands between single quotes, so its path must not contain one.
    const QByteArray text =
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "record='" +
        record.toUtf8() +
        "'\n"
        "{ printf '%s\\0' \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
        " > \"$record.part.$$\"\n"
        "mv \"$record.part.$$\" \"$record\"\n";
    return writeFile(script, text, Executable);
}

// The working folder first, then the arguments.
QStringList readRecord(const QString& record)
{
    // A record that cannot be opened gives an empty list, which no comparison with an expected
    // working folder can match.
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList fields;
    const QList<QByteArray> parts = file.readAll().split('\0');
    // Each field ends in NUL, so the split leaves one empty piece after the last one, and the loop
    // stops before it: "a\0b\0" splits into "a", "b" and "" and yields two fields. An empty
    // argument between others survives as an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        fields << QString::fromUtf8(parts[i]);
    return fields;
}

// The outcome of launching `target` once it is known: a launch through xdg-open is known when
// xdg-open has ended.
platform::LaunchResult settledLaunch(const QString& target)
{
    // qWaitFor keeps the event loop running while it polls, for at most 20 seconds, so a pending
    // result has the chance to settle. Callers therefore check isSettled() as well as isStarted()
    // when they expect a refusal: a timeout must not pass for one.
    platform::LaunchResult result = posix().launch(target);
    // A result still pending fails the caller's checks of it.
    [[maybe_unused]] const bool settled =
        QTest::qWaitFor([&result] { return result.isSettled(); }, 20000);
    return result;
}

// Tells a drawn icon from a blank one by its alpha alone; any colour counts. A null image has no
// rows, so the answer for it is false.
bool hasVisiblePixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test calls a `_data` slot once to build its table, then runs init, the test and cleanup for
// each row. Every row thus starts with a new temporary folder and a prepared environment. Since
// the table is built before init has made that folder, rows write %1 where its path belongs and
// the tests fill it in with withDir. The members below init's folder hold what cleanup has to put
// back.
class TestPosixShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void plainPathWithLineEnd_data();
    void plainPathWithLineEnd();
    void expandHome_data();
    void expandHome();

    void fileIcon_data();
    void fileIcon();
    void fileIconFollowsTheFileType();
    void desktopEntryIcon_data();
    void desktopEntryIcon();
    void fileIconOfMissingFileThrows();

    void shortcutTarget_data();
    void shortcutTarget();
    void shortcutTargetUsesHomeWineByDefault();
    void windowsShortcuts_data();
    void windowsShortcuts();
    void profileVariablesWithoutUser();
    void driveRootKeepsItsName_data();
    void driveRootKeepsItsName();
    void shortcutTargetRejects_data();
    void shortcutTargetRejects();

    void launchOpensWithDesktop_data();
    void launchOpensWithDesktop();
    void launchRunsProgramsDirectly_data();
    void launchRunsProgramsDirectly();
    void launchDesktopEntry_data();
    void launchDesktopEntry();
    void launchRefusesDesktopEntry_data();
    void launchRefusesDesktopEntry();
    void launchReportsMissingTarget_data();
    void launchReportsMissingTarget();
    void launchReportsFailedStart_data();
    void launchReportsFailedStart();
    void launchThroughXdgOpenWaitsForItsEnd_data();
    void launchThroughXdgOpenWaitsForItsEnd();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    // Takes a copy and replaces just the literal "%1", so the other percent signs in the rows, as
    // in "%20", "%U" or "%AppData%", pass through untouched. QString::arg would treat some of them
    // as place markers.
    QString withDir(QString text) const { return text.replace(QLatin1String("%1"), m_dir->path()); }
    void makeWinePrefix(const QString& prefix);

    // Held by pointer so that init can make a new folder for each row and cleanup can delete it,
    // contents included, by resetting the pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_path;
    QByteArray m_home;
    // Null records that the variable was not set at all, which cleanup keeps apart from a variable
    // set to an empty value.
    QByteArray m_winePrefix;
    QString m_cwd;
    QLocale m_locale;
};

void TestPosixShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The old values are read before anything below changes them, because cleanup writes them back
    // after each row.
    m_path = qgetenv("PATH");
    m_home = qgetenv("HOME");
    m_winePrefix = qgetenv("WINEPREFIX");
    m_cwd = QDir::currentPath();
    m_locale = QLocale();

    // Every launch through the desktop lands in the recording xdg-open.
    QVERIFY(writeRecorderScript(path(QStringLiteral("bin/xdg-open")),
                                path(QStringLiteral("xdg-open.record"))));
    // The test's bin folder goes in front of the real PATH: the fake xdg-open is found before an
    // installed one, while other system programs stay reachable.
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ':' + m_path);
    QVERIFY(QDir().mkpath(path(QStringLiteral("home"))));
    // The home folder is inside the temporary one too. expandHome, the default Wine prefix and the
    // working folder of launched desktop entries are all checked against it.
    qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
    // Without this, a prefix set in the developer's own environment would decide what
    // shortcutTargetUsesHomeWineByDefault finds. Tests that want a prefix set the variable
    // themselves.
    qunsetenv("WINEPREFIX");
    // The same path that launchRunsProgramsDirectly and launchDesktopEntry read back as their
    // record.
    qputenv("ONDREL_RECORD_FILE", QFile::encodeName(path(QStringLiteral("program.record"))));
}

void TestPosixShell::cleanup()
{
    qputenv("PATH", m_path);
    qputenv("HOME", m_home);
    // Setting an unset variable to an empty value would not restore it, so the null case has to
    // unset it.
    if (m_winePrefix.isNull())
        qunsetenv("WINEPREFIX");
    else
        qputenv("WINEPREFIX", m_winePrefix);
    qunsetenv("ONDREL_RECORD_FILE");
    // launchOpensWithDesktop makes the temporary folder the working folder, so the process has to
    // leave it before the reset below deletes it.
    QDir::setCurrent(m_cwd);
    QLocale::setDefault(m_locale);
    m_dir.reset();
}

// ---- Drop payload ----

// File managers send a plain path with a line end (CR LF from some, LF from others): a single
// line naming an existing path is that path; anything else keeps its line end.
void TestPosixShell::plainPathWithLineEnd_data()
{
    // "<relative>" is a marker for the test function and not a file name. With an empty name the
    // target stays at a path that is never created.
    QTest::addColumn<QString>("name");  // created under the test folder; "" creates nothing
    QTest::addColumn<QString>("after"); // appended to the path
    QTest::addColumn<bool>("found");

    QTest::newRow("file, CR LF") << QStringLiteral("a b.txt") << QStringLiteral("\r\n") << true;
    QTest::newRow("file, LF") << QStringLiteral("a b.txt") << QStringLiteral("\n") << true;
    QTest::newRow("file, CR") << QStringLiteral("a b.txt") << QStringLiteral("\r") << true;
    QTest::newRow("folder, CR LF") << QStringLiteral("dir") << QStringLiteral("\r\n") << true;
    QTest::newRow("missing path keeps its line end")
        << QString() << QStringLiteral("\r\n") << false;
    // Found by fuzzing: "." with a line end named the launcher's own folder.
    QTest::newRow("relative path keeps its line end")
        << QStringLiteral("<relative>") << QStringLiteral("\n") << false;
    // The path exists in this row and the next, so it is the extra line alone that must keep the
    // text from being taken as one path.
    QTest::newRow("two line ends are two lines")
        << QStringLiteral("a b.txt") << QStringLiteral("\n\n") << false;
    QTest::newRow("a second line is a second item")
        << QStringLiteral("a b.txt") << QStringLiteral("\r\n/tmp\r\n") << false;
}

void TestPosixShell::plainPathWithLineEnd()
{
    QFETCH(QString, name);
    QFETCH(QString, after);
    QFETCH(bool, found);
    QString target = path(QStringLiteral("missing"));
    if (name == QLatin1String("<relative>")) {
        // "." exists whatever the working folder is, so only its being relative can explain why
        // the line end is expected to stay.
        target = QStringLiteral(".");
    } else if (name == QLatin1String("dir")) {
        target = path(name);
        QVERIFY(QDir().mkpath(target));
    } else if (!name.isEmpty()) {
        target = path(name);
        QVERIFY(writeFile(target, "x"));
    }
    const QString text = target + after;
    // With `found`, "<dir>/a b.txt\r\n" must come back as "<dir>/a b.txt"; without it, the text
    // must come back exactly as it was sent, line ends included.
    QCOMPARE(posix().dropPayload(text), found ? target : text);
}

void TestPosixShell::expandHome_data()
{
    // Only a leading tilde that stands alone or comes before a slash is expected to become $HOME,
    // which init set to %1/home. "~bob/x" and a tilde further along are ordinary text and come
    // back unchanged.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tilde alone") << QStringLiteral("~") << QStringLiteral("%1/home");
    QTest::newRow("tilde and a path")
        << QStringLiteral("~/文档/a.txt") << QStringLiteral("%1/home/文档/a.txt");
    QTest::newRow("another user's home") << QStringLiteral("~bob/x") << QStringLiteral("~bob/x");
    QTest::newRow("tilde later in the path")
        << QStringLiteral("/tmp/~/x") << QStringLiteral("/tmp/~/x");
    QTest::newRow("absolute path") << QStringLiteral("/usr/bin") << QStringLiteral("/usr/bin");
}

void TestPosixShell::expandHome()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(posix().expandHome(input), withDir(expected));
}

// ---- Icons ----

void TestPosixShell::fileIcon_data()
{
    // The spelling of `item` tells fileIcon what to create: a trailing slash makes a folder,
    // "recorder" copies a real ELF program, ".sh" writes an executable script and the rest become
    // text files. The expected name keeps its extension but has neither the parent folders nor the
    // slash.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("text file") << QStringLiteral("docs/readme.txt") << QStringLiteral("readme.txt");
    QTest::newRow("several dots") << QStringLiteral("my.tool.exe") << QStringLiteral("my.tool.exe");
    QTest::newRow("CJK name") << QStringLiteral("报告.txt") << QStringLiteral("报告.txt");
    QTest::newRow("folder") << QStringLiteral("Pictures/") << QStringLiteral("Pictures");
    QTest::newRow("shell script") << QStringLiteral("run.sh") << QStringLiteral("run.sh");
    QTest::newRow("ELF program") << QStringLiteral("bin/recorder") << QStringLiteral("recorder");
}

void TestPosixShell::fileIcon()
{
    QFETCH(QString, item);
    QFETCH(QString, expectedName);
    const QString target = path(item);
    // QFile::copy does not make folders, but bin/ is already there because init wrote the fake
    // xdg-open into it. The other kinds create their own parents.
    if (item.endsWith(QLatin1Char('/')))
        QVERIFY(QDir().mkpath(target));
    else if (item.endsWith(QLatin1String("recorder")))
        QVERIFY(QFile::copy(QStringLiteral(LAUNCH_RECORDER), target));
    else if (item.endsWith(QLatin1String(".sh")))
        QVERIFY(writeFile(target, "#!/bin/sh\nexit 0\n", Executable));
    else
        QVERIFY(writeFile(target, "some text\n"));

    // At ratio 1 just the 32 x 32 picture is filled in, and the dense one has to stay null.
    const auto icon = posix().fileIcon(target, 1);
    QCOMPARE(icon.icon.size(), QSize(32, 32));
    QCOMPARE(icon.icon.format(), QImage::Format_ARGB32);
    QVERIFY(hasVisiblePixel(icon.icon));
    QCOMPARE(icon.displayName, expectedName);
    QVERIFY(icon.denseIcon.isNull());

    // For a screen of ratio 2 the same icon also at 64 x 64; the 32 x 32 one stays as it was.
    const auto dense = posix().fileIcon(target, 2);
    QCOMPARE(dense.icon, icon.icon);
    QCOMPARE(dense.denseIcon.size(), QSize(64, 64));
    QCOMPARE(dense.denseIcon.format(), QImage::Format_ARGB32);
    QVERIFY(hasVisiblePixel(dense.denseIcon));
}

// The icon follows the file's type: without the theme lookup every document would get the same
// generic picture from the style.
void TestPosixShell::fileIconFollowsTheFileType()
{
    // The comparison needs a theme that draws text and pictures differently, so without the theme
    // the test is skipped instead of failing.
    if (!QFile::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
        QSKIP("needs the Adwaita icon theme");
    QVERIFY(writeFile(path(QStringLiteral("a.txt")), "text\n"));
    // A real PNG is saved, so the name and the contents of b.png agree on its type.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(path(QStringLiteral("b.png"))));
    const QImage document = posix().fileIcon(path(QStringLiteral("a.txt")), 1).icon;
    const QImage image = posix().fileIcon(path(QStringLiteral("b.png")), 1).icon;
    // QImage compares contents, so two separately drawn copies of one generic icon would count as
    // equal and fail here.
    QVERIFY(document != image);
}

void TestPosixShell::desktopEntryIcon_data()
{
    // `entry` is the whole text of the .desktop file. `ownIcon` says whether the icon must be the
    // red picture that the test saves as red.png, or some other visible icon chosen by type.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<bool>("ownIcon");

    // The three names let one entry serve several locales: zh_CN has a name of its own, zh_TW has
    // none and falls back to zh, and C takes the plain Name.
    const QByteArray names = "Name=Editor\nName[zh]=编辑器\nName[zh_CN]=文本编辑器\n";
    QTest::newRow("Chinese locale, absolute icon path")
        << QStringLiteral("zh_CN")
        << "[Desktop Entry]\nType=Application\n" + names + "Icon=%1/red.png\n"
        << QStringLiteral("文本编辑器") << true;
    QTest::newRow("other country falls back to the language")
        << QStringLiteral("zh_TW") << "[Desktop Entry]\n" + names + "Icon=%1/red.png\n"
        << QStringLiteral("编辑器") << true;
    QTest::newRow("C locale gives the plain name")
        << QStringLiteral("C") << "[Desktop Entry]\n" + names + "Icon=%1/red.png\n"
        << QStringLiteral("Editor") << true;
    QTest::newRow("missing icon file falls back to the type icon")
        << QStringLiteral("C") << "[Desktop Entry]\n" + names + "Icon=%1/gone.png\n"
        << QStringLiteral("Editor") << false;
    QTest::newRow("unknown theme icon falls back to the type icon")
        << QStringLiteral("C") << "[Desktop Entry]\n" + names + "Icon=no-such-icon-anywhere\n"
        << QStringLiteral("Editor") << false;
    // Name and icon are independent: the entry has no Name, so the file name is expected, yet its
    // own icon must still be used.
    QTest::newRow("no Name keeps the file name")
        << QStringLiteral("zh_CN") << QByteArray("[Desktop Entry]\nIcon=%1/red.png\n")
        << QStringLiteral("tool.desktop") << true;
    // The space after \x02 matters: a hex escape takes in every hex digit that follows, so
    // "\x02binary" would swallow the b.
    QTest::newRow("not an entry at all") << QStringLiteral("zh_CN") << QByteArray("\x01\x02 binary")
                                         << QStringLiteral("tool.desktop") << false;
}

void TestPosixShell::desktopEntryIcon()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, entry);
    QFETCH(QString, expectedName);
    QFETCH(bool, ownIcon);

    const QRgb red = qRgba(200, 30, 40, 255);
    // At 48 x 48 the picture matches neither of the sizes asked for below, so it has to be scaled
    // down to 32 and up to 96. One flat opaque colour lets the result be checked by exact pixel
    // values.
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(red);
    QVERIFY(picture.save(path(QStringLiteral("red.png"))));
    QVERIFY(writeFile(path(QStringLiteral("apps/tool.desktop")),
                      withDir(QString::fromUtf8(entry)).toUtf8()));
    // The default locale decides which Name line applies, so it must be set before fileIcon reads
    // the entry. cleanup restores the old one.
    QLocale::setDefault(QLocale(locale));

    const auto icon = posix().fileIcon(path(QStringLiteral("apps/tool.desktop")), 1);
    QCOMPARE(icon.displayName, expectedName);
    // An entry's Name is a name of its own, kept whole; the file name is cut at its dot later.
    QCOMPARE(icon.ownName, expectedName != QLatin1String("tool.desktop"));
    QCOMPARE(icon.icon.size(), QSize(32, 32));
    QCOMPARE(icon.icon.format(), QImage::Format_ARGB32);
    QVERIFY(hasVisiblePixel(icon.icon));
    // Compares two booleans: the middle pixel must be red when the entry's own icon is expected,
    // and must not be red when the type's icon should have taken its place.
    QCOMPARE(icon.icon.pixel(16, 16) == red, ownIcon);
    if (ownIcon)
        QCOMPARE(icon.icon.pixel(0, 0), red); // scaled to fill the square, not drawn small

    // The denser drawing takes the same road: the entry's own icon, or the type's.
    const QImage dense = posix().fileIcon(path(QStringLiteral("apps/tool.desktop")), 3).denseIcon;
    // Ratio 3 gives 3 x 32 = 96 pixels a side, so the middle is at 48.
    QCOMPARE(dense.size(), QSize(96, 96));
    QCOMPARE(dense.pixel(48, 48) == red, ownIcon);
}

void TestPosixShell::fileIconOfMissingFileThrows()
{
    // The macro fails the test when nothing is thrown, and also when an exception of another type
    // is.
    QVERIFY_THROWS_EXCEPTION(OndrelError, posix().fileIcon(path(QStringLiteral("gone.txt")), 1));
}

// ---- Shortcuts ----

// Laid out as Wine lays a prefix out: drive letters are links in dosdevices/, Windows' own
// folders are in lower case, the user's profile is drive_c/users/<name>.
void TestPosixShell::makeWinePrefix(const QString& prefix)
{
    const QString c = prefix + QStringLiteral("/drive_c/");
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/dosdevices/unc/server/share")));
    // The link's target is relative to dosdevices/, so it reaches drive_c wherever the prefix
    // lies. drive_c need not exist yet: a symbolic link may dangle until the files written below
    // create it.
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
    // These paths are the targets that the shortcut tests and the sample files name. Removing or
    // renaming one makes its row fall back to the unresolved Windows text.
    for (const char16_t* file :
         {u"Program Files/App/app.exe", u"用户/文档.txt", u"windows/system32/notepad.exe",
          u"windows/system32/cmd.exe", u"windows/system32/migwiz/migwiz.exe",
          u"windows/syswow64/windowspowershell/v1.0/powershell.exe", u"test/a.txt",
          u"Program Files/xt/xt.exe", u"ProgramData/VК_DJ/VК_DJ.exe",
          u"Youdao/ShoppingAssistant/ie/4.4/播放器正在加载（拦截请允许）.exe",
          u"users/tester/AppData/Roaming/App/run.exe", u"users/tester/Documents/Überblick 概要.txt",
          u"users/Дима/Desktop/PixelMod/Mod for Pixelmon/Error Fix.bat"})
        QVERIFY(writeFile(c + QString::fromUtf16(file), "MZ"));
    // Public sits beside the real profiles so that profileVariablesWithoutUser can show that it is
    // not counted as a user's own.
    QVERIFY(QDir().mkpath(c + QStringLiteral("users/Public")));
    QVERIFY(writeFile(prefix + QStringLiteral("/dosdevices/unc/server/share/n.txt"), "text"));
    QVERIFY(
        writeFile(prefix + QStringLiteral("/dosdevices/unc/10.0.0.150/lmmetal/A - LM METAL LIFT/"
                                          "01.OBCHOD - BROŽURY - Prodejní a technické informace o "
                                          "produktech/ETN/ETN-Katalog-ENG/Katalog ETN 10_2017/"
                                          "Lift-programme/ETN-lift programme 2017.pdf"),
                  "%PDF"));
}

void TestPosixShell::shortcutTarget_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("expected");

    // Builds a shortcut that names its target by a Windows path. The rows below that need another
    // structure fill in an LnkWriter by hand.
    auto to = [](const char16_t* windowsPath) {
        return LnkWriter::toPath(QString::fromUtf16(windowsPath)).bytes();
    };
    QTest::newRow("program mapped into the prefix")
        << to(u"C:\\Program Files\\App\\app.exe")
        << QStringLiteral("%1/wine/drive_c/Program Files/App/app.exe");
    QTest::newRow("lower-case drive letter")
        << to(u"c:\\users") << QStringLiteral("%1/wine/drive_c/users");
    // The trailing separator must not survive, and "Users" has to match the lower-case folder
    // "users".
    QTest::newRow("folder with a trailing separator")
        << to(u"C:\\Users\\") << QStringLiteral("%1/wine/drive_c/users");
    QTest::newRow("drive root") << to(u"C:\\") << QStringLiteral("%1/wine/drive_c");
    QTest::newRow("Unicode path") << to(u"C:\\用户\\文档.txt")
                                  << QStringLiteral("%1/wine/drive_c/用户/文档.txt");
    QTest::newRow("upper-case system folders")
        << to(u"C:\\WINDOWS\\SYSTEM32\\NOTEPAD.EXE")
        << QStringLiteral("%1/wine/drive_c/windows/system32/notepad.exe");
    // Step by step: windows, system32, back to windows, system32 again, "." stays there, then
    // cmd.exe. Each name is matched without regard to case, including those that come after a
    // parent step.
    QTest::newRow("mixed-case parent steps")
        << to(u"C:\\Windows\\System32\\..\\SYSTEM32\\.\\Cmd.exe")
        << QStringLiteral("%1/wine/drive_c/windows/system32/cmd.exe");
    // The lambda is called on the spot, so the row can fill in its own writer. The network name
    // and the suffix together name \\server\share\n.txt, which the prefix keeps under
    // dosdevices/unc/server/share.
    QTest::newRow("network share through the prefix") << [] {
        LnkWriter w;
        w.networkName = "\\\\server\\share";
        w.commonPathSuffix = "n.txt";
        return w.bytes();
    }() << QStringLiteral("%1/wine/dosdevices/unc/server/share/n.txt");
    QTest::newRow("network share in another case") << [] {
        LnkWriter w;
        w.networkName = "\\\\SERVER\\Share";
        w.commonPathSuffix = "N.TXT";
        return w.bytes();
    }() << QStringLiteral("%1/wine/dosdevices/unc/server/share/n.txt");
    // The first parent step would already leave the share, so nothing may be resolved. The answer
    // is the Windows text, with the share and the suffix joined by a backslash and the steps kept
    // as written.
    QTest::newRow("parent steps stop at the share") << [] {
        LnkWriter w;
        w.networkName = "\\\\server\\share";
        w.commonPathSuffix = "..\\..\\share\\n.txt";
        return w.bytes();
    }() << QStringLiteral("\\\\server\\share\\..\\..\\share\\n.txt");
    QTest::newRow("missing file keeps the Windows text")
        << to(u"C:\\Program Files\\Gone\\x.exe")
        << QStringLiteral("C:\\Program Files\\Gone\\x.exe");
    // makeWinePrefix links c: alone, so D: has no folder to map to.
    QTest::newRow("drive without a device keeps the Windows text")
        << to(u"D:\\data\\x.txt") << QStringLiteral("D:\\data\\x.txt");
    // Taken as a Linux path below drive_c, the three parent steps would climb through drive_c and
    // wine to the temporary folder, and the rest would lead back down to wine/drive_c/users, which
    // exists. The row demands the Windows text instead, so a climb past the drive root cannot pass
    // for a valid target.
    QTest::newRow("parent steps do not leave the drive unnoticed")
        << to(u"C:\\Users\\..\\..\\..\\wine\\drive_c\\Users")
        << QStringLiteral("C:\\Users\\..\\..\\..\\wine\\drive_c\\Users");
    // With link information switched off, the ID list is all that is left. A readable shortcut
    // without a path gives an empty answer, unlike the unreadable ones in shortcutTargetRejects,
    // which throw.
    QTest::newRow("link to no path") << [] {
        LnkWriter w;
        w.linkInfo = false;
        w.idList = QByteArray::fromHex("14001f50e04fd020ea3a6910a2d808002b30309d0000");
        return w.bytes();
    }() << QString();
    {
        // Link information that names nothing here gives way to the ID list that does.
        LnkWriter w = LnkWriter::toPath(QStringLiteral("C:\\Old\\notepad.exe"));
        // The list spells C:, WINDOWS, system32 and notepad.exe, which the prefix has, whereas
        // C:\Old is not in it. The mixed case shows that names from an ID list are matched like
        // the others.
        w.idList = LnkWriter::idListOf(
            {LnkWriter::myComputerItem(), LnkWriter::driveItem('C'),
             LnkWriter::fileItem("WINDOWS", QString(), true, 0),
             LnkWriter::fileItem("system32", QStringLiteral("system32"), true, 3),
             LnkWriter::fileItem("NOTEPAD.EXE", QStringLiteral("notepad.exe"), false, 3)});
        QTest::newRow("ID list when the link information names nothing here")
            << w.bytes() << QStringLiteral("%1/wine/drive_c/windows/system32/notepad.exe");
    }
    // Makes a shortcut whose only target is a text with a variable in it, stored in both the ANSI
    // and the Unicode form. The targets used here are plain ASCII, so toLatin1 loses nothing.
    auto envLink = [](const QString& target) {
        LnkWriter w;
        w.linkInfo = false;
        w.environmentTarget = target.toLatin1();
        w.environmentTargetUnicode = target;
        return w.bytes();
    };
    // The profile part of the expected path comes from $USER, which shortcutTarget sets to tester.
    QTest::newRow("user's application data")
        << envLink(QStringLiteral("%AppData%\\App\\run.exe"))
        << QStringLiteral("%1/wine/drive_c/users/tester/AppData/Roaming/App/run.exe");
    QTest::newRow("program files") << envLink(QStringLiteral("%PROGRAMFILES%\\App\\app.exe"))
                                   << QStringLiteral("%1/wine/drive_c/Program Files/App/app.exe");
    QTest::newRow("system drive") << envLink(QStringLiteral("%SystemDrive%\\test\\a.txt"))
                                  << QStringLiteral("%1/wine/drive_c/test/a.txt");
    QTest::newRow("upper-case variable and folders")
        << envLink(QStringLiteral("%WINDIR%\\SYSTEM32\\NOTEPAD.EXE"))
        << QStringLiteral("%1/wine/drive_c/windows/system32/notepad.exe");
    // An unknown variable must not be dropped or replaced by nothing: the text comes back with its
    // percent signs.
    QTest::newRow("unknown variable leaves the target unresolved")
        << envLink(QStringLiteral("%NOSUCHVAR%\\system32\\notepad.exe"))
        << QStringLiteral("%NOSUCHVAR%\\system32\\notepad.exe");
}

void TestPosixShell::shortcutTarget()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, expected);
    makeWinePrefix(path(QStringLiteral("wine")));
    qputenv("WINEPREFIX", QFile::encodeName(path(QStringLiteral("wine"))));
    // makeWinePrefix creates users/tester, so the user name has to match it whoever runs the
    // tests.
    const EnvOverride user("USER", "tester");
    // A fixed locale keeps the reading of ANSI text independent of the machine's own settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(writeFile(path(QStringLiteral("desk/app.lnk")), link));
    QCOMPARE(posix().shortcutTarget(path(QStringLiteral("desk/app.lnk"))), withDir(expected));
}

// Shortcuts written by Windows (tests/platform/lnk/README.md), and the cases no public sample
// covers made by our own writer, resolved through a prefix laid out as Wine lays it out: the
// case-insensitive mapping and the code page of the ANSI text are what make them resolve.
void TestPosixShell::windowsShortcuts_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    // Gives an empty array when the sample cannot be opened. windowsShortcuts checks for that
    // first, so a missing sample fails there and not as a wrong target. LNK_SAMPLES has to be a
    // string literal, because it is joined with "/" at compile time.
    auto sample = [](const char* name) {
        QFile file(QStringLiteral(LNK_SAMPLES "/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString english = QStringLiteral("en_US");
    QTest::newRow("published example") << sample("lnkparse3-microsoft_example.lnk") << english
                                       << QStringLiteral("%1/wine/drive_c/test/a.txt");
    QTest::newRow("mixed-case system folders")
        << sample("lnkparse3-console_properties_block.lnk") << english
        << QStringLiteral("%1/wine/drive_c/windows/syswow64/windowspowershell/v1.0/powershell.exe");
    // The accented letters of this path all exist in code page 1252, so an English locale is
    // enough to read the Czech name correctly.
    QTest::newRow("Czech share path in code page 1252")
        << sample("lnkparse3-network_info.lnk") << english
        << QStringLiteral("%1/wine/dosdevices/unc/10.0.0.150/lmmetal/A - LM METAL LIFT/"
                          "01.OBCHOD - BROŽURY - Prodejní a technické informace o produktech/ETN/"
                          "ETN-Katalog-ENG/Katalog ETN 10_2017/Lift-programme/"
                          "ETN-lift programme 2017.pdf");
    const QString dima = QStringLiteral(
        "%1/wine/drive_c/users/Дима/Desktop/PixelMod/Mod for Pixelmon/Error Fix.bat");
    // The same sample is used again below with an English locale. The bytes are identical and just
    // the locale differs, so the pair shows that the user's language selects the code page.
    QTest::newRow("Cyrillic name in the code page of a Russian user")
        << sample("lnkparse3-decoding_error3.lnk") << QStringLiteral("ru_RU") << dima;
    {
        // Without the user's code page nothing exists: the reading in 936, as ever.
        QStringDecoder gb("GB18030");
        // The user name is decoded here from its raw bytes, so the expected text is the misreading
        // itself, in the spelling the resolver should return when no reading leads to a file.
        const QString unread =
            QStringLiteral("C:\\Users\\") + gb.decode("\xc4\xe8\xec\xe0") +
            QStringLiteral("\\Desktop\\PixelMod\\Mod for Pixelmon\\Error Fix.bat");
        QTest::newRow("Cyrillic name for a Western user stays unresolved")
            << sample("lnkparse3-decoding_error3.lnk") << english << unread;
    }
    QTest::newRow("Chinese name in code page 936")
        << sample("lnkparse3-sample6.lnk") << english
        << QStringLiteral("%1/wine/drive_c/Youdao/ShoppingAssistant/ie/4.4/"
                          "播放器正在加载（拦截请允许）.exe");
    QTest::newRow("ID list alone") << sample("lnkparse3-broken_link_info.lnk") << english
                                   << QStringLiteral("%1/wine/drive_c/Program Files/xt/xt.exe");
    QTest::newRow("ID list alone with Unicode item names")
        << sample("lnkparse3-sample7.lnk") << english
        << QStringLiteral("%1/wine/drive_c/ProgramData/VК_DJ/VК_DJ.exe");
    QTest::newRow("environment variable alone")
        << sample("plaso-example.lnk") << english
        << QStringLiteral("%1/wine/drive_c/windows/system32/migwiz/migwiz.exe");
    {
        // As Windows XP writes one: ANSI link information, short names in the ID list.
        LnkWriter w;
        // A byte string, so this sets the ANSI form of the path. Its WINDOWS must still match the
        // lower-case folder in the prefix.
        w.localBasePath = "C:\\WINDOWS\\system32\\notepad.exe";
        w.idList = LnkWriter::idListOf(
            {LnkWriter::myComputerItem(), LnkWriter::driveItem('C'),
             LnkWriter::fileItem("WINDOWS", QStringLiteral("WINDOWS"), true, 3),
             LnkWriter::fileItem("system32", QStringLiteral("system32"), true, 3),
             LnkWriter::fileItem("notepad.exe", QStringLiteral("notepad.exe"), false, 3)});
        QTest::newRow("upper-case C:\\WINDOWS (our writer)")
            << w.bytes() << english
            << QStringLiteral("%1/wine/drive_c/windows/system32/notepad.exe");
    }
    {
        // Windows with the UTF-8 ANSI code page writes no Unicode variant: every path fits.
        LnkWriter w;
        // The name mixes a German letter with Chinese ones, which code page 1252 cannot hold, so
        // the bytes have to be recognised as UTF-8 even with an English locale.
        w.localBasePath =
            QStringLiteral("C:\\users\\tester\\Documents\\Überblick 概要.txt").toUtf8();
        QTest::newRow("UTF-8 ANSI name (our writer)")
            << w.bytes() << english
            << QStringLiteral("%1/wine/drive_c/users/tester/Documents/Überblick 概要.txt");
    }
}

void TestPosixShell::windowsShortcuts()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QVERIFY(!link.isEmpty());
    makeWinePrefix(path(QStringLiteral("wine")));
    qputenv("WINEPREFIX", QFile::encodeName(path(QStringLiteral("wine"))));
    const EnvOverride user("USER", "tester");
    // Must come before shortcutTarget is called, because the locale takes part in reading ANSI
    // names.
    QLocale::setDefault(QLocale(locale));
    QVERIFY(writeFile(path(QStringLiteral("desk/x.lnk")), link));
    QCOMPARE(posix().shortcutTarget(path(QStringLiteral("desk/x.lnk"))), withDir(expected));
}

// The user's profile is found without $USER when it is the only one.
void TestPosixShell::profileVariablesWithoutUser()
{
    makeWinePrefix(path(QStringLiteral("wine")));
    // makeWinePrefix creates two profiles, tester and Дима. Removing the second leaves one real
    // candidate beside Public.
    QVERIFY(QDir(path(QStringLiteral("wine/drive_c/users/Дима"))).removeRecursively());
    qputenv("WINEPREFIX", QFile::encodeName(path(QStringLiteral("wine"))));
    // This name has no folder under users/, so $USER cannot point to the profile, and the single
    // one that is left must be used.
    const EnvOverride user("USER", "someone-else");
    LnkWriter w;
    w.linkInfo = false;
    w.environmentTargetUnicode = QStringLiteral("%USERPROFILE%\\AppData\\Roaming\\App\\run.exe");
    QVERIFY(w.writeTo(path(QStringLiteral("x.lnk"))));
    QCOMPARE(posix().shortcutTarget(path(QStringLiteral("x.lnk"))),
             path(QStringLiteral("wine/drive_c/users/tester/AppData/Roaming/App/run.exe")));
}

// A drive's folder has a Linux name ("drive_c"); the target keeps the drive as its name.
void TestPosixShell::driveRootKeepsItsName_data()
{
    // An empty expectedName means that the target has no special name. That holds for a folder
    // below the root and for a drive that does not exist, whose path also stays as Windows text.
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("drive root") << QStringLiteral("C:\\") << QStringLiteral("%1/wine/drive_c")
                                << QStringLiteral("C:\\");
    QTest::newRow("lower-case drive root")
        << QStringLiteral("c:\\") << QStringLiteral("%1/wine/drive_c") << QStringLiteral("C:\\");
    QTest::newRow("back to the root")
        << QStringLiteral("C:\\users\\..") << QStringLiteral("%1/wine/drive_c")
        << QStringLiteral("C:\\");
    QTest::newRow("folder on the drive")
        << QStringLiteral("C:\\users") << QStringLiteral("%1/wine/drive_c/users") << QString();
    QTest::newRow("missing drive") << QStringLiteral("Q:\\") << QStringLiteral("Q:\\") << QString();
}

void TestPosixShell::driveRootKeepsItsName()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, expectedPath);
    QFETCH(QString, expectedName);
    makeWinePrefix(path(QStringLiteral("wine")));
    qputenv("WINEPREFIX", QFile::encodeName(path(QStringLiteral("wine"))));
    QVERIFY(LnkWriter::toPath(windowsPath).writeTo(path(QStringLiteral("x.lnk"))));
    // resolveShortcut is called here in place of shortcutTarget because it gives the display name
    // along with the path.
    const auto target = posix().resolveShortcut(path(QStringLiteral("x.lnk")));
    QCOMPARE(target.path, withDir(expectedPath));
    QCOMPARE(target.displayName, expectedName);
}

void TestPosixShell::shortcutTargetUsesHomeWineByDefault()
{
    // init pointed HOME at home/ and unset WINEPREFIX, so .wine in the home folder is the only
    // prefix that can be found.
    makeWinePrefix(path(QStringLiteral("home/.wine")));
    QVERIFY(LnkWriter::toPath(QStringLiteral("C:\\Program Files\\App\\app.exe"))
                .writeTo(path(QStringLiteral("app.lnk"))));
    QCOMPARE(posix().shortcutTarget(path(QStringLiteral("app.lnk"))),
             path(QStringLiteral("home/.wine/drive_c/Program Files/App/app.exe")));
}

void TestPosixShell::shortcutTargetRejects_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << QStringLiteral("text");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("truncated shortcut") << QStringLiteral("truncated");
    QTest::newRow("larger than any shortcut") << QStringLiteral("huge");
    QTest::newRow("folder named like a shortcut") << QStringLiteral("folder");
    QTest::newRow("missing file") << QStringLiteral("missing");
}

void TestPosixShell::shortcutTargetRejects()
{
    QFETCH(QString, kind);
    const QString link = path(QStringLiteral("x.lnk"));
    // A well-formed shortcut is the base for the truncated and the oversized case, so each of them
    // differs from a good file in a single respect.
    const QByteArray valid = LnkWriter::toPath(QStringLiteral("C:\\a.txt")).bytes();
    // "missing" matches no branch, so nothing is created for it. The truncated file lacks its last
    // three bytes. The huge one starts with the complete shortcut and adds 1 MiB of zeros, so its
    // size is the reason to refuse it.
    if (kind == QLatin1String("text"))
        QVERIFY(writeFile(link, "C:\\a.txt\n"));
    else if (kind == QLatin1String("empty"))
        QVERIFY(writeFile(link, QByteArray()));
    else if (kind == QLatin1String("truncated"))
        QVERIFY(writeFile(link, valid.first(valid.size() - 3)));
    else if (kind == QLatin1String("huge"))
        QVERIFY(writeFile(link, valid + QByteArray(1024 * 1024, '\0')));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(link));
    QVERIFY_THROWS_EXCEPTION(OndrelError, posix().shortcutTarget(link));
}

// ---- Launch ----

void TestPosixShell::launchOpensWithDesktop_data()
{
    // A trailing "/" in `create` asks for a folder and a trailing "*" for a file with the execute
    // bit; neither mark becomes part of the name on disk.
    QTest::addColumn<QString>("create");   // file or folder to make, relative to the temp dir
    QTest::addColumn<QString>("target");   // what is launched; %1 is the temp dir
    QTest::addColumn<QString>("expected"); // the one argument xdg-open receives

    // Local targets are expected as file URLs. The temporary folder's path is inserted without
    // encoding, so the rows rely on its having no characters that a URL would encode.
    QTest::newRow("document") << QStringLiteral("doc.txt") << QStringLiteral("%1/doc.txt")
                              << QStringLiteral("file://%1/doc.txt");
    // The space becomes %20, the percent sign %25 and 文 its three UTF-8 bytes, %E6%96%87.
    QTest::newRow("space, percent and CJK are encoded")
        << QStringLiteral("a b%文.txt") << QStringLiteral("%1/a b%文.txt")
        << QStringLiteral("file://%1/a%20b%25%E6%96%87.txt");
    QTest::newRow("folder") << QStringLiteral("Music/") << QStringLiteral("%1/Music")
                            << QStringLiteral("file://%1/Music");
    // Passed on as it is, "-n" would look like an option to xdg-open. As an absolute file URL it
    // cannot, and it is resolved against the working folder that the test sets.
    QTest::newRow("relative name starting with a dash")
        << QStringLiteral("-n") << QStringLiteral("-n") << QStringLiteral("file://%1/-n");
    // The execute bit alone must not make a file a program: this one holds the first bytes of a
    // picture, so it goes to the desktop.
    QTest::newRow("execute bit on a data file")
        << QStringLiteral("photo.jpg*") << QStringLiteral("%1/photo.jpg")
        << QStringLiteral("file://%1/photo.jpg");
    QTest::newRow("mail address without slashes")
        << QString() << QStringLiteral("mailto:x@example.com")
        << QStringLiteral("mailto:x@example.com");
    // The address already contains an escape, %E4. Encoding it again or decoding it would change
    // the address, so it must arrive byte for byte.
    QTest::newRow("web address stays as it is")
        << QString() << QStringLiteral("https://example.com/a?b=1&c=%E4#top")
        << QStringLiteral("https://example.com/a?b=1&c=%E4#top");
}

void TestPosixShell::launchOpensWithDesktop()
{
    QFETCH(QString, create);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    if (create.endsWith(QLatin1Char('/')))
        QVERIFY(QDir().mkpath(path(create)));
    else if (create.endsWith(QLatin1Char('*')))
        QVERIFY(writeFile(path(create.chopped(1)), "\xff\xd8\xff\xe0", Executable));
    else if (!create.isEmpty())
        QVERIFY(writeFile(path(create), "content\n"));
    // The row with the bare name "-n" is found only when the temporary folder is the working
    // folder.
    QVERIFY(QDir::setCurrent(m_dir->path()));

    const platform::LaunchResult launched = settledLaunch(withDir(target));
    QVERIFY2(launched.isStarted(), qPrintable(launched.reason()));
    const QString record = path(QStringLiteral("xdg-open.record"));
    QTRY_VERIFY(QFile::exists(record));
    const QStringList recorded = readRecord(record);
    // The first field is the working folder, which does not matter here. Comparing the rest as a
    // list also proves that xdg-open received exactly one argument.
    QCOMPARE(recorded.mid(1), QStringList{withDir(expected)});
}

void TestPosixShell::launchRunsProgramsDirectly_data()
{
    QTest::addColumn<bool>("elf");
    QTest::newRow("script with the execute bit") << false;
    QTest::newRow("ELF program") << true;
}

void TestPosixShell::launchRunsProgramsDirectly()
{
    QFETCH(bool, elf);
    const QString program = path(QStringLiteral("apps/tool"));
    const QString record = path(QStringLiteral("program.record"));
    // Needed for the ELF row, since QFile::copy fails when the target folder does not exist. The
    // copy keeps the execute permission of its source.
    QVERIFY(QDir().mkpath(path(QStringLiteral("apps"))));
    if (elf)
        QVERIFY(QFile::copy(QStringLiteral(LAUNCH_RECORDER), program));
    else
        QVERIFY(writeRecorderScript(program, record));

    const platform::LaunchResult launched = settledLaunch(program);
    QVERIFY2(launched.isStarted(), qPrintable(launched.reason()));
    // The launch reports a start, not an end, so the record may appear a little later and has to
    // be waited for.
    QTRY_VERIFY(QFile::exists(record));
    // Run in its own folder, with no arguments, and not handed to the desktop.
    QCOMPARE(readRecord(record), QStringList{path(QStringLiteral("apps"))});
    QVERIFY(!QFile::exists(path(QStringLiteral("xdg-open.record"))));
}

void TestPosixShell::launchDesktopEntry_data()
{
    QTest::addColumn<QString>("exec");         // %1 is the temp dir
    QTest::addColumn<QString>("extra");        // more lines of the entry
    QTest::addColumn<QString>("terminal");     // $TERMINAL, unset when empty
    QTest::addColumn<QStringList>("expected"); // working folder, then the arguments

    // An entry without a Path line is expected to run in the home folder, here %1/home.
    QTest::newRow("plain arguments")
        << QStringLiteral("%1/bin/rec one two") << QString() << QString()
        << QStringList{QStringLiteral("%1/home"), QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("shell syntax arrives literally")
        << QStringLiteral(R"x(%1/bin/rec a;b "\\$(touch %1/pwned)" >out |x `id`)x") << QString()
        << QString() << QStringList{QStringLiteral("%1/home"),
                                    QStringLiteral("a;b"),
                                    QStringLiteral("$(touch %1/pwned)"),
                                    QStringLiteral(">out"),
                                    QStringLiteral("|x"),
                                    QStringLiteral("`id`")};
    // An argument that is just a field code, such as %U or %i, disappears altogether. One inside
    // an argument leaves the rest, so --name=%c becomes "--name=", and 100%% becomes "100%".
    QTest::newRow("field codes removed, percent unescaped")
        << QStringLiteral("%1/bin/rec %U --name=%c 100%% %i") << QString() << QString()
        << QStringList{QStringLiteral("%1/home"), QStringLiteral("--name="),
                       QStringLiteral("100%")};
    QTest::newRow("quoted program path with a blank")
        << QStringLiteral(R"("%1/my bin/rec" "two words")") << QString() << QString()
        << QStringList{QStringLiteral("%1/home"), QStringLiteral("two words")};
    // "rec" has no folder, so it is looked up on PATH, where init put %1/bin first. The Path line
    // replaces the home folder as the working folder.
    QTest::newRow("program found on PATH, own working folder")
        << QStringLiteral("rec x") << QStringLiteral("Path=%1/apps\n") << QString()
        << QStringList{QStringLiteral("%1/apps"), QStringLiteral("x")};
    // The recorder stands in for the terminal emulator: it receives "-e" and the command.
    QTest::newRow("Terminal=true: in x-terminal-emulator")
        << QStringLiteral("rec x") << QStringLiteral("Terminal=true\n") << QString()
        << QStringList{QStringLiteral("%1/home"), QStringLiteral("-e"),
                       QStringLiteral("%1/bin/rec"), QStringLiteral("x")};
    // The value of $TERMINAL contains a blank and must still be taken as one program path. "a b"
    // stays one argument on its way through the terminal.
    QTest::newRow("Terminal=true: in the terminal $TERMINAL names")
        << QStringLiteral("%1/bin/rec \"a b\"") << QStringLiteral("Terminal=true\n")
        << QStringLiteral("%1/my bin/rec")
        << QStringList{QStringLiteral("%1/home"), QStringLiteral("-e"),
                       QStringLiteral("%1/bin/rec"), QStringLiteral("a b")};
}

void TestPosixShell::launchDesktopEntry()
{
    QFETCH(QString, exec);
    QFETCH(QString, extra);
    QFETCH(QString, terminal);
    QFETCH(QStringList, expected);
    const QString record = path(QStringLiteral("program.record"));
    // All three recorders write to one record. A leading "-e" in it shows that the command went
    // through a terminal, since the recorder that plays the terminal does not run the command it
    // is given.
    QVERIFY(writeRecorderScript(path(QStringLiteral("bin/rec")), record));
    QVERIFY(writeRecorderScript(path(QStringLiteral("my bin/rec")), record));
    QVERIFY(writeRecorderScript(path(QStringLiteral("bin/x-terminal-emulator")), record));
    const EnvOverride terminalVariable(
        "TERMINAL", terminal.isEmpty() ? QByteArray() : QFile::encodeName(withDir(terminal)));
    QVERIFY(QDir().mkpath(path(QStringLiteral("apps"))));
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Rec\nExec=") +
                          withDir(exec) + QLatin1Char('\n') + withDir(extra);
    const QString file = path(QStringLiteral("apps/rec.desktop"));
    // The entry needs the execute bit; without it, launchRefusesDesktopEntry expects a refusal.
    QVERIFY(writeFile(file, entry.toUtf8(), Executable));

    const platform::LaunchResult launched = settledLaunch(file);
    QVERIFY2(launched.isStarted(), qPrintable(launched.reason()));
    QTRY_VERIFY(QFile::exists(record));
    QStringList wanted;
    for (const QString& field : std::as_const(expected))
        wanted << withDir(field);
    QCOMPARE(readRecord(record), wanted);
    // A shell would have run the command substitution before the recorder.
    QVERIFY(!QFile::exists(path(QStringLiteral("pwned"))));
}

void TestPosixShell::launchRefusesDesktopEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("executable");
    // A complete entry whose program exists, so the missing execute bit is the only reason for
    // refusing it.
    const QString good =
        QStringLiteral("[Desktop Entry]\nType=Application\nExec=%1/bin/xdg-open x\n");
    QTest::newRow("downloaded entry without the execute bit") << good << false;
    QTest::newRow("unterminated quote")
        << QStringLiteral("[Desktop Entry]\nExec=\"%1/bin/xdg-open x\n") << true;
    QTest::newRow("program not on PATH")
        << QStringLiteral("[Desktop Entry]\nExec=no-such-program-here x\n") << true;
    QTest::newRow("no Exec") << QStringLiteral("[Desktop Entry]\nType=Application\n") << true;
    QTest::newRow("directory entry") << QStringLiteral("[Desktop Entry]\nType=Directory\n") << true;
    QTest::newRow("link entry to something that is no URL")
        << QStringLiteral("[Desktop Entry]\nType=Link\nURL=-x\n") << true;
    QTest::newRow("not an entry") << QStringLiteral("#!/bin/sh\necho hi\n") << true;
}

void TestPosixShell::launchRefusesDesktopEntry()
{
    QFETCH(QString, entry);
    QFETCH(bool, executable);
    const QString file = path(QStringLiteral("Downloads/x.desktop"));
    QVERIFY(writeFile(file, withDir(entry).toUtf8(),
                      executable ? Executable : QFile::ReadOwner | QFile::WriteOwner));
    const platform::LaunchResult launched = settledLaunch(file);
    // A refusal has to be a settled result. Checking isStarted() alone would let a launch that is
    // still pending pass.
    QVERIFY(launched.isSettled() && !launched.isStarted());
    const QString reason = launched.reason();
    // Compares just the beginning, so a detail may follow the path in brackets. The full reason is
    // printed when the check fails.
    QVERIFY2(reason.startsWith(QStringLiteral("无法启动：") + file), qPrintable(reason));
}

void TestPosixShell::launchReportsMissingTarget_data()
{
    // A Windows path that no prefix resolved is reported as not found under its own text. With an
    // empty target the message ends right after the colon.
    QTest::addColumn<QString>("target");
    QTest::newRow("missing file") << QStringLiteral("%1/gone.txt");
    QTest::newRow("missing desktop entry") << QStringLiteral("%1/gone.desktop");
    QTest::newRow("Windows path") << QStringLiteral("C:\\Windows\\notepad.exe");
    QTest::newRow("empty target") << QString();
}

void TestPosixShell::launchReportsMissingTarget()
{
    QFETCH(QString, target);
    const platform::LaunchResult launched = settledLaunch(withDir(target));
    QVERIFY(launched.isSettled() && !launched.isStarted());
    const QString reason = launched.reason();
    // An exact comparison: a missing target must give its own message, not the one for a failed
    // start, and nothing may follow the path.
    QCOMPARE(reason, QStringLiteral("找不到目标：") + withDir(target));
}

void TestPosixShell::launchReportsFailedStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no xdg-open on PATH") << QStringLiteral("no opener");
    QTest::newRow("script whose interpreter is missing") << QStringLiteral("bad interpreter");
}

void TestPosixShell::launchReportsFailedStart()
{
    QFETCH(QString, kind);
    QString target;
    if (kind == QLatin1String("no opener")) {
        target = path(QStringLiteral("doc.txt"));
        QVERIFY(writeFile(target, "text"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("empty"))));
        // Replaces PATH as a whole, so that neither the fake xdg-open nor an installed one can be
        // found. cleanup puts the old value back.
        qputenv("PATH", QFile::encodeName(path(QStringLiteral("empty"))));
    } else {
        target = path(QStringLiteral("broken.sh"));
        // The file exists and is executable, so it is run directly, and the failure comes only
        // when the system looks for the interpreter named in the first line.
        QVERIFY(writeFile(target, "#!/no/such/interpreter\n", Executable));
    }
    const platform::LaunchResult launched = settledLaunch(target);
    QVERIFY(launched.isSettled() && !launched.isStarted());
    const QString reason = launched.reason();
    QCOMPARE(reason, QStringLiteral("无法启动：") + target);
}

// xdg-open tells only by its exit status whether the desktop could open the target (3: no
// application for the type, which a first-time user meets). The launch returns at once, pending,
// and is settled when xdg-open ends, or as opened when it keeps running for a while.
void TestPosixShell::launchThroughXdgOpenWaitsForItsEnd_data()
{
    QTest::addColumn<QByteArray>("body"); // of the fake xdg-open, after "#!/bin/sh"
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("reason"); // %1 is the temp dir

    QTest::newRow("it opened the file") << QByteArray("exit 0") << true << QString();
    // Exit status 2 must give the same message as a target that the launcher itself finds missing.
    QTest::newRow("it found no file")
        << QByteArray("exit 2") << false << QStringLiteral("找不到目标：%1/doc.txt");
    // What xdg-open writes to its error output is not part of the expected reason; the exit status
    // alone selects the text.
    QTest::newRow("no application for the type")
        << QByteArray("echo 'xdg-open: no method available' >&2; exit 3") << false
        << QStringLiteral("无法启动：%1/doc.txt（没有可以打开它的程序）");
    QTest::newRow("the application failed")
        << QByteArray("exit 4") << false
        << QStringLiteral("无法启动：%1/doc.txt（打开它的程序未能启动）");
    QTest::newRow("a syntax error")
        << QByteArray("exit 1") << false
        << QStringLiteral("无法启动：%1/doc.txt（xdg-open 结束代码 1）");
    // The script kills its own shell, so it ends by a signal and has no exit status to quote. The
    // message says so in place of a code.
    QTest::newRow("killed") << QByteArray("kill -9 $$") << false
                            << QStringLiteral("无法启动：%1/doc.txt（xdg-open 异常结束）");
    // It waits for the application (some desktops do): taken as handed over, and left running.
    QTest::newRow("still running")
        << QByteArray("while [ ! -e \"$0.release\" ] && [ -e \"$0\" ]; do sleep 0.05; done; "
                      ": > \"$0.done\"")
        << true << QString();
}

void TestPosixShell::launchThroughXdgOpenWaitsForItsEnd()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, started);
    QFETCH(QString, reason);
    const QString opener = path(QStringLiteral("bin/xdg-open"));
    // Overwrites the recorder that init placed here, so the launch below meets the exit status or
    // the wait chosen by the row.
    QVERIFY(writeFile(opener, "#!/bin/sh\n" + body + '\n', Executable));
    const QString target = path(QStringLiteral("doc.txt"));
    QVERIFY(writeFile(target, "text"));

    // Told to end whatever happens here (it also ends when its folder goes).
    auto ended = qScopeGuard([&opener] { writeFile(opener + QStringLiteral(".release"), {}); });
    // Calls launch directly and not settledLaunch, because the pending state right after the call
    // is part of what is tested.
    platform::LaunchResult result = posix().launch(target);
    QVERIFY(!result.isSettled());
    bool told = false;
    QObject context;
    // The lambda writes to `told` by reference. `told` is declared before `context`, so it is
    // still alive when `context` is destroyed.
    result.whenSettled(&context, [&told](bool, const QString&) { told = true; });
    QTRY_VERIFY_WITH_TIMEOUT(result.isSettled(), 20000);

    // The callback must have run by the time the result counts as settled; polling isSettled() and
    // being told have to agree.
    QVERIFY(told);
    QCOMPARE(result.isStarted(), started);
    QCOMPARE(result.reason(), withDir(reason));
    if (body.startsWith("while")) {
        // The launch has been settled as started while the script is still in its loop. Releasing
        // it now must make it write the .done file, which it could not do if the launcher had
        // killed it after the wait.
        QVERIFY(!QFile::exists(opener + QStringLiteral(".done")));
        QVERIFY(writeFile(opener + QStringLiteral(".release"), {}));
        QTRY_VERIFY(QFile::exists(opener + QStringLiteral(".done")));
    }
}

// QTEST_MAIN creates the application object before it runs the tests. The class has Q_OBJECT but
// lives in a .cpp file, so moc's output is included after it, where the complete class is known.
QTEST_MAIN(TestPosixShell)
#include "tst_posixshell.moc"
