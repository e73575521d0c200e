#include "platform/shelllink.h"
#include "tests/support/lnkwriter.h"

#include <QStringEncoder>
#include <QTest>
#include <QtEndian>

#include <vector>

using platform::parseShellLink;

namespace {

QByteArray gb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QByteArray patched32(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

QByteArray patched16(QByteArray bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// Without an ID list the LinkInfo structure starts right after the 0x4C-byte header.
constexpr qsizetype LinkInfoAt = 0x4C;
constexpr qsizetype LinkInfoHeaderSizeAt = LinkInfoAt + 4;
constexpr qsizetype LocalBasePathOffsetAt = LinkInfoAt + 16;
constexpr qsizetype LocalBasePathUnicodeOffsetAt = LinkInfoAt + 28;

LnkWriter localLink(const QString& path)
{
    LnkWriter writer;
    writer.localBasePath = gb18030(path);
    return writer;
}

} // namespace

class TestShellLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void corruptedBytesNeverReadOutside();
};

void TestShellLink::targetPath_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("expected");

    QTest::newRow("local program") << localLink(QStringLiteral("C:\\Tools\\run.exe")).bytes()
                                   << QStringLiteral("C:\\Tools\\run.exe");
    {
        LnkWriter w = localLink(QStringLiteral("C:\\Data\\"));
        w.commonPathSuffix = "report.txt";
        QTest::newRow("base path joined with the suffix")
            << w.bytes() << QStringLiteral("C:\\Data\\report.txt");
    }
    {
        LnkWriter w = localLink(QStringLiteral("C:\\Tools\\run.exe"));
        w.idList = QByteArray::fromHex("14001f50e04fd020ea3a6910a2d808002b30309d0000");
        QTest::newRow("path after an ID list") << w.bytes() << QStringLiteral("C:\\Tools\\run.exe");
    }
    {
        LnkWriter w = localLink(QStringLiteral("C:\\old-name.txt"));
        w.localBasePathUnicode = QStringLiteral("C:\\新文件.txt");
        QTest::newRow("Unicode base path preferred")
            << w.bytes() << QStringLiteral("C:\\新文件.txt");
    }
    {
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
        LnkWriter w;
        w.commonPathSuffix = "ignored";
        QTest::newRow("link info without a path names no path") << w.bytes() << QString();
    }
    {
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
    QVERIFY(info);
    QCOMPARE(info->targetPath(), expected);
}

void TestShellLink::stringData_data()
{
    QTest::addColumn<bool>("ansi");
    QTest::newRow("UTF-16 strings") << false;
    QTest::newRow("code page 936 strings") << true;
}

void TestShellLink::stringData()
{
    QFETCH(bool, ansi);
    LnkWriter w = localLink(QStringLiteral("C:\\Games\\play.exe"));
    w.ansiStrings = ansi;
    w.name = QStringLiteral("开始游戏");
    w.relativePath = QStringLiteral("..\\Games\\play.exe");
    w.workingDir = QStringLiteral("C:\\Games");
    w.arguments = QStringLiteral("--full-screen");
    w.iconLocation = QStringLiteral("C:\\Games\\play.ico");
    const auto info = parseShellLink(w.bytes());
    QVERIFY(info);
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
    const QChar high(0xD83D), low(0xDE00);
    const QChar bad = QChar::ReplacementCharacter;
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + high + QStringLiteral("b")
                                         << QStringLiteral("a") + bad + QStringLiteral("b");
    QTest::newRow("high surrogate at the end")
        << QStringLiteral("a") + high << QStringLiteral("a") + bad;
    QTest::newRow("lone low surrogate")
        << QString(low) + QStringLiteral("b") << QString(bad) + QStringLiteral("b");
    QTest::newRow("pair in the wrong order") << QString(low) + high << QString(bad) + bad;
    QTest::newRow("pair kept") << QString(high) + low << QString(high) + low;
}

void TestShellLink::unpairedSurrogatesBecomeReplacements()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    LnkWriter w = localLink(QStringLiteral("C:\\ansi.txt"));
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
    QCOMPARE(QString::fromUtf8(target.toUtf8()), target);
}

void TestShellLink::everyShorterPrefixIsRejected_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::newRow("header only") << [] {
        LnkWriter w;
        w.linkInfo = false;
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
    QVERIFY(parseShellLink(link));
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
    const QByteArray unicode = unicodeWriter.bytes();

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text file") << QByteArray("C:\\Windows\\notepad.exe\r\n");
    QTest::newRow("wrong header size") << patched32(plain, 0, 0x4D);
    QTest::newRow("wrong class ID") << [&] {
        QByteArray b = plain;
        b[19] = '\x47';
        return b;
    }();
    {
        LnkWriter w = LnkWriter::toPath(QStringLiteral("C:\\a.txt"));
        QTest::newRow("ID list size past the end") << patched16(w.bytes(), 0x4C, 0xFFFF);
    }
    QTest::newRow("huge LinkInfo size") << patched32(plain, LinkInfoAt, 0xFFFFFFFF);
    QTest::newRow("LinkInfo size below its header") << patched32(plain, LinkInfoAt, 8);
    QTest::newRow("LinkInfo header size between the valid ones")
        << patched32(plain, LinkInfoHeaderSizeAt, 0x20);
    QTest::newRow("LinkInfo header larger than the structure")
        << patched32(plain, LinkInfoHeaderSizeAt, 0x7FFFFFF0);
    QTest::newRow("base path offset past the structure")
        << patched32(plain, LocalBasePathOffsetAt, 0xFFFFFFF0);
    QTest::newRow("base path offset into the header") << patched32(plain, LocalBasePathOffsetAt, 4);
    QTest::newRow("Unicode offset past the structure")
        << patched32(unicode, LocalBasePathUnicodeOffsetAt, 0x80000000);
    {
        // The suffix ends the structure; its terminator overwritten, the string would run on
        // into the UTF-16 name that follows, which has zero bytes of its own.
        LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
        w.name = QStringLiteral("x");
        QByteArray b = w.bytes();
        b[b.size() - 5] = 'z';
        QTest::newRow("ANSI string not ended inside its structure") << b;
    }
    {
        // The same for UTF-16: the empty name's count that follows is a zero unit.
        LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
        w.localBasePathUnicode = QStringLiteral("C:\\甲.txt");
        w.name = QString();
        QByteArray b = w.bytes();
        b[b.size() - 4] = 'z';
        QTest::newRow("Unicode string not ended inside its structure") << b;
    }
    {
        LnkWriter w = localLink(QStringLiteral("C:\\a.txt"));
        w.name = QStringLiteral("x");
        const QByteArray b = w.bytes();
        QTest::newRow("string count past the end") << patched16(b, b.size() - 4, 0xFFFF);
    }
    {
        LnkWriter w;
        w.networkName = "\\\\s\\x";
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
    w.extraData = QByteArray::fromHex("0c000000010000a0deadbeef00000000");
    const auto info = parseShellLink(w.bytes());
    QVERIFY(info);
    QCOMPARE(info->targetPath(), QStringLiteral("C:\\a.txt"));
}

// Every single-byte change of a full link must come back as some answer; under the sanitizer
// build a read outside the bytes fails here.
void TestShellLink::corruptedBytesNeverReadOutside()
{
    LnkWriter w = LnkWriter::toPath(QStringLiteral("C:\\目录\\文件.txt"));
    w.networkName = "\\\\s\\x";
    w.networkNameUnicode = QStringLiteral("\\\\s\\共享");
    w.commonPathSuffixUnicode = QStringLiteral("后缀");
    w.name = QStringLiteral("名称");
    w.arguments = QStringLiteral("-x");
    const QByteArray link = w.bytes();
    int accepted = 0;
    for (qsizetype at = 0; at < link.size(); ++at) {
        for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray bytes = link;
            bytes[at] = value;
            // A heap copy of exactly the right size (a QByteArray keeps a terminator behind its
            // data), so that reading past it is detectable.
            const std::vector<char> exact(bytes.cbegin(), bytes.cend());
            if (parseShellLink(QByteArrayView(exact.data(), qsizetype(exact.size()))))
                ++accepted;
        }
    }
    QVERIFY(accepted > 0); // changes to unused header fields keep the link valid
}

QTEST_GUILESS_MAIN(TestShellLink)
#include "tst_shelllink.moc"
