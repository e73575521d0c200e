// Tests platform/shelllink.cpp: the targets and strings of Windows shortcuts, read from bytes.
#include "platform/shelllink.h"
#include "tests/support/lnkwriter.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QtEndian>

#include <vector>

using platform::LinkPath;
using platform::LinkText;
using platform::parseShellLink;

namespace {

// For the Chinese text used in these tests GB18030 gives the same bytes as code page 936, the one
// the parser falls back to when it is told no other.
QByteArray gb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Takes the array by value and lets data() detach it, so the caller's bytes stay as they were and
// one link can serve many rows. All four bytes from `at` on must lie inside the array.
QByteArray patched32(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// The type of the value decides how much is written: a quint16 changes two bytes, where patched32
// would also overwrite the field behind it.
QByteArray patched16(QByteArray bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// Without an ID list the LinkInfo structure starts right after the 0x4C-byte header.
constexpr qsizetype LinkInfoAt = 0x4C;
// These offsets count from the start of LinkInfo: the header size is at 0x4C + 4 = 0x50 and the
// base path offset at 0x4C + 16 = 0x5C. They hold only for links without an ID list, such as those
// of localLink().
constexpr qsizetype LinkInfoHeaderSizeAt = LinkInfoAt + 4;
constexpr qsizetype LocalBasePathOffsetAt = LinkInfoAt + 16;
// This field exists only in the longer header of 0x24 bytes or more, so it may be patched only in
// a link written with a Unicode path.
constexpr qsizetype LocalBasePathUnicodeOffsetAt = LinkInfoAt + 28;

// Sets the ANSI path alone, with no ID list and no Unicode form. The patch offsets above rely on
// that layout.
LnkWriter localLink(const QString& path)
{
    LnkWriter writer;
    writer.localBasePath = gb18030(path);
    return writer;
}

// A file that cannot be opened gives an empty array. Both users notice it: windowsSamples() checks
// for it, and corruptedBytesNeverReadOutside() ends with nothing accepted.
QByteArray sample(const QString& name)
{
    QFile file(QStringLiteral(LNK_SAMPLES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every target of a link, each read in `codePage`.
QStringList targetsIn(const platform::ShellLinkInfo& info, const char* codePage)
{
    QStringList read;
    for (const LinkPath& path : info.targets())
        read << path.read(codePage);
    return read;
}

// Leaves out LinkInfo, so whatever targetPath() returns must come from the ID list.
LnkWriter idListLink(const QList<QByteArray>& items)
{
    LnkWriter w;
    w.linkInfo = false;
    w.idList = LnkWriter::idListOf(items);
    return w;
}

} // namespace

// Most rows build a link with LnkWriter, hand its bytes to parseShellLink() and compare what comes
// back. Two outcomes are kept apart throughout: a link that is rejected, where the result is
// empty, and a link that is read but names no target, where targetPath() is an empty string.
class TestShellLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slots in the order of their declaration. One whose name ends in _data is
    // not a test; it fills the rows for the slot of the same name.
    void targetPath_data();
    void targetPath();
    void stringData_data();
    void stringData();
    void unpairedSurrogatesBecomeReplacements_data();
    void unpairedSurrogatesBecomeReplacements();
    void everyShorterPrefixIsRejected_data();
    void everyShorterPrefixIsRejected();
    void hostileBytesAreRejected_data();
    void hostileBytesAreRejected();
    void trailingExtraDataIsIgnored();
    void corruptedBytesNeverReadOutside_data();
    void corruptedBytesNeverReadOutside();

    void windowsSamples_data();
    void windowsSamples();
    void idListPath_data();
    void idListPath();
    void environmentTarget_data();
    void environmentTarget();
    void ansiTextInCodePages_data();
    void ansiTextInCodePages();
};

void TestShellLink::targetPath_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("expected");

    QTest::newRow("local program") << localLink(QStringLiteral("C:\\Tools\\run.exe")).bytes()
                                   << QStringLiteral("C:\\Tools\\run.exe");
    {
        // The base path brings its own backslash, so joining must not add another. The network
        // share row below covers a prefix that lacks one.
        LnkWriter w = localLink(QStringLiteral("C:\\Data\\"));
        w.commonPathSuffix = "report.txt";
        QTest::newRow("base path joined with the suffix")
            << w.bytes() << QStringLiteral("C:\\Data\\report.txt");
    }
    {
        LnkWriter w = localLink(QStringLiteral("C:\\Tools\\run.exe"));
        // The list pushes LinkInfo away from offset 0x4C, so the parser has to step over it by its
        // size to find the path.
        w.idList = QByteArray::fromHex("14001f50e04fd020ea3a6910a2d808002b30309d0000");
        QTest::newRow("path after an ID list") << w.bytes() << QStringLiteral("C:\\Tools\\run.exe");
    }
    {
        // The two forms hold different names, so the result shows which of them was used.
        LnkWriter w = localLink(QStringLiteral("C:\\old-name.txt"));
        w.localBasePathUnicode = QStringLiteral("C:\\新文件.txt");
        QTest::newRow("Unicode base path preferred")
            << w.bytes() << QStringLiteral("C:\\新文件.txt");
    }
    {
        // Only the suffix has a Unicode form here. The choice is made for each part by itself, and
        // an ANSI base path is joined to a Unicode suffix.
        LnkWriter w = localLink(QStringLiteral("C:\\Data\\"));
        w.commonPathSuffix = "ansi.txt";
        w.commonPathSuffixUnicode = QStringLiteral("文档.txt");
        QTest::newRow("Unicode suffix preferred")
            << w.bytes() << QStringLiteral("C:\\Data\\文档.txt");
    }
    QTest::newRow("ANSI path in code page 936")
        << localLink(QStringLiteral("C:\\程序\\游戏.exe")).bytes()
        << QStringLiteral("C:\\程序\\游戏.exe");
    QTest::newRow("Windows writer with non-ASCII path")
        << LnkWriter::toPath(QStringLiteral("D:\\照片\\2024 夏天")).bytes()
        << QStringLiteral("D:\\照片\\2024 夏天");
    {
        LnkWriter w;
        w.networkName = "\\\\server\\share";
        w.commonPathSuffix = "docs\\plan.doc";
        QTest::newRow("network share joined with a separator")
            << w.bytes() << QStringLiteral("\\\\server\\share\\docs\\plan.doc");
    }
    {
        LnkWriter w;
        w.networkName = "\\\\server\\?";
        w.networkNameUnicode = QStringLiteral("\\\\服务器\\共享");
        QTest::newRow("Unicode network name, no suffix")
            << w.bytes() << QStringLiteral("\\\\服务器\\共享");
    }
    {
        LnkWriter w;
        w.linkInfo = false;
        w.idList = QByteArray::fromHex("14001f50e04fd020ea3a6910a2d808002b30309d0000");
        QTest::newRow("ID list only names no path") << w.bytes() << QString();
    }
    {
        // A suffix completes a base path or a network name; with neither of them it must not be
        // taken for a target.
        LnkWriter w;
        w.commonPathSuffix = "ignored";
        QTest::newRow("link info without a path names no path") << w.bytes() << QString();
    }
    {
        // The writer is given a path, but the flag rules link information out and this link
        // records its target nowhere else.
        LnkWriter w = localLink(QStringLiteral("C:\\Tools\\run.exe"));
        w.forceNoLinkInfo = true;
        QTest::newRow("ForceNoLinkInfo hides the path") << w.bytes() << QString();
    }
    {
        LnkWriter w;
        w.linkInfo = false;
        w.relativePath = QStringLiteral("..\\run.exe");
        QTest::newRow("relative path alone is no target") << w.bytes() << QString();
    }
}

void TestShellLink::targetPath()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, expected);
    const auto info = parseShellLink(link);
    // Rows that expect an empty path still need a link that was read, and this check keeps a
    // rejected one from passing for them.
    QVERIFY(info);
    QCOMPARE(info->targetPath(), expected);
}

void TestShellLink::stringData_data()
{
    QTest::addColumn<bool>("ansi");
    // Counted strings hold no terminator, but some writers (Wine's) count one in: it must not
    // reach a path.
    QTest::addColumn<bool>("terminated");
    QTest::newRow("UTF-16 strings") << false << false;
    QTest::newRow("code page 936 strings") << true << false;
    QTest::newRow("UTF-16 strings counting their terminator") << false << true;
    QTest::newRow("code page 936 strings counting their terminator") << true << true;
}

void TestShellLink::stringData()
{
    QFETCH(bool, ansi);
    QFETCH(bool, terminated);
    // QString(QChar(0)) is a string of length one, not an empty one, so the terminator is written
    // and counted like a character.
    const QString end = terminated ? QString(QChar(0)) : QString();
    LnkWriter w = localLink(QStringLiteral("C:\\Games\\play.exe"));
    w.ansiStrings = ansi;
    w.name = QStringLiteral("开始游戏") + end;
    w.relativePath = QStringLiteral("..\\Games\\play.exe") + end;
    w.workingDir = QStringLiteral("C:\\Games") + end;
    w.arguments = QStringLiteral("--full-screen") + end;
    w.iconLocation = QStringLiteral("C:\\Games\\play.ico") + end;
    const auto info = parseShellLink(w.bytes());
    QVERIFY(info);
    // QString compares lengths too, so a null character left at the end would make these
    // comparisons fail.
    QCOMPARE(info->name, QStringLiteral("开始游戏"));
    QCOMPARE(info->relativePath, QStringLiteral("..\\Games\\play.exe"));
    QCOMPARE(info->workingDir, QStringLiteral("C:\\Games"));
    QCOMPARE(info->arguments, QStringLiteral("--full-screen"));
    QCOMPARE(info->iconLocation, QStringLiteral("C:\\Games\\play.ico"));
    QCOMPARE(info->targetPath(), QStringLiteral("C:\\Games\\play.exe"));
}

void TestShellLink::unpairedSurrogatesBecomeReplacements_data()
{
    // Found by fuzzing: UTF-16 units were copied as they came, so a lone surrogate reached the
    // target path and came back from UTF-8 (a file name, line.db) as another text.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    // Together the two units form one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Apart,
    // or in the wrong order, neither stands for any character.
    const QChar high(0xD83D), low(0xDE00);
    const QChar bad = QChar::ReplacementCharacter;
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + high + QStringLiteral("b")
                                         << QStringLiteral("a") + bad + QStringLiteral("b");
    QTest::newRow("high surrogate at the end")
        << QStringLiteral("a") + high << QStringLiteral("a") + bad;
    QTest::newRow("lone low surrogate")
        << QString(low) + QStringLiteral("b") << QString(bad) + QStringLiteral("b");
    // Each unit gets a replacement of its own, so two come back and the length is kept.
    QTest::newRow("pair in the wrong order") << QString(low) + high << QString(bad) + bad;
    QTest::newRow("pair kept") << QString(high) + low << QString(high) + low;
}

void TestShellLink::unpairedSurrogatesBecomeReplacements()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    LnkWriter w = localLink(QStringLiteral("C:\\ansi.txt"));
    // The same text ends the base path and forms the suffix, so in the row with the wrong order a
    // high surrogate meets a low one where the two are joined. Four replacements are expected,
    // which means that each part is cleaned before joining; cleaning afterwards would leave a
    // valid pair in the middle.
    w.localBasePathUnicode = QStringLiteral("C:\\") + written;
    w.commonPathSuffixUnicode = written;
    w.arguments = written;
    w.name = written;
    const auto info = parseShellLink(w.bytes());
    QVERIFY(info);
    QCOMPARE(info->targetPath(), QStringLiteral("C:\\") + read + read);
    QCOMPARE(info->arguments, read);
    QCOMPARE(info->name, read);
    const QString target = info->targetPath();
    // A lone surrogate does not survive the way through UTF-8, so an unchanged text shows that
    // none is left.
    QCOMPARE(QString::fromUtf8(target.toUtf8()), target);
}

void TestShellLink::everyShorterPrefixIsRejected_data()
{
    // A row must end in a part the parser insists on. A link ending in extra data would not do,
    // since a block cut short there is ignored and the shorter link is accepted.
    QTest::addColumn<QByteArray>("link");
    QTest::newRow("header only") << [] {
        LnkWriter w;
        w.linkInfo = false;
        // The name puts a counted string behind the header, so that cuts also fall inside its
        // count and its text.
        w.name = QStringLiteral("n");
        return w.bytes();
    }();
    QTest::newRow("ID list and local path")
        << LnkWriter::toPath(QStringLiteral("C:\\a.txt")).bytes();
    QTest::newRow("Unicode variants and strings") << [] {
        LnkWriter w = LnkWriter::toPath(QStringLiteral("C:\\目录\\"));
        w.commonPathSuffix = "x";
        w.commonPathSuffixUnicode = QStringLiteral("文件.txt");
        w.workingDir = QStringLiteral("C:\\目录");
        w.arguments = QStringLiteral("-a");
        return w.bytes();
    }();
    QTest::newRow("network share") << [] {
        LnkWriter w;
        w.networkName = "\\\\s\\x";
        w.networkNameUnicode = QStringLiteral("\\\\s\\共享");
        w.commonPathSuffix = "f.txt";
        return w.bytes();
    }();
}

void TestShellLink::everyShorterPrefixIsRejected()
{
    QFETCH(QByteArray, link);
    // The whole link has to be read first; otherwise the loop could pass with a link that is
    // rejected for some other reason.
    QVERIFY(parseShellLink(link));
    // Runs from no bytes at all to one byte short of the link. The view cuts without copying, and
    // the message names the cut that was accepted.
    for (qsizetype size = 0; size < link.size(); ++size) {
        if (parseShellLink(QByteArrayView(link).first(size)))
            QFAIL(qPrintable(
                QStringLiteral("accepted a link cut at byte %1 of %2").arg(size).arg(link.size())));
    }
}

void TestShellLink::hostileBytesAreRejected_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray plain = localLink(QStringLiteral("C:\\a.txt")).bytes();
    LnkWriter unicodeWriter = localLink(QStringLiteral("C:\\a.txt"));
    unicodeWriter.localBasePathUnicode = QStringLiteral("C:\\甲.txt");
    // A separate link for the patches to the Unicode offset, a field that `plain` does not have.
    const QByteArray unicode = unicodeWriter.bytes();

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text file") << QByteArray("C:\\Windows\\notepad.exe\r\n");
    QTest::newRow("wrong header size") << patched32(plain, 0, 0x4D);
    QTest::newRow("wrong class ID") << [&] {
        QByteArray b = plain;
        // The class ID fills bytes 4 to 19, behind the four bytes of the header size, so this
        // changes its last byte only.
        b[19] = '\x47';
        return b;
    }();
    {
        LnkWriter w = LnkWriter::toPath(QStringLiteral("C:\\a.txt"));
        // toPath() writes an ID list, so the two bytes at 0x4C are the size of that list here and
        // not the start of LinkInfo.
        QTest::newRow("ID list size past the end") << patched16(w.bytes(), 0x4C, 0xFFFF);
    }
    // In 32 bits 0x4C + 0xFFFFFFFF wraps around to 0x4B, which looks like a place inside the link.
    // The size has to be compared with the bytes that are left.
    QTest::newRow("huge LinkInfo size") << patched32(plain, LinkInfoAt, 0xFFFFFFFF);
    QTest::newRow("LinkInfo size below its header") << patched32(plain, LinkInfoAt, 8);
    // The header is 0x1C bytes without the Unicode offsets and at least 0x24 with both; 0x20 would
    // hold just one of them.
    QTest::newRow("LinkInfo header size between the valid ones")
        << patched32(plain, LinkInfoHeaderSizeAt, 0x20);
    // This value is still positive as a signed 32-bit number, so a check for negative sizes alone
    // would let it through.
    QTest::newRow("LinkInfo header larger than the structure")
        << patched32(plain, LinkInfoHeaderSizeAt, 0x7FFFFFF0);
    // Read as a signed 32-bit number this is -16, which would point in front of the structure.
    QTest::newRow("base path offset past the structure")
        << patched32(plain, LocalBasePathOffsetAt, 0xFFFFFFF0);
    // Offset 4 lies inside the structure but on its header size field, so the lower bound of an
    // offset is the end of the header and not zero.
    QTest::newRow("base path offset into the header") << patched32(plain, LocalBasePathOffsetAt, 4);
    QTest::newRow("Unicode offset past the structure")
        << patched32(unicode, LocalBasePathUnicodeOffsetAt, 0x80000000);
    {
        // The suffix ends the structure; its terminator overwritten, the string would run on
        // into the UTF-16 name that follows, which has zero bytes of its own.
        LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
        w.name = QStringLiteral("x");
        QByteArray b = w.bytes();
        // The name "x" takes four bytes at the end, two for its count and two for its one UTF-16
        // unit, so the fifth byte from the end is the suffix's terminator.
        b[b.size() - 5] = 'z';
        QTest::newRow("ANSI string not ended inside its structure") << b;
    }
    {
        // The same for UTF-16: the empty name's count that follows is a zero unit.
        LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
        w.localBasePathUnicode = QStringLiteral("C:\\甲.txt");
        w.name = QString();
        QByteArray b = w.bytes();
        // The empty name takes only its two count bytes, so the terminating unit before it starts
        // four bytes from the end. Writing 'z' there turns that unit into 0x007A.
        b[b.size() - 4] = 'z';
        QTest::newRow("Unicode string not ended inside its structure") << b;
    }
    {
        LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
        w.name = QStringLiteral("x");
        const QByteArray b = w.bytes();
        // The last four bytes are the count and the single unit of the name, so this raises the
        // count from 1 to 65535 characters.
        QTest::newRow("string count past the end") << patched16(b, b.size() - 4, 0xFFFF);
    }
    {
        LnkWriter w;
        w.networkName = "\\\\s\\x";
        // With no local path the network structure follows the 0x1C-byte LinkInfo header directly,
        // and its first field is its own size.
        QTest::newRow("network link size past LinkInfo")
            << patched32(w.bytes(), LinkInfoAt + 0x1C, 0x7FFFFFFF);
    }
}

void TestShellLink::hostileBytesAreRejected()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!parseShellLink(bytes));
}

void TestShellLink::trailingExtraDataIsIgnored()
{
    LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
    // The block stands between a complete link and its end and must change nothing. The same block
    // without its closing zeros comes before a real one in environmentTarget_data().
    w.extraData = QByteArray::fromHex("0c000000010000a0deadbeef00000000");
    const auto info = parseShellLink(w.bytes());
    QVERIFY(info);
    QCOMPARE(info->targetPath(), QStringLiteral("C:\\a.txt"));
}

// Every single-byte change of a full link must come back as some answer; under the sanitizer
// build a read outside the bytes fails here.
void TestShellLink::corruptedBytesNeverReadOutside_data()
{
    QTest::addColumn<QByteArray>("link");
    {
        // Sets local, network and Unicode parts together, so that each of these offsets and
        // strings is changed in turn.
        LnkWriter w = LnkWriter::toPath(QStringLiteral("C:\\目录\\文件.txt"));
        w.networkName = "\\\\s\\x";
        w.networkNameUnicode = QStringLiteral("\\\\s\\共享");
        w.commonPathSuffixUnicode = QStringLiteral("后缀");
        w.name = QStringLiteral("名称");
        w.arguments = QStringLiteral("-x");
        QTest::newRow("link information and strings") << w.bytes();
    }
    {
        // Brings together the item kinds that the parser tells apart, with one item in an older
        // form of the extension, and adds both forms of the environment target.
        LnkWriter w =
            idListLink({LnkWriter::myComputerItem(), LnkWriter::driveItem('C'),
                        LnkWriter::fileItem("PROGRA~1", QStringLiteral("Program Files")),
                        LnkWriter::unicodeFileItem(QStringLiteral("目录")),
                        LnkWriter::fileItem("APP~1.EXE", QStringLiteral("应用.exe"), false, 8)});
        w.environmentTarget = "%windir%\\a.exe";
        w.environmentTargetUnicode = QStringLiteral("%windir%\\应用.exe");
        QTest::newRow("ID list and environment block") << w.bytes();
    }
    QTest::newRow("Windows sample with every part")
        << sample(QStringLiteral("lnkparse3-console_properties_block.lnk"));
}

void TestShellLink::corruptedBytesNeverReadOutside()
{
    QFETCH(QByteArray, link);
    int accepted = 0;
    for (qsizetype at = 0; at < link.size(); ++at) {
        // The values are the smallest, the largest and those on both sides of the sign bit, where
        // a size or an offset read as signed turns negative.
        for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray bytes = link;
            bytes[at] = value;
            // A heap copy of exactly the right size (a QByteArray keeps a terminator behind its
            // data), so that reading past it is detectable.
            const std::vector<char> exact(bytes.cbegin(), bytes.cend());
            if (const auto info =
                    parseShellLink(QByteArrayView(exact.data(), qsizetype(exact.size())))) {
                ++accepted;
                // ANSI text stays bytes until it is read, so reading the targets brings the
                // decoding under the same check. No null character may end up in a path, whatever
                // was changed.
                for (const LinkPath& target : info->targets())
                    QVERIFY(!target.read().contains(QChar(0)));
            }
        }
    }
    QVERIFY(accepted > 0); // changes to unused header fields keep the link valid
}

// Shortcuts written by Windows itself (see lnk/README.md): every place that records the
// target, in the order they are tried, each read in the code page of the Windows that wrote
// the link.
void TestShellLink::windowsSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QStringList>("targets");

    // Both places name the same file and both are expected: targets() keeps duplicates, so the
    // length of the list tells how many places were readable.
    QTest::newRow("published example")
        << QStringLiteral("lnkparse3-microsoft_example.lnk") << QByteArray("GB18030")
        << QStringList{QStringLiteral("C:\\test\\a.txt"), QStringLiteral("C:\\test\\a.txt")};
    const QString powershell =
        QStringLiteral("C:\\Windows\\SysWOW64\\WindowsPowerShell\\v1.0\\powershell.exe");
    // The variable in the last target stays as written; the parser does not expand it.
    QTest::newRow("link information, ID list and environment block")
        << QStringLiteral("lnkparse3-console_properties_block.lnk") << QByteArray("GB18030")
        << QStringList{
               powershell, powershell,
               QStringLiteral("%SystemRoot%\\syswow64\\WindowsPowerShell\\v1.0\\powershell.exe")};
    const QString czech = QStringLiteral(
        "A - LM METAL LIFT\\01.OBCHOD - BROŽURY - Prodejní a technické informace o produktech\\"
        "ETN\\ETN-Katalog-ENG\\Katalog ETN 10_2017\\Lift-programme\\ETN-lift programme 2017.pdf");
    // Both targets share the same tail. Only the share's text depends on the code page given, and
    // its accented letters would come out wrong in another one.
    QTest::newRow("share path in code page 1252, drive letter in the ID list")
        << QStringLiteral("lnkparse3-network_info.lnk") << QByteArray("windows-1252")
        << QStringList{QStringLiteral("\\\\10.0.0.150\\LMmetal\\") + czech,
                       QStringLiteral("Z:\\") + czech};
    // The ID list starts with an item for the user's own folder: no path to spell out.
    QTest::newRow("path suffix in code page 1251")
        << QStringLiteral("lnkparse3-decoding_error3.lnk") << QByteArray("windows-1251")
        << QStringList{QStringLiteral(
               "C:\\Users\\Дима\\Desktop\\PixelMod\\Mod for Pixelmon\\Error Fix.bat")};
    const QString youdao =
        QStringLiteral("C:\\Youdao\\ShoppingAssistant\\ie\\4.4\\播放器正在加载（拦截请允许）.exe");
    // The first target is garbled on purpose: code page 936 bytes read as 1252. The expected text
    // is made the same way, by encoding and then decoding, while the Unicode names of the ID list
    // come out right regardless.
    QTest::newRow("code page 936 path, Unicode names in the ID list")
        << QStringLiteral("lnkparse3-sample6.lnk") << QByteArray("windows-1252")
        << QStringList{QStringLiteral("C:\\Youdao\\ShoppingAssistant\\ie\\4.4\\") +
                           QStringDecoder("windows-1252")
                               .decode(gb18030(QStringLiteral("播放器正在加载（拦截请允许）.exe"))),
                       youdao};
    // The same file read in the fitting code page, where both places agree.
    QTest::newRow("code page 936 path read in 936")
        << QStringLiteral("lnkparse3-sample6.lnk") << QByteArray("GB18030")
        << QStringList{youdao, youdao};
    QTest::newRow("ID list alone, long names")
        << QStringLiteral("lnkparse3-broken_link_info.lnk") << QByteArray("GB18030")
        << QStringList{QStringLiteral("C:\\Program Files\\xt\\xt.exe")};
    QTest::newRow("ID list alone, Unicode item names")
        << QStringLiteral("lnkparse3-sample7.lnk") << QByteArray("GB18030")
        << QStringList{QStringLiteral("C:\\ProgramData\\VК_DJ\\VК_DJ.exe")};
    QTest::newRow("environment block alone")
        << QStringLiteral("plaso-example.lnk") << QByteArray("GB18030")
        << QStringList{QStringLiteral("%windir%\\system32\\migwiz\\migwiz.exe")};
}

void TestShellLink::windowsSamples()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, codePage);
    QFETCH(QStringList, targets);
    const QByteArray bytes = sample(file);
    QVERIFY2(!bytes.isEmpty(), qPrintable(file));
    const auto info = parseShellLink(bytes);
    QVERIFY(info);
    QCOMPARE(targetsIn(*info, codePage.constData()), targets);
    // targetPath() is the first target read in the default code page, whatever page the row names.
    // first() needs a list that is not empty, which the comparison before it has made sure of.
    QCOMPARE(info->targetPath(), info->targets().first().read());
}

void TestShellLink::idListPath_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("expected");

    const QByteArray root = LnkWriter::myComputerItem();
    const QByteArray c = LnkWriter::driveItem('C');
    const QByteArray windows = LnkWriter::fileItem("WINDOWS", QStringLiteral("WINDOWS"));
    // A drive alone keeps its backslash, since "C:" without it would mean the current folder on
    // that drive.
    QTest::newRow("drive root") << idListLink({root, c}).bytes() << QStringLiteral("C:\\");
    QTest::newRow("drive without the computer item")
        << idListLink({LnkWriter::driveItem('d'), windows}).bytes()
        << QStringLiteral("d:\\WINDOWS");
    // The long names differ from the short ones, so a result with DOCUME~1 in it would show that
    // the extension of this version was not understood.
    for (quint16 version : {3, 7, 8, 9}) {
        QTest::addRow("long name of extension version %d", version)
            << idListLink({root, c,
                           LnkWriter::fileItem("DOCUME~1", QStringLiteral("Documents and Settings"),
                                               true, version),
                           LnkWriter::fileItem("NOTE~1.TXT", QStringLiteral("Notes 笔记.txt"),
                                               false, version)})
                   .bytes()
            << QStringLiteral("C:\\Documents and Settings\\Notes 笔记.txt");
    }
    // Version 0 with an empty long name stands for an item without an extension, which leaves only
    // the short name to use.
    QTest::newRow("short name without an extension")
        << idListLink({root, c, LnkWriter::fileItem("PROGRA~1", QString(), true, 0)}).bytes()
        << QStringLiteral("C:\\PROGRA~1");
    QTest::newRow("Unicode item name")
        << idListLink({root, c, LnkWriter::unicodeFileItem(QStringLiteral("Пользователи"))}).bytes()
        << QStringLiteral("C:\\Пользователи");
    {
        // An item in the ANSI code page stays bytes until a code page is chosen.
        QByteArray item = LnkWriter::fileItem(gb18030(QStringLiteral("文档")), QString(), true, 0);
        QTest::newRow("ANSI item name")
            << idListLink({root, c, item}).bytes() << QStringLiteral("C:\\文档");
    }
    QTest::newRow("root of another folder names no path")
        << idListLink({QByteArray::fromHex("14001f80471a0359723fa74489c55595fe6b30ee"), windows})
               .bytes()
        << QString();
    // One item that cannot be read spoils the whole path. Skipping it would give C:\WINDOWS, a
    // path that the link never named.
    QTest::newRow("item of an unknown kind names no path")
        << idListLink({root, c, QByteArray::fromHex("0600740001ff"), windows}).bytes() << QString();
    QTest::newRow("file item before a drive names no path")
        << idListLink({root, windows}).bytes() << QString();
    // The item's size field says 0x19 = 25 bytes, which are the four given here and 21 zeros. The
    // item is well formed, so the missing drive letter is the only reason for the empty path.
    QTest::newRow("volume item without a drive letter")
        << idListLink({root, QByteArray::fromHex("19002e80") + QByteArray(21, '\0'), windows})
               .bytes()
        << QString();
    {
        // The item claims more bytes than the list holds: the link is still read, the list
        // names nothing.
        QByteArray list = LnkWriter::idListOf({root, c, windows});
        // Every item begins with its size in two bytes, so the third item's size stands right
        // behind the first two items. 0x7000 reaches far beyond the end of the list.
        qToLittleEndian(quint16(0x7000), list.data() + root.size() + c.size());
        LnkWriter w;
        w.linkInfo = false;
        w.idList = list;
        QTest::newRow("item longer than the list") << w.bytes() << QString();
    }
    {
        QByteArray item = LnkWriter::fileItem("A", QStringLiteral("Long"));
        // Keeps the first 20 bytes. The item's size is then set to match, so that the list around
        // it stays intact and only the extension is too short.
        item.chop(item.size() - 20); // the extension cut off inside its header
        qToLittleEndian(quint16(item.size()), item.data());
        QTest::newRow("extension cut short falls back to the short name")
            << idListLink({root, c, item}).bytes() << QStringLiteral("C:\\A");
    }
    {
        // A short name without its terminator inside the item.
        QByteArray item = LnkWriter::fileItem("ABCDEFGH", QString(), true, 0);
        // The size is corrected here as well, so the name has to end within the item. Without its
        // terminator it gives no path at all, not a name cut off somewhere.
        item.chop(2);
        qToLittleEndian(quint16(item.size()), item.data());
        QTest::newRow("unterminated short name")
            << idListLink({root, c, item}).bytes() << QString();
    }
    {
        // Link information first: the ID list is only the second place to look.
        LnkWriter w = localLink(QStringLiteral("C:\\Info\\a.txt"));
        w.idList = LnkWriter::idListOf({root, c, windows});
        QTest::newRow("link information comes first")
            << w.bytes() << QStringLiteral("C:\\Info\\a.txt");
        // The same link with one flag more: link information drops out, and the ID list that lost
        // in the row above now supplies the path.
        w.forceNoLinkInfo = true;
        QTest::newRow("ForceNoLinkInfo leaves the ID list")
            << w.bytes() << QStringLiteral("C:\\WINDOWS");
    }
}

void TestShellLink::idListPath()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, expected);
    const auto info = parseShellLink(link);
    QVERIFY(info);
    QCOMPARE(info->targetPath(), expected);
}

void TestShellLink::environmentTarget_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("expected");

    // Builds a link with neither link information nor an ID list, so the environment block is the
    // only place for a target. std::nullopt means that the form is not given.
    auto envLink = [](std::optional<QByteArray> ansi, std::optional<QString> unicode) {
        LnkWriter w;
        w.linkInfo = false;
        w.environmentTarget = ansi;
        w.environmentTargetUnicode = unicode;
        return w;
    };
    QTest::newRow("ANSI only") << envLink("%windir%\\notepad.exe", std::nullopt).bytes()
                               << QStringLiteral("%windir%\\notepad.exe");
    // The question mark stands where the ANSI form could not hold the characters, so the result
    // shows which form was read.
    QTest::newRow("Unicode preferred")
        << envLink("%USERPROFILE%\\?.txt", QStringLiteral("%USERPROFILE%\\笔记.txt")).bytes()
        << QStringLiteral("%USERPROFILE%\\笔记.txt");
    {
        // Each field holds 260 characters. The 300 given here fill it without room for a
        // terminator, so reading has to stop at the end of the field after 260 letters.
        LnkWriter w = envLink(QByteArray(300, 'a'), QString(300, QLatin1Char('b')));
        QTest::newRow("fields without a terminator end with their field")
            << w.bytes() << QString(260, QLatin1Char('b'));
    }
    {
        // Together with the rows in idListPath_data() this fixes the order: link information, then
        // the ID list, then the environment block.
        LnkWriter w = envLink("%windir%\\a.exe", std::nullopt);
        w.idList = LnkWriter::idListOf({LnkWriter::myComputerItem(), LnkWriter::driveItem('C'),
                                        LnkWriter::fileItem("B.EXE", QString(), false, 0)});
        QTest::newRow("ID list comes first") << w.bytes() << QStringLiteral("C:\\B.EXE");
    }
    {
        // A block too short for what its signature says is stepped over.
        const QByteArray block = envLink("%windir%\\a.exe", std::nullopt).bytes().mid(0x4C);
        LnkWriter w;
        w.linkInfo = false;
        // The parser has to move on by the size that the short block states and go on searching,
        // or it would miss the real one behind it.
        w.extraData = QByteArray::fromHex("0c000000010000a0deadbeef") + block;
        QTest::newRow("short block with the signature is skipped")
            << w.bytes() << QStringLiteral("%windir%\\a.exe");
    }
    {
        QByteArray b = envLink("%windir%\\a.exe", std::nullopt).bytes();
        // A damaged block costs only the target it held: the link is still read. The header,
        // LinkInfo and strings are treated more strictly, and a cut there rejects the link.
        b.chop(1);
        QTest::newRow("block cut short is ignored") << b << QString();
    }
    {
        QByteArray b = envLink("%windir%\\a.exe", std::nullopt).bytes();
        // With no ID list and no LinkInfo the block starts at 0x4C, and its first four bytes are
        // its size.
        qToLittleEndian(quint32(0xFFFFFFF0), b.data() + 0x4C);
        QTest::newRow("block size past the end is ignored") << b << QString();
    }
}

void TestShellLink::environmentTarget()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, expected);
    const auto info = parseShellLink(link);
    QVERIFY(info);
    QCOMPARE(info->targetPath(), expected);
}

// ANSI text stays bytes: the link does not say which code page wrote it.
void TestShellLink::ansiTextInCodePages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("expected");

    // In code page 1252 the é is the single byte 0xE9. Code page 936 takes that as the first half
    // of a two-byte character, and as the text ends there, a single U+FFFD comes out.
    const QByteArray cp1252 = QStringEncoder("windows-1252").encode(QStringLiteral("C:\\Café"));
    QTest::newRow("code page 1252 in 1252")
        << cp1252 << QByteArray("windows-1252") << QStringLiteral("C:\\Café");
    QTest::newRow("code page 1252 in 936, as before")
        << cp1252 << QByteArray("GB18030") << QStringLiteral("C:\\Caf\uFFFD");
    QTest::newRow("UTF-8 in UTF-8") << QStringLiteral("C:\\Grüße 你好").toUtf8()
                                    << QByteArray("UTF-8") << QStringLiteral("C:\\Grüße 你好");
    // A name that no decoder knows does not make the read fail; it falls back to the default page.
    QTest::newRow("unknown code page reads as 936")
        << gb18030(QStringLiteral("C:\\文件")) << QByteArray("no-such-code-page")
        << QStringLiteral("C:\\文件");
}

void TestShellLink::ansiTextInCodePages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, codePage);
    QFETCH(QString, expected);
    LnkWriter w;
    // Sets the bytes directly, without gb18030(), since each row brings its own encoding.
    w.localBasePath = bytes;
    const auto info = parseShellLink(w.bytes());
    QVERIFY(info);
    QVERIFY(!info->localBasePath.isUnicode);
    // The parser must hand over the bytes unchanged; only read() applies a code page.
    QCOMPARE(info->localBasePath.ansi, bytes);
    QCOMPARE(info->targets().first().read(codePage.constData()), expected);
    // Every row holds characters outside ASCII, so the text does change with the code page chosen.
    QVERIFY(info->localBasePath.dependsOnCodePage());
}

// Parsing bytes needs no window, so the test starts without a GUI application.
QTEST_GUILESS_MAIN(TestShellLink)
#include "tst_shelllink.moc"
