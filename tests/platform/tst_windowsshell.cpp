// Tests platform/shell_win.cpp, platform/programdir_win.cpp and platform/dynamiclibrary_win.cpp.
// The Windows shell layer, run under Windows or Wine: icons and display names from the shell,
// shortcut targets through the shell's link object, launches through the shell's "open", the
// drop payload, and the program directory.
#include "core/ondrelerror.h"
#include "platform/dynamiclibrary.h"
#include "platform/programdir.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "platform/winhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

// Path of the marker program, which has to lie beside the test executable. The tests copy it,
// register it as a handler and read its icon, so one small program stands in for every real
// target.
QString marker()
{
    return QCoreApplication::applicationDirPath() + u"/marker.exe"_s;
}

// Writes a shortcut to `target` at `linkPath` the way Windows programs do.
bool writeLink(const QString& linkPath, const QString& target)
{
    // Declared before the interface pointers so that it is destroyed last: both Release calls
    // below have to run while COM is still initialised on this thread.
    platform::ComApartment com;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    if (SUCCEEDED(link->SetPath(platform::wide(QDir::toNativeSeparators(target))))) {
        // The link object saves itself through a second interface. QueryInterface adds a reference
        // of its own, so `file` is released here and `link` separately below, whether or not the
        // save worked.
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(platform::wide(QDir::toNativeSeparators(linkPath)), TRUE));
            file->Release();
        }
    }
    link->Release();
    return saved;
}

// Writes one text value below HKEY_LOCAL_MACHINE, creating the key if needed; that hive normally
// demands administrator rights. An empty `name` is passed as null, which sets the key's default
// value. False if either the key or the value cannot be written.
bool setRegistryValue(const QString& key, const QString& name, const QString& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, platform::wide(key), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and counts the terminating null: "OndrelMark" has 10 UTF-16 units, so
    // (10 + 1) * 2 = 22 bytes are stored.
    const LSTATUS status =
        RegSetValueExW(handle, name.isEmpty() ? nullptr : platform::wide(name), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.utf16()), DWORD((value.size() + 1) * 2));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// Wine's ntdll exports its version; Windows's does not.
bool runningUnderWine()
{
    // GetModuleHandleW adds no reference to the module, so there is nothing to free afterwards.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The non-empty lines of the marker's log in `folder`. A log that does not exist yet gives an
// empty list rather than a failure, which lets launches() poll this until the started program has
// written.
QStringList markerLines(const QString& folder)
{
    QFile log(folder + u"/marker.log"_s);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A 32 x 32 icon from pixels: with an alpha channel, or (alpha all zero) by its mask alone.
HICON makeIcon(bool withAlpha)
{
    BITMAPV5HEADER header = {};
    // The size field tells GDI which header version it was given, which is why a V5 header may be
    // passed as a BITMAPINFO below.
    header.bV5Size = sizeof header;
    header.bV5Width = 32;
    // A negative height makes the rows run from the top down, so y = 0 is the top row and the red
    // half really ends up above the blue one.
    header.bV5Height = -32;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    auto* pixels = static_cast<quint32*>(bits);
    // 1 bit per pixel, rows of 4 bytes; 1 = transparent.
    QByteArray mask(32 * 4, '\0');
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The coloured square covers 4 to 27 in both directions, leaving the border of 4
            // pixels that iconPixels() passes to verifyRedOverBlue().
            const bool inside = x >= 4 && x < 28 && y >= 4 && y < 28;
            quint32 value = 0;
            if (inside)
                value = y < 16 ? 0x00ff0000 : 0x000000ff; // red above blue
            if (inside && withAlpha)
                value |= 0xff000000;
            pixels[y * 32 + x] = value;
            // The leftmost pixel is the highest bit of its byte. For x = 10, y = 0 this sets 0x80
            // >> 2 = 0x20 in byte 1; for x = 3, y = 5 it sets 0x10 in byte 20.
            if (!inside)
                mask[y * 4 + x / 8] = char(uchar(mask[y * 4 + x / 8]) | (0x80 >> (x % 8)));
        }
    }
    HBITMAP monochrome = CreateBitmap(32, 32, 1, 1, mask.constData());
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = monochrome;
    // CreateIconIndirect copies both bitmaps, so they are deleted here while the icon lives on.
    // The caller owns the icon and has to call DestroyIcon.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(monochrome);
    return icon;
}

// Red above blue inside a transparent border of `border` pixels.
void verifyRedOverBlue(const QImage& image, int border)
{
    // The size comes first because the pixel reads below rely on it. A failing check returns from
    // this helper only, so the calling test runs on although it is already marked as failed.
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
    // Probes one pixel either side of the edge. With a border of 4, column 3 must be transparent,
    // row 5 red and row 26 blue; with a border of 2 these are column 1, row 3 and row 28.
    QCOMPARE(qAlpha(image.pixel(border - 1, 16)), 0);
    QCOMPARE(image.pixel(16, border + 1), qRgba(255, 0, 0, 255));
    QCOMPARE(image.pixel(16, 30 - border), qRgba(0, 0, 255, 255));
}

} // namespace

// Runs the shell functions against real files, links and registry entries. initTestCase()
// registers the marker program first, and launches() then sees from the marker's log what the
// shell really started and with which argument.
class TestWindowsShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip all the test functions, so a missing
        // marker is reported once, with its path.
        QVERIFY2(QFileInfo::exists(marker()), qPrintable(marker()));
        // Documents of a type of our own open in the marker program, and so do addresses of
        // a scheme of our own: no test opens a real document viewer or web address.
        const QString command = u"\""_s + QDir::toNativeSeparators(marker()) + u"\" \"%1\""_s;
        // The extension's default value names a class, and that class's open command names the
        // program. The quotes around %1 in the command keep a path with blanks together as one
        // argument.
        QVERIFY(setRegistryValue(u"Software\\Classes\\.ondrelmark"_s, {}, u"OndrelMark"_s));
        QVERIFY(setRegistryValue(u"Software\\Classes\\OndrelMark\\shell\\open\\command"_s, {},
                                 command));
        QVERIFY(setRegistryValue(u"Software\\Classes\\ondreltest"_s, {}, u"URL:ondreltest"_s));
        // The presence of a value named "URL Protocol" is what marks the key as an address scheme
        // for the shell; its data is not needed.
        QVERIFY(setRegistryValue(u"Software\\Classes\\ondreltest"_s, u"URL Protocol"_s, {}));
        QVERIFY(setRegistryValue(u"Software\\Classes\\ondreltest\\shell\\open\\command"_s, {},
                                 command));
        QFile::remove(QCoreApplication::applicationDirPath() + u"/marker.log"_s);
    }

    void iconPixels_data()
    {
        QTest::addColumn<bool>("withAlpha");
        QTest::newRow("alpha channel") << true;
        QTest::newRow("mask only") << false;
    }
    void iconPixels()
    {
        QFETCH(bool, withAlpha);
        HICON icon = makeIcon(withAlpha);
        QVERIFY(icon);
        const QImage image = platform::iconPixels(icon);
        // The icon is destroyed before the image is looked at, so the image must hold its own copy
        // of the pixels.
        DestroyIcon(icon);
        verifyRedOverBlue(image, 4);
    }

    void programIcon()
    {
        const auto captured = platform::systemShell().fileIcon(marker(), 1);
        // The marker's own icon has the same picture as makeIcon() draws, but with a border of 2
        // pixels instead of 4.
        verifyRedOverBlue(captured.icon, 2);
        QVERIFY2(captured.displayName.startsWith(u"marker"_s), qPrintable(captured.displayName));
        QVERIFY(!captured.ownName);
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << u"Tools"_s << true;
        QTest::newRow("CJK and Cyrillic folder") << u"工具 Дима"_s << true;
        QTest::newRow("CJK document") << u"报告 2026.ondrelmark"_s << false;
    }
    void displayNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (folder) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Forward slashes, as a drop gives them.
        const auto captured = platform::systemShell().fileIcon(path, 1);
        QCOMPARE(captured.icon.size(), QSize(32, 32));
        // Explorer may hide a known extension; the name itself is always there.
        QVERIFY2(name.startsWith(captured.displayName), qPrintable(captured.displayName));
        // Everything before the first dot must be shown: "报告 2026.ondrelmark" has its dot at index
        // 7, so at least 7 characters are required. The folder names have no dot, and indexOf()
        // then gives -1.
        QVERIFY(captured.displayName.size() >= name.indexOf(u'.'));
    }

    void missingFileHasNoIcon()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(OndrelError,
                                 platform::systemShell().fileIcon(dir.filePath(u"gone.txt"_s), 1));
    }

    void shortcutTargets_data()
    {
        QTest::addColumn<QString>("target"); // below the test's folder
        QTest::addColumn<bool>("create");
        QTest::newRow("program") << u"marker.exe"_s << true;
        QTest::newRow("folder") << u"Tools"_s << true;
        QTest::newRow("CJK and Cyrillic name") << u"报告 Дима.ondrelmark"_s << true;
        QTest::newRow("missing target") << u"gone.exe"_s << false;
    }
    void shortcutTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, create);
        QTemporaryDir dir;
        // Backslashes, because the result is compared exactly with what the shell returns.
        const QString path = QDir::toNativeSeparators(dir.filePath(target));
        if (create) {
            // A dot in the name tells files from folders. The content does not matter here, so the
            // marker serves as the document too.
            if (target.contains(u'.')) {
                QVERIFY(QFile::copy(marker(), path));
            } else {
                QVERIFY(QDir().mkdir(path));
            }
        }
        const QString link = dir.filePath(u"link.lnk"_s);
        QVERIFY(writeLink(link, path));
        // The row with the missing target expects its path as well: reading a link must not depend
        // on the target being there.
        QCOMPARE(platform::systemShell().shortcutTarget(link), path);
    }

    // Shortcuts written by Windows itself (tests/platform/lnk).
    void windowsWrittenShortcuts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("target");
        QTest::newRow("published example")
            << u"lnkparse3-microsoft_example.lnk"_s << u"C:\\test\\a.txt"_s;
        QTest::newRow("ID list alone, long names")
            << u"lnkparse3-broken_link_info.lnk"_s << u"C:\\Program Files\\xt\\xt.exe"_s;
        QTest::newRow("ID list with Unicode names")
            << u"lnkparse3-sample7.lnk"_s << u"C:\\ProgramData\\VК_DJ\\VК_DJ.exe"_s;
    }
    // The stored targets need not exist on this machine, as only the text is compared. Under Wine
    // the comparison is expected to fail, and Qt Test reports an unexpected pass as a failure, so
    // a Wine that learns to read these lists will be noticed.
    void windowsWrittenShortcuts()
    {
        QFETCH(QString, file);
        QFETCH(QString, target);
        // Wine's shell reads the item ID lists that Windows writes as if they were in its own
        // layout and returns garbled names (Wine 8 reads the published example's C:\test\a.txt
        // as C:\ and two unrelated characters); links it writes itself are read right
        // (shortcutTargets above).
        if (runningUnderWine())
            QEXPECT_FAIL("", "Wine does not read the ID lists Windows writes", Continue);
        // Drive letters and names are not case-sensitive on Windows.
        QCOMPARE(platform::systemShell()
                     .shortcutTarget(QStringLiteral(LNK_SAMPLES "/") + file)
                     .toLower(),
                 target.toLower());
    }

    // The extension alone does not make a shortcut: a text file named .lnk has to raise an error,
    // even though its text is a plausible path.
    void notAShortcut()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plain.lnk"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("C:\\Windows\\notepad.exe\r\n");
        // Closing flushes the text to disk before the shell opens the file.
        file.close();
        QVERIFY_THROWS_EXCEPTION(OndrelError, platform::systemShell().shortcutTarget(path));
    }

    void launches_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("program in a folder with a blank and CJK") << u"program"_s;
        QTest::newRow("document of a registered type") << u"document"_s;
        QTest::newRow("address of a registered scheme") << u"address"_s;
    }
    void launches()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"标记 程序"_s);
        QVERIFY(QDir().mkdir(folder));
        QString target;
        QString expected;
        // The log is looked for beside the marker that runs: the registered one next to the test
        // for documents and addresses, the copy in `folder` for the program row.
        QString logFolder = QCoreApplication::applicationDirPath();
        if (kind == u"program") {
            target = folder + u"/marker.exe"_s;
            QVERIFY(QFile::copy(marker(), target));
            logFolder = folder;
            expected = u"started"_s;
        } else if (kind == u"document") {
            target = folder + u"/报告.ondrelmark"_s;
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The marker's line is "started", followed by a bar and the argument if it got one.
            // The document's path is expected with backslashes, although it is handed to launch()
            // with forward slashes.
            expected = u"started|"_s + QDir::toNativeSeparators(target);
        } else {
            target = u"ondreltest:hello-from-the-launcher"_s;
            expected = u"started|"_s + target;
        }
        // The document and address rows share one log, so an old line would satisfy the wait below
        // at once and be compared instead of the new one.
        QFile::remove(logFolder + u"/marker.log"_s);
        const platform::LaunchResult launched = platform::systemShell().launch(target);
        QVERIFY2(launched.isStarted(), qPrintable(launched.reason()));
        // A successful launch says only that the program was started; its log line appears some
        // time later, so this waits up to 20 seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(!markerLines(logFolder).isEmpty(), 20000);
        QCOMPARE(markerLines(logFolder).value(0).compare(expected, Qt::CaseInsensitive), 0);
    }

    void failedLaunch()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"gone.exe"_s);
        // The shell's answer is known at once.
        const platform::LaunchResult launched = platform::systemShell().launch(missing);
        QVERIFY(launched.isSettled() && !launched.isStarted());
        // The reason is compared whole, and the path in it keeps the forward slashes it was given
        // with.
        QCOMPARE(launched.reason(), u"找不到目标："_s + missing);
    }

    void plainPathLosesItsLineEnd()
    {
        QTemporaryDir dir;
        const QString path = QDir::toNativeSeparators(dir.path());
        QCOMPARE(platform::systemShell().dropPayload(path + u"\r\n"_s), path);
    }

    void programDirectory()
    {
        // Compared as folders rather than as text, so that the kind of slash makes no difference.
        QCOMPARE(QDir(platform::programDirectory()), QDir(QCoreApplication::applicationDirPath()));
    }

    // Qt looks for its platform plug-in in the program's folder, never in the working folder,
    // which is the data folder and may be the user's own, elsewhere.
    void platformPluginsAreLookedForBesideTheProgram()
    {
        const QByteArray kept = qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
        QTemporaryDir data;
        // Moves the working folder away from the program's, so that a path derived from the
        // working folder would show up as a mismatch below.
        QVERIFY(QDir::setCurrent(data.path()));

        platform::prepareQtEnvironment(platform::programDirectory());

        const QString path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
        // The environment and working folder are put back before the checks, since a failing
        // QVERIFY returns at once and would leave them changed for later tests. Windows also
        // cannot delete a process's current folder, so `data` has to be left before it is cleaned
        // up.
        qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", kept);
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        QVERIFY(QDir::isAbsolutePath(path));
        QCOMPARE(QDir(path), QDir(platform::programDirectory()));
        // Checked on the text itself, because the QDir comparison above does not see a closing
        // separator.
        QVERIFY(path.endsWith(u'\\'));
    }

    void httpClientLoads()
    {
        const auto library = platform::DynamicLibrary::open(platform::httpClientLibraryName());
        QVERIFY(library.resolve("curl_easy_init"));
        // An unknown function gives a null result that callers have to test, whereas a library
        // that cannot be opened throws.
        QVERIFY(!library.resolve("no_such_function"));
        QVERIFY_THROWS_EXCEPTION(OndrelError,
                                 platform::DynamicLibrary::open(u"no-such-library.dll"_s));
    }
};

// Creates the application object before the tests run; applicationDirPath(), on which marker() is
// built, needs it.
QTEST_MAIN(TestWindowsShell)
#include "tst_windowsshell.moc"
