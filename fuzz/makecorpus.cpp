// Writes the seed corpus of every fuzz target: real shortcuts made by our own shortcut writer,
// desktop entries, drop texts and web pages, one file each. Run through the build target
// fuzz_corpus_refresh; the result is committed under fuzz/corpus/.
#include "tests/support/lnkwriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringEncoder>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Seeds = QList<std::pair<QString, QByteArray>>;

// GB18030 is not one of the encodings built into QStringConverter; Qt takes it from a converter
// library such as ICU. encode() is lazy, so the conversion runs when its result becomes the
// returned QByteArray, while the encoder still exists.
QByteArray gb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Each braced block has a writer of its own, so a field set for one seed cannot leak into the
// next.
Seeds shortcuts()
{
    Seeds seeds;
    seeds.append(
        {u"local-program"_s, LnkWriter::toPath(u"C:\\Program Files\\App\\app.exe"_s).bytes()});
    seeds.append({u"chinese-path"_s, LnkWriter::toPath(u"C:\\用户\\文档\\报告.txt"_s).bytes()});
    {
        LnkWriter w = LnkWriter::toPath(u"C:\\Data\\"_s);
        w.commonPathSuffix = "report.txt";
        w.commonPathSuffixUnicode = u"report.txt"_s;
        seeds.append({u"base-and-suffix-unicode"_s, w.bytes()});
    }
    {
        LnkWriter w;
        w.networkName = "\\\\server\\share";
        w.networkNameUnicode = u"\\\\server\\share"_s;
        // The escaped backslash makes this the file n.txt in the folder dir, not a line feed.
        w.commonPathSuffix = "dir\\n.txt";
        seeds.append({u"network-share"_s, w.bytes()});
    }
    {
        LnkWriter w = LnkWriter::toPath(u"C:\\Tools\\run.exe"_s);
        w.name = u"A tool"_s;
        w.relativePath = u"..\\Tools\\run.exe"_s;
        w.workingDir = u"C:\\Tools"_s;
        w.arguments = u"--flag \"quoted arg\""_s;
        w.iconLocation = u"%SystemRoot%\\system32\\shell32.dll"_s;
        seeds.append({u"string-data-unicode"_s, w.bytes()});
        // The same writer goes on: the first seed is already stored, and the other strings stay as
        // set above. The name changes to Chinese because plain ASCII would look alike in nearly
        // every ANSI code page.
        w.ansiStrings = true;
        w.name = u"中文名称"_s;
        seeds.append({u"string-data-ansi"_s, w.bytes()});
    }
    {
        LnkWriter w = LnkWriter::toPath(u"C:\\Tools\\run.exe"_s);
        w.forceNoLinkInfo = true;
        seeds.append({u"force-no-link-info"_s, w.bytes()});
    }
    {
        LnkWriter w;
        w.linkInfo = false;
        w.idList = QByteArray::fromHex("14001f50e04fd020ea3a6910a2d808002b30309d0000");
        seeds.append({u"id-list-only"_s, w.bytes()});
    }
    {
        LnkWriter w = LnkWriter::toPath(u"D:\\x.txt"_s);
        w.extraData = QByteArray::fromHex("0c000000020000a00100000000000000");
        seeds.append({u"extra-data"_s, w.bytes()});
    }
    {
        // No link information: the path comes from the ID list's items.
        LnkWriter w;
        w.linkInfo = false;
        // The items must run from the drive down to the file. Together they name C:\Program
        // Files\Documents and Settings\目录\应用.exe, and the target checks that a path read from an
        // ID list starts at a drive.
        w.idList = LnkWriter::idListOf(
            {LnkWriter::myComputerItem(), LnkWriter::driveItem('C'),
             LnkWriter::fileItem("PROGRA~1", u"Program Files"_s, true, 9),
             LnkWriter::fileItem("DOCUME~1", u"Documents and Settings"_s, true, 3),
             LnkWriter::unicodeFileItem(u"目录"_s),
             LnkWriter::fileItem("APP~1.EXE", u"应用.exe"_s, false, 8)});
        seeds.append({u"id-list-path"_s, w.bytes()});
    }
    {
        LnkWriter w;
        w.linkInfo = false;
        w.environmentTarget = "%windir%\\system32\\notepad.exe";
        w.environmentTargetUnicode = u"%windir%\\system32\\notepad.exe"_s;
        // Count and fill, because a plain literal of zero bytes would be taken as an empty C
        // string.
        w.extraData = QByteArray(4, '\0');
        seeds.append({u"environment-target"_s, w.bytes()});
    }
    {
        // ANSI text from a Western Windows (code page 1252).
        LnkWriter w;
        // A hex escape swallows every hex digit after it; here a backslash and a dot end it in
        // time. The Unicode field is left unset.
        w.localBasePath = QByteArray("C:\\Users\\Jos\xe9\\Caf\xe9.txt");
        seeds.append({u"western-ansi-path"_s, w.bytes()});
    }
    return seeds;
}

Seeds desktopEntries()
{
    // The last seed has no group header on purpose: the target also splits its whole input as an
    // Exec line before parsing it as an entry, so a bare command line reaches the splitter
    // directly.
    return {
        {u"application"_s, "[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]=编辑器\n"
                           "Exec=/usr/bin/editor --new-window %U\nIcon=accessories-text-editor\n"},
        {u"quoted-exec"_s, "[Desktop Entry]\nType=Application\nName=Q\n"
                           "Exec=\"/opt/my app/run\" \"a \\\"b\\\" \\$c \\\\d\" 100%% 'x y' %f\n"},
        {u"link"_s, "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com/\n"},
        {u"escapes-and-groups"_s,
         "# comment\n[Other]\nExec=not this\n[Desktop Entry]\r\nName=a\\sb\\nc\\td\\\\e\r\n"
         "Name[sr_RS@latin]=Latinica\r\nExec=sh -c 'echo hi' %i %c %k\r\nPath=/tmp\r\n"},
        {u"exec-only"_s, "env LANG=C prog --opt=\"%%\" \\ spaced"},
    };
}

Seeds dropTexts()
{
    // The web addresses sit on both sides of the pattern's limits: one final line feed is let
    // through, but "#" is 0x23, just below the accepted range 0x24-0x5F, so the address with a
    // fragment does not count as one.
    return {
        {u"file-url"_s, "file:///tmp/a b.txt"},
        {u"file-url-encoded"_s, "file:///tmp/a%20b%E6%96%87.txt\n"},
        {u"file-url-localhost"_s, "file://localhost/home/user/x#1?.txt"},
        {u"file-url-other-host"_s, "file://server/share/x"},
        {u"several-urls"_s, "file:///tmp/a\r\nfile:///tmp/b\r\n"},
        {u"web-address"_s, "https://example.com/path?q=1&r=%E4%B8%AD"},
        {u"web-address-final-lf"_s, "http://example.com/\n"},
        {u"web-address-fragment"_s, "http://example.com/#top"},
        {u"windows-path"_s, "C:\\Program Files\\App\\"},
        {u"share-path"_s, "\\\\server\\share\\folder"},
        {u"plain-path"_s, "/home/user/Music/"},
    };
}

// The first byte tells the target how to share the rest between the two bodies: odd splits
// it, even gives both fetches the same body.
Seeds pages()
{
    // The page declares UTF-8 over GB18030 bytes, the case in which pageDecoder() passes over the
    // declaration if the detector has an answer. The long body gives the detector enough text to
    // judge by.
    const QByteArray gbPage =
        "<html><head><meta charset=\"utf-8\"><title>" + gb18030(u"中文网页"_s) +
        "</title></head>\n<body>" +
        gb18030(u"这是一个中文网页，页面的内容用简体中文书写。今天天气很好，我们去公园散步吧。"_s) +
        "</body></html>\n";
    // Seeds that begin with a zero byte need '\0' + or an explicit length, which counts that byte
    // and must follow any edit of the text. In split-bodies, 0x81 is odd and 0x81 >> 1 is 64, so
    // the cut falls at 51 * 64 / 128 = 25, just before "</p>"; its bit 7 also adds a Content-Type.
    // Of the titles over two lines only "c" matches, two on one line are read as one, and
    // upper-case tags match nothing.
    return {
        {u"gb2312-page"_s, '\0' + gbPage},
        {u"utf8-page"_s, '\0' + u"<html><title>中文 Grüße &amp; co</title></html>"_s.toUtf8()},
        {u"split-bodies"_s, "\x81<p>first body, ASCII only</p><title>second\xff</title>"},
        {u"title-over-two-lines"_s, QByteArray("\0<title>a\nb</title>\n<title>c</title>\r\n", 38)},
        {u"two-titles-one-line"_s, QByteArray("\0<title>a</title> <title>b</title>", 34)},
        {u"no-title"_s, QByteArray("\0<html><TITLE>x</TITLE></html>", 30)},
    };
}

// Names must be unique within a folder, since a later seed would overwrite an earlier one. Files
// already there under other names are left alone.
bool writeAll(const QString& folder, const Seeds& seeds)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + u'/' + name);
        // Opened without the Text flag, so that line feeds and CRLF pairs reach the disk unchanged
        // on every platform.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const QString root = QFile::decodeName(argv[1]);
    // The folders bear the names of the fuzz targets. The first failure stops the chain, and what
    // was written before it stays.
    const bool ok = writeAll(root + u"/fuzz_shelllink"_s, shortcuts()) &&
                    writeAll(root + u"/fuzz_desktopentry"_s, desktopEntries()) &&
                    writeAll(root + u"/fuzz_droppayload"_s, dropTexts()) &&
                    writeAll(root + u"/fuzz_title"_s, pages());
    if (!ok) {
        std::fprintf(stderr, "cannot write the corpus below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
