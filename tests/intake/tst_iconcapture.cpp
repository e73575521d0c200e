// Tests intake/iconcapture.cpp: a dropped file's picture, written into its container's folder.
#include "core/ondrelerror.h"
#include "intake/iconcapture.h"
#include "tests/support/fakeshell.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An empty array stands both for a file that cannot be opened and for one without content, so two
// missing files compare equal. denseCompanion() also lists the files on disk, which tells these
// cases apart.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shell whose icon has a different colour in every pixel, so that a shifted, flipped or
// blended paste shows.
class PatternShell final : public platform::Shell
{
public:
    // The capture is given a path and numbers but no shell, so the pattern reaches it through the
    // process-wide shell set here. The destructor leaves null behind, not the shell that was set
    // before, so a test holds one shell at a time.
    explicit PatternShell(QSize size) : m_size(size) { platform::setShell(this); }
    ~PatternShell() override { platform::setShell(nullptr); }

    // qRgba keeps the low eight bits of each channel. The steps 7 and 5 are odd, so no red repeats
    // within 256 columns and no green within 256 rows: x = 40 gives 280, kept as 24, a red no
    // other column has. Alpha runs from 48 at (0, 0) to 48 + 31 + 31 = 110 at (31, 31), neither
    // clear nor opaque, so a blend would change the pixel.
    static QRgb pixel(int x, int y) { return qRgba(x * 7, y * 5, (x * y) & 0xff, 0x30 + x + y); }

    // The path is ignored: any dropped file gets this pattern and the display name "pattern.bin".
    // The denser drawing stays a null image at ratio 1 or with drawsDense off; at ratio 2 a 32 x
    // 32 icon comes with one of 64 x 64.
    FileIcon fileIcon(const QString&, int ratio) override
    {
        QImage image(m_size, QImage::Format_ARGB32);
        for (int y = 0; y < m_size.height(); ++y)
            for (int x = 0; x < m_size.width(); ++x)
                image.setPixel(x, y, pixel(x, y));
        QImage dense;
        if (ratio > 1 && drawsDense) {
            dense = QImage(m_size * ratio, QImage::Format_ARGB32);
            for (int y = 0; y < dense.height(); ++y)
                for (int x = 0; x < dense.width(); ++x)
                    dense.setPixel(x, y, densePixel(x, y));
        }
        return {image, u"pattern.bin"_s, false, dense};
    }
    // Another pattern for the denser drawing, so that neither can pass for the other.
    static QRgb densePixel(int x, int y)
    {
        // The remainder is taken before the addition, so alpha stays between 0x40 and 0x40 + 0xaf
        // = 0xef, neither clear nor opaque. Red tells the rows apart and green the columns.
        return qRgba(y * 3, x * 2, 0x80, 0x40 + (x ^ y) % 0xb0);
    }
    // Turned off to stand for a shell that has only the 1x icon, whatever ratio is asked for.
    bool drawsDense = true;
    QString shortcutTarget(const QString&) override { return {}; }
    QString dropPayload(const QString& text) const override { return text; }
    QString expandHome(const QString& path) const override { return path; }
    platform::LaunchResult launch(const QString&) override
    {
        return platform::LaunchResult::failed({});
    }

private:
    QSize m_size;
};

} // namespace

// Qt Test takes the rows of each test from the slot of the same name ending in _data, and runs
// init() and cleanup() around every row. Each row thus starts with an empty tree, and a tag such
// as the one in "setup-2.png" depends on that row alone. Pictures are stored under relative paths,
// "./skn/images/7/notes.png", which land in the tree only because init() sets the working
// directory.
class TestIconCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void canvas_data();
    void canvas();
    void pastedPixelForPixel_data();
    void pastedPixelForPixel();
    void names_data();
    void names();
    void ownNameKeptWhole_data();
    void ownNameKeptWhole();
    void namesakesKeepTheirOwnPictures();
    void takenNamesArePassedBy_data();
    void takenNamesArePassedBy();
    void containerFolders_data();
    void containerFolders();
    void sameFileInTwoContainers();
    void leadingTildeExpands();
    void failures_data();
    void failures();
    void mkdir_data();
    void mkdir();
    void denseCompanion_data();
    void denseCompanion();

private:
    // Every file below the temporary root, relative to it, hidden ones included.
    QStringList allFiles() const;
    QString source(const QString& relative) const;

    // Held by pointer so that init() can make a new folder for each row and cleanup() can delete
    // it, content included, by resetting.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_work; // the working directory: the program's directory
};

void TestIconCapture::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The working directory sits one level down, so that an escape upwards stays visible.
    m_work = m_root->filePath(u"work"_s);
    // The folder must exist before it can become the working directory. When a check in init()
    // fails, Qt Test does not run the test function for that row.
    QVERIFY(QDir().mkpath(m_work));
    QVERIFY(QDir::setCurrent(m_work));
}

void TestIconCapture::cleanup()
{
    // The process leaves the tree before it is deleted: Windows refuses to remove a working
    // directory, and elsewhere the process would be left in a folder that is gone.
    QDir::setCurrent(QDir::tempPath());
    m_root.reset();
}

QStringList TestIconCapture::allFiles() const
{
    QStringList files;
    // QDir::System is needed to list a link that points to nothing, as one row of
    // takenNamesArePassedBy() sets up. Folders are not listed, so a test that cares about an empty
    // one must look for it itself.
    QDirIterator it(m_root->path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(m_root->path()).relativeFilePath(it.next()));
    // The iterator promises no order. Callers compare with sorted lists, in which "src/" comes
    // before "work/".
    files.sort();
    return files;
}

// A file to drop, outside the working directory.
QString TestIconCapture::source(const QString& relative) const
{
    // The file lies beside the working directory but under the same root, so allFiles() lists it,
    // and a snapshot taken before this call lacks it. An empty return means that the file could
    // not be created.
    const QString path = m_root->filePath(u"src/"_s + relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("content");
    return path;
}

void TestIconCapture::canvas_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("opaque") << qRgba(0x11, 0x22, 0x33, 0xff);
    // This alpha reveals a detour through premultiplied colour: red 17 would become 17 * 68 / 255
    // = 4.5, be stored as 4 or 5, and come back as 15 or 19.
    QTest::newRow("semi-transparent") << qRgba(0x11, 0x22, 0x33, 0x44);
    // The colour cannot be seen at zero alpha, yet its bits must survive. Blending onto the clear
    // canvas would leave 0.
    QTest::newRow("transparent with colour bits") << qRgba(0xaa, 0xbb, 0xcc, 0x00);
    // Differs from the empty canvas by its alpha alone.
    QTest::newRow("opaque black") << qRgba(0, 0, 0, 0xff);
}

void TestIconCapture::canvas()
{
    QFETCH(QRgb, colour);
    FakeShell shell;
    shell.iconColour = colour;

    const auto [name, icon] = intake::bitmapFromHIcon(source(u"notes.txt"_s), 7);
    QCOMPARE(name, u"notes"_s);
    QCOMPARE(icon, u"./skn/images/7/notes.png"_s);

    QFile file(icon);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    // A PNG begins with an 8-byte signature and the 4-byte length of its first chunk, so that
    // chunk's type is at 12, the width at 16, the height at 20, the depth at 24 and the colour
    // type at 25.
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(png.mid(16, 8), QByteArray::fromHex("0000003000000030")); // 48 x 48
    QCOMPARE(int(png.at(24)), 8);                                      // bits per channel
    QCOMPARE(int(png.at(25)), 6);                                      // RGBA

    // Decoded from the bytes as PNG, so the file's suffix plays no part. ARGB32 is not
    // premultiplied, so pixel() returns the channels as they were stored.
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(48, 48));
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // The icon is centred: (48 - 32) / 2 = 8, so it covers 8 to 39 both ways. Around it
            // all four channels must be 0, not alpha alone.
            const bool inner = x >= 8 && x < 40 && y >= 8 && y < 40;
            if (image.pixel(x, y) != (inner ? colour : 0u))
                QFAIL(qPrintable(u"pixel (%1, %2) is %3"_s.arg(x).arg(y).arg(
                    image.pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestIconCapture::pastedPixelForPixel_data()
{
    QTest::addColumn<QSize>("iconSize");
    QTest::newRow("32 x 32 icon") << QSize(32, 32);
    // Larger than 32 both ways and not square, so scaling the icon or taking its middle would put
    // wrong pixels in the square.
    QTest::newRow("larger icon keeps its top-left 32 x 32") << QSize(64, 48);
}

void TestIconCapture::pastedPixelForPixel()
{
    QFETCH(QSize, iconSize);
    PatternShell shell(iconSize);

    const auto [name, icon] = intake::bitmapFromHIcon(source(u"p.bin"_s), 1);
    // The name comes from the shell's display name, not from the dropped "p.bin".
    QCOMPARE(name, u"pattern"_s);
    const QImage image = QImage(icon).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(48, 48));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (image.pixel(8 + x, 8 + y) != PatternShell::pixel(x, y))
                QFAIL(qPrintable(u"icon pixel (%1, %2) differs"_s.arg(x).arg(y)));
        }
    }
    // The diagonal neighbours of the pasted square. If the 64 x 48 icon were not cropped, its
    // pixel (32, 32), with alpha 112, would land on (40, 40).
    QCOMPARE(image.pixel(7, 7), 0u);
    QCOMPARE(image.pixel(40, 40), 0u);
}

void TestIconCapture::names_data()
{
    // The item's name is the display name up to its first dot. The picture's name is made from
    // that: unsafe characters become "_", the length is cut, and ".png" is added. So
    // "up/../../out" gives the name "up/" and the picture "up_.png".
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("extension") << u"notepad.exe"_s << u"notepad"_s << u"notepad.png"_s;
    QTest::newRow("hidden extension") << u"notepad"_s << u"notepad"_s << u"notepad.png"_s;
    QTest::newRow("several dots") << u"my.tool.exe"_s << u"my"_s << u"my.png"_s;
    // With the dot in first place nothing is left for the name, and the picture is called just
    // ".png". On Unix that is a hidden file, which allFiles() still lists.
    QTest::newRow("leading dot") << u".bashrc"_s << QString() << u".png"_s;
    QTest::newRow("Chinese name") << u"记事本.exe"_s << u"记事本"_s << u"记事本.png"_s;
    QTest::newRow("blank inside") << u"My App.desktop"_s << u"My App"_s << u"My App.png"_s;
    QTest::newRow("hostile ../../x/y") << u"../../x/y"_s << QString() << u".png"_s;
    QTest::newRow("slash in a name")
        << u"Tools/Editor"_s << u"Tools/Editor"_s << u"Tools_Editor.png"_s;
    QTest::newRow("slash before dots") << u"up/../../out"_s << u"up/"_s << u"up_.png"_s;
    QTest::newRow("absolute path as a name")
        << u"/etc/cron"_s << u"/etc/cron"_s << u"_etc_cron.png"_s;
    QTest::newRow("backslash in a name") << u"a\\b"_s << u"a\\b"_s << u"a_b.png"_s;
    // A _s literal takes its length from the array and not from a terminator, so this string has
    // three characters.
    QTest::newRow("NUL in a name") << u"a\0b"_s << u"a\0b"_s << u"a_b.png"_s;
#ifdef Q_OS_WIN
    // Windows reads "a:b" as the stream b of the file a, and forbids these characters.
    QTest::newRow("drive's display name")
        << u"Local Disk (C:)"_s << u"Local Disk (C:)"_s << u"Local Disk (C_).png"_s;
    QTest::newRow("characters Windows forbids")
        << u"a<b>c\"d|e?f*g"_s << u"a<b>c\"d|e?f*g"_s << u"a_b_c_d_e_f_g.png"_s;
#endif
    // A file system takes 255 bytes per name, and ".png" used to push a name of that length
    // past it, so such a file could not be added at all. The picture's name is cut to fit with
    // room for the suffix of the file it is first written to (Windows names that file); the
    // item keeps its whole name.
    QTest::newRow("300 characters, once too long for a picture")
        << QString(300, u'n') << QString(300, u'n') << QString(244, u'n') + u".png"_s;
    // The part before ".png" may take 244 bytes: 244 + 4 = 248, which leaves 7 of the 255. The
    // count is in UTF-8 bytes, not characters, as the next rows show.
    const QString longAscii(255, u'a');
    QTest::newRow("255-byte name") << longAscii << longAscii << QString(244, u'a') + u".png"_s;
    // Three UTF-8 bytes per character: 85 make 255 and 81 make 243. An 82nd would reach 246, so
    // one of the 244 bytes stays unused.
    const QString longChinese = u"文"_s.repeated(85);
    QTest::newRow("255 bytes of Chinese cut at a character")
        << longChinese << longChinese << u"文"_s.repeated(81) + u".png"_s;
    // Each emoji takes two UTF-16 units and four UTF-8 bytes. 2 + 60 * 4 = 242 fits into 244; the
    // two bytes left could hold only half of the next one.
    const QString emoji = u"ab"_s + u"\U0001F600"_s.repeated(63);
    QTest::newRow("characters beyond 16 bits are not split")
        << emoji << emoji << u"ab"_s + u"\U0001F600"_s.repeated(60) + u".png"_s;
}

void TestIconCapture::names()
{
    QFETCH(QString, displayName);
    QFETCH(QString, name);
    QFETCH(QString, fileName);

    FakeShell shell;
    const QString dropped = source(u"item.bin"_s);
    // Given through the fake shell, the display name need not be one that the file system would
    // accept for the dropped file.
    shell.displayNames.insert(dropped, displayName);

    const auto [capturedName, icon] = intake::bitmapFromHIcon(dropped, 5);
    QCOMPARE(capturedName, name);
    QCOMPARE(icon, u"./skn/images/5/"_s + fileName);
    // The picture is the only file written, right in its container's folder.
    QCOMPARE(allFiles(), QStringList({u"src/item.bin"_s, u"work/skn/images/5/"_s + fileName}));
}

// A desktop entry's Name is its own, not a file name: its dots are not extensions.
void TestIconCapture::ownNameKeptWhole_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("name");
    QTest::newRow("a name of its own") << true << u"Python (v3.11)"_s;
    QTest::newRow("a file name") << false << u"Python (v3"_s;
}

void TestIconCapture::ownNameKeptWhole()
{
    QFETCH(bool, own);
    QFETCH(QString, name);
    FakeShell shell;
    const QString dropped = source(u"python.desktop"_s);
    shell.displayNames.insert(dropped, u"Python (v3.11)"_s);
    // Both rows share the file and its display name; this entry alone decides whether the name is
    // cut at the dot.
    if (own)
        shell.ownNames.insert(dropped);
    const auto [capturedName, icon] = intake::bitmapFromHIcon(dropped, 5);
    QCOMPARE(capturedName, name);
    QCOMPARE(icon, u"./skn/images/5/"_s + name + u".png"_s);
}

// Two drops into one container whose names agree up to the first dot: each keeps its own
// picture, the earlier one untouched by the later capture.
void TestIconCapture::namesakesKeepTheirOwnPictures()
{
    FakeShell shell;
    const QString entry = source(u"apps/recorder.desktop"_s);
    shell.displayNames.insert(entry, u"记录器程序"_s);
    shell.ownNames.insert(entry);
    // Each capture is painted in the colour set just before it, so the colour found in a picture
    // tells which capture wrote it.
    shell.iconColour = qRgba(0xff, 0, 0, 0xff);
    const auto program = intake::bitmapFromHIcon(entry, 3);
    shell.iconColour = qRgba(0, 0, 0xff, 0xff);
    const auto text = intake::bitmapFromHIcon(source(u"docs/记录器程序.txt"_s), 3);
    shell.iconColour = qRgba(0, 0xff, 0, 0xff);
    const auto third = intake::bitmapFromHIcon(source(u"more/记录器程序.exe"_s), 3);

    // The tag goes into the file name alone; the item's name is the same all three times.
    QCOMPARE(program, std::pair(u"记录器程序"_s, u"./skn/images/3/记录器程序.png"_s));
    QCOMPARE(text, std::pair(u"记录器程序"_s, u"./skn/images/3/记录器程序-2.png"_s));
    QCOMPARE(third, std::pair(u"记录器程序"_s, u"./skn/images/3/记录器程序-3.png"_s));
    // Read only after the last capture, so an overwritten picture would show a later colour. (20,
    // 20) lies inside the icon's square.
    QCOMPARE(QImage(program.second).pixel(20, 20), qRgba(0xff, 0, 0, 0xff));
    QCOMPARE(QImage(text.second).pixel(20, 20), qRgba(0, 0, 0xff, 0xff));
    QCOMPARE(QImage(third.second).pixel(20, 20), qRgba(0, 0xff, 0, 0xff));
}

// A name held by anything at all, a picture whose item is gone included, is passed by: the
// new picture takes the first free tagged name, and what was there stays as it was.
void TestIconCapture::takenNamesArePassedBy_data()
{
    QTest::addColumn<QStringList>("existing"); // in the container's folder: "x/" a folder,
                                               // "x@" a link to nothing, else a file
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("free name") << QStringList{u"other.png"_s} << u"setup.exe"_s << u"setup.png"_s;
    QTest::newRow("left over from a deleted item")
        << QStringList{u"setup.png"_s} << u"setup.exe"_s << u"setup-2.png"_s;
    QTest::newRow("the first tags taken too")
        << QStringList{u"setup.png"_s, u"setup-2.png"_s, u"setup-3.png"_s} << u"setup.exe"_s
        << u"setup-4.png"_s;
    // The lowest free number from 2 upwards is taken, not one above the highest in use.
    QTest::newRow("a gap in the tags is filled")
        << QStringList{u"setup.png"_s, u"setup-3.png"_s} << u"setup.exe"_s << u"setup-2.png"_s;
    // A number already in the name is not read as a tag: "setup-2" gets a tag of its own and does
    // not become "setup-3".
    QTest::newRow("a program named like a tagged picture")
        << QStringList{u"setup-2.png"_s} << u"setup-2.exe"_s << u"setup-2-2.png"_s;
    QTest::newRow("a folder in its place")
        << QStringList{u"setup.png/"_s} << u"setup.exe"_s << u"setup-2.png"_s;
#ifndef Q_OS_WIN
    // A check that follows links, such as QFile::exists(), reports this name as free although the
    // link holds it.
    QTest::newRow("a link to nothing in its place")
        << QStringList{u"setup.png@"_s} << u"setup.exe"_s << u"setup-2.png"_s;
#endif
    QTest::newRow("empty name") << QStringList{u".png"_s} << u".bashrc"_s << u"-2.png"_s;
    // The tag is added after the cut: 244 bytes and the 6 of "-2.png" make 250, still within 255.
    QTest::newRow("a name cut to fit keeps its cut")
        << QStringList{QString(244, u'n') + u".png"_s} << QString(300, u'n')
        << QString(244, u'n') + u"-2.png"_s;
    // The safe form of the name is the one looked up in the folder, so "Tools/Editor" meets the
    // picture of "Tools_Editor".
    QTest::newRow("a forbidden character made safe")
        << QStringList{u"Tools_Editor.png"_s} << u"Tools/Editor"_s << u"Tools_Editor-2.png"_s;
    // The file system decides what is one name: Windows takes both cases for one.
#ifdef Q_OS_WIN
    const QString otherCase = u"setup-2.png"_s;
#else
    const QString otherCase = u"setup.png"_s;
#endif
    QTest::newRow("the name in other case")
        << QStringList{u"SETUP.png"_s} << u"setup.exe"_s << otherCase;
}

void TestIconCapture::takenNamesArePassedBy()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, displayName);
    QFETCH(QString, fileName);

    const QString folder = u"skn/images/3/"_s;
    QVERIFY(QDir().mkpath(folder));
    for (const QString& entry : std::as_const(existing)) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(folder + entry));
        } else if (entry.endsWith(u'@')) {
            // The target is read relative to the link's own folder, where nothing is called
            // "nowhere".
            QVERIFY(QFile::link(u"nowhere"_s, folder + entry.chopped(1)));
        } else {
            QFile file(folder + entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an earlier picture");
        }
    }
    // Taken before source() makes the dropped file, so the expected list adds that file along with
    // the new picture.
    const QStringList before = allFiles();
    FakeShell shell;
    const QString dropped = source(u"item.bin"_s);
    shell.displayNames.insert(dropped, displayName);

    const auto [name, icon] = intake::bitmapFromHIcon(dropped, 3);

    QCOMPARE(icon, u"./"_s + folder + fileName);
    // Decoding the file shows that the returned path holds a whole picture, not just a reserved
    // name.
    QCOMPARE(QImage(icon).size(), QSize(48, 48));
    QStringList expected = before + QStringList{u"src/item.bin"_s, u"work/"_s + folder + fileName};
    expected.sort();
    QCOMPARE(allFiles(), expected);
    for (const QString& entry : std::as_const(existing)) {
        QFile file(folder + entry);
        // Folders have no content to compare, and an entry ending in "@" is not the name of any
        // file, so both are skipped.
        if (QFileInfo(file).isFile()) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("an earlier picture"));
        }
    }
}

void TestIconCapture::containerFolders_data()
{
    QTest::addColumn<int>("cid");
    QTest::addColumn<QString>("icon");
    // An id may be negative; its folder is the number in decimal, sign included.
    QTest::newRow("bottom slots") << -1 << u"./skn/images/-1/tool.png"_s;
    QTest::newRow("fixed page 3") << -4 << u"./skn/images/-4/tool.png"_s;
    QTest::newRow("category 12") << 12 << u"./skn/images/12/tool.png"_s;
}

void TestIconCapture::containerFolders()
{
    QFETCH(int, cid);
    QFETCH(QString, icon);
    FakeShell shell;
    QCOMPARE(intake::bitmapFromHIcon(source(u"tool.sh"_s), cid).second, icon);
    QVERIFY(QFileInfo(icon).isFile());
}

void TestIconCapture::sameFileInTwoContainers()
{
    FakeShell shell;
    const QString dropped = source(u"tool.sh"_s);
    intake::bitmapFromHIcon(dropped, 1);
    intake::bitmapFromHIcon(dropped, 2);
    // Names are taken per folder: "tool.png" is still free in the second container, so no tag is
    // added.
    QCOMPARE(allFiles(), QStringList({u"src/tool.sh"_s, u"work/skn/images/1/tool.png"_s,
                                      u"work/skn/images/2/tool.png"_s}));
}

void TestIconCapture::leadingTildeExpands()
{
    FakeShell shell;
    // Only the expanded path is known to the shell under this name. (The home folder is the
    // user's own: Windows does not take it from an environment variable, and its shell spells
    // it with its own separators.)
    shell.displayNames.insert(QDir::toNativeSeparators(QDir::homePath()) + u"/doc.txt"_s,
                              u"Expanded.txt"_s);

    // "Expanded" can come only from the entry above. Its key ends in "/doc.txt" even where the
    // home folder has backslashes, so the expansion must replace the tilde and leave the rest as
    // it is.
    QCOMPARE(intake::bitmapFromHIcon(u"~/doc.txt"_s, 1).first, u"Expanded"_s);
}

void TestIconCapture::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("folderStays");
    // False in both rows for different reasons: without an icon no folder may be left behind, and
    // in the other row a plain file holds the folder's name.
    QTest::newRow("no icon") << u"no icon"_s << false;
    QTest::newRow("container folder is a file") << u"folder is a file"_s << false;
}

void TestIconCapture::failures()
{
    QFETCH(QString, setup);
    QFETCH(bool, folderStays);

    FakeShell shell;
    const QString dropped = source(u"notes.txt"_s);
    if (setup == u"no icon"_s) {
        shell.failIcon = true;
    } else if (setup == u"folder is a file"_s) {
        QVERIFY(QDir().mkpath(u"skn/images"_s));
        QFile blocker(u"skn/images/5"_s);
        // Opening for writing creates the empty file, which is closed at the end of this block,
        // before the capture runs.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QStringList before = allFiles();

    QVERIFY_THROWS_EXCEPTION(OndrelError, intake::bitmapFromHIcon(dropped, 5));
    QCOMPARE(allFiles(), before);
    // allFiles() does not list folders, so an empty one left by a failed capture would show only
    // here.
    QCOMPARE(QFileInfo(u"skn/images/5"_s).isDir(), folderStays);
}

void TestIconCapture::mkdir_data()
{
    QTest::addColumn<QString>("existingFile");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("fails");

    QTest::newRow("missing parents made") << QString() << u"a/b/c"_s << u"a/b/c"_s << false;
    // The literal ends in two backslashes and a blank, so the blank has to go first for the
    // backslashes to be at the end.
    QTest::newRow("blanks and trailing backslashes removed")
        << QString() << u"  a/b\\\\ "_s << u"a/b"_s << false;
    QTest::newRow("existing folder") << QString() << u"."_s << u"."_s << false;
    // An empty "folder" means that no folder is checked for. A file at the path itself is no
    // error; a file in place of a parent is.
    QTest::newRow("existing file left alone") << u"f"_s << u"f"_s << QString() << false;
    QTest::newRow("parent is a file") << u"f"_s << u"f/sub"_s << QString() << true;
}

void TestIconCapture::mkdir()
{
    QFETCH(QString, existingFile);
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, fails);

    if (!existingFile.isEmpty()) {
        QFile file(existingFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, so its content is on disk before mkdir()
        // runs.
        file.write("keep");
    }
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(OndrelError, intake::mkdir(path));
    } else {
        intake::mkdir(path);
        if (!folder.isEmpty())
            QVERIFY(QFileInfo(folder).isDir());
    }
    // Checked after a throw too: the file that blocks "f/sub" must keep its content.
    if (!existingFile.isEmpty()) {
        QFile file(existingFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }
}

void TestIconCapture::denseCompanion_data()
{
    QTest::addColumn<int>("ratio");
    QTest::addColumn<bool>("drawsDense");
    QTest::addColumn<bool>("nameTaken");
    QTest::addColumn<int>("companionSize"); // 0: no companion is written

    QTest::newRow("scale 1: the 1x picture alone") << 1 << true << false << 0;
    QTest::newRow("ratio 2: 96 x 96 beside it") << 2 << true << false << 96;
    QTest::newRow("ratio 3: 144 x 144 beside it") << 3 << true << false << 144;
    QTest::newRow("a shell with no denser icon: the 1x picture alone") << 2 << false << false << 0;
    // A taken 1x name leads to a tag, but a taken companion name leads to no companion at all.
    QTest::newRow("the companion's name held by another item's picture") << 2 << true << true << 0;
}

// On a denser screen the capture leaves "<name>@<ratio>x.png" beside the 1x picture; the 1x
// picture and the path stored for the item are those of scale 1.
void TestIconCapture::denseCompanion()
{
    QFETCH(int, ratio);
    QFETCH(bool, drawsDense);
    QFETCH(bool, nameTaken);
    QFETCH(int, companionSize);
    PatternShell shell(QSize(32, 32));
    shell.drawsDense = drawsDense;
    const QString dropped = source(u"p.bin"_s);
    // The same drop at scale 1, in a category of its own: what the 1x picture must be.
    const QString atOne = intake::bitmapFromHIcon(dropped, 1, 1).second;
    // QImage::save() does not create folders, so this one must exist before the held picture is
    // written.
    QDir().mkpath(u"skn/images/5"_s);
    // An item named "pattern@2x" took that name with a 48 x 48 picture of its own.
    const QString held = u"skn/images/5/pattern@2x.png"_s;
    if (nameTaken)
        QVERIFY(QImage(48, 48, QImage::Format_ARGB32).save(held));
    const QByteArray heldBytes = nameTaken ? readFile(held) : QByteArray();

    const auto [name, icon] = intake::bitmapFromHIcon(dropped, 5, ratio);
    QCOMPARE(name, u"pattern"_s);
    QCOMPARE(icon, u"./skn/images/5/pattern.png"_s);
    // Equal byte for byte, so neither the ratio nor a held companion name may affect the 1x
    // picture.
    QCOMPARE(readFile(icon), readFile(atOne));

    QStringList expected = {u"src/p.bin"_s, u"work/skn/images/1/pattern.png"_s,
                            u"work/skn/images/5/pattern.png"_s};
    const QString companion = u"skn/images/5/pattern@%1x.png"_s.arg(ratio);
    // The row with a held name uses ratio 2, so both paths are the same file, listed once whether
    // it was captured or was there before.
    if (companionSize || nameTaken)
        expected.append(u"work/"_s + companion);
    expected.sort();
    QCOMPARE(allFiles(), expected);
    if (nameTaken)
        QCOMPARE(readFile(held), heldBytes);
    // There is nothing of the capture's own to decode: the companion is absent, or the file of
    // that name belongs to another item.
    if (!companionSize)
        return;
    const QImage dense = QImage(companion).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(dense.size(), QSize(companionSize, companionSize));
    // Pasted pixel for pixel at 8 x ratio, as the 1x icon at 8.
    const int offset = 8 * ratio;
    // At ratio 2 the icon covers 16 to 79 of 96; at ratio 3 it covers 24 to 119 of 144, with the
    // same clear border on each side.
    for (int y = 0; y < companionSize; ++y) {
        for (int x = 0; x < companionSize; ++x) {
            const bool inner =
                x >= offset && x < offset + 32 * ratio && y >= offset && y < offset + 32 * ratio;
            const QRgb want = inner ? PatternShell::densePixel(x - offset, y - offset) : 0u;
            if (dense.pixel(x, y) != want)
                QFAIL(qPrintable(u"companion pixel (%1, %2) differs"_s.arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(TestIconCapture)
#include "tst_iconcapture.moc"
